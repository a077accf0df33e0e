#pragma once

#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

// A pulsing outline: the sprite's alpha swings between `min` and `min` + 2/3. The pulse starts
// over, at `min` + 1/3, every time the sprite is shown again.
class OutlineFadeAnimation : public Component {
  public:
    Ref<SpriteRenderer> spriteRenderer;
    float min = 0.2f;
    float timer = 0.f;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    bool Drawn() const;
    void Restart();
};

}  // namespace pk

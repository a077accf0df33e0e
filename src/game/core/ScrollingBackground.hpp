#pragma once

#include "engine/scene/Component.hpp"
#include "game/core/ContentRefs.hpp"

namespace pk {

class SpriteRenderer;  // engine/render

// A picture scrolling left forever on two tiles side by side.
class ScrollingBackground : public Component {
  public:
    float speed = 0.1f;  // units per second to the left
    const Sprite* sprite = nullptr;
    SpriteRenderer* leftSprite = nullptr;
    SpriteRenderer* rightSprite = nullptr;
    float spriteLength = 0.f;

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace pk

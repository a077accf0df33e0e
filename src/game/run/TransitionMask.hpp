#pragma once

#include <memory>

#include "engine/assets/Sprite.hpp"
#include "engine/math/Color.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

class SpriteRenderer;

// The dark screen of a change of screen, cut by the transition's shape. While the screen closes
// the dark shows inside the shape (the growing shape is the dark); while it opens the dark shows
// outside it (the growing shape is a hole). The shape is the transition's scaled sprite; the dark
// outside it is the shape's own negative plus four bands reaching past the screen's edges.
// Nothing is drawn while the shape has no size, or while it is open wide in the outside mode.
class TransitionMask : public Component {
  public:
    SpriteRenderer* shape = nullptr;  // the transition's shape, scaled by the transition
    SpriteRenderer* dark = nullptr;   // the dark screen: its colour is the dark's
    float openScale = 3.f;            // the shape's scale when the screen is wide open

    // Takes the shape (a child of this object) and the dark screen, and makes the shape's
    // negative and the bands.
    void Init(SpriteRenderer* shapeRenderer, SpriteRenderer* darkScreen);
    void SetInside(bool inside);
    bool inside() const { return inside_; }
    // Fits the look to the shape's scale now (it does so anyway after every update).
    void Refresh() { Apply(); }
    // Whether any dark is drawn this frame.
    bool Drawn() const;

  protected:
    void LateUpdate() override;

  private:
    void Apply();
    bool inside_ = false;
    const Sprite* leaf_ = nullptr;
    std::unique_ptr<Sprite> negative_;
    std::unique_ptr<Sprite> square_;
    SpriteRenderer* bands_[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace pk

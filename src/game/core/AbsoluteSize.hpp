#pragma once

#include "engine/scene/Component.hpp"

namespace pk {

class SpriteRenderer;  // engine/render

// Stretches a tiled sprite across the screen's width, less `spacing`.
class AbsoluteSize : public Component {
  public:
    SpriteRenderer* spriteRenderer = nullptr;
    bool horizontal = true;
    float spacing = 0.f;

  protected:
    void Update() override;
};

}  // namespace pk

#pragma once

#include "engine/render/LineRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

// Keeps a line on the points of another, `width` wider and in its drawing order (an outline
// drawn behind a root, for instance), every frame.
class LineCopier : public Component {
  public:
    Ref<LineRenderer> self;
    Ref<LineRenderer> target;
    float width = 0.f;

  protected:
    void Update() override;
};

}  // namespace pk

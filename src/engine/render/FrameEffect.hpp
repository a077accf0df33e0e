#pragma once

#include "engine/assets/Image.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

// A full-frame effect: reworks the finished picture at the reference resolution before it is
// shown (and before screenshots read it). Live effects run in creation order. Reading the
// picture back costs a copy each frame, so effects are meant to be switched on rarely.
class FrameEffect : public Component {
  public:
    virtual void ApplyToFrame(Image& frame) = 0;
};

}  // namespace pk

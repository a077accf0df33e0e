#pragma once

#include <vector>
#include "engine/assets/Image.hpp"

#include "engine/scene/Component.hpp"

namespace pk {

class Scene;

// A full-frame effect: reworks the finished picture at the reference resolution before it is
// shown (and before screenshots read it). Live effects run in creation order. Reading the
// picture back costs a copy each frame, so effects are meant to be switched on rarely.
class FrameEffect : public Component {
  public:
    FrameEffect();
    ~FrameEffect() override;
    virtual void ApplyToFrame(Image& frame) = 0;

    // The live effects of `scene`, in creation order (kept in a list of their own, so a frame
    // need not search every component for them).
    static void Live(const Scene& scene, std::vector<FrameEffect*>& out);
};

}  // namespace pk

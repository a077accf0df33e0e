#pragma once

#include <functional>
#include <optional>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

class GameObject;

// x: left edge limit, y: right edge limit, z: lowest rig height, w: highest rig height.
struct Vec4Bounds {
    float x = -1000.f;
    float y = 1000.f;
    float z = -1000.f;
    float w = 1000.f;
};

// Moves the camera rig after every other handler of the frame: during a run it leads the main
// root's tip, otherwise it sits on the target screens ask for. Moves are whole pixels; with
// `smoothing` the display quad is shifted by what the snap dropped.
class FollowPlayer : public Component {
  public:
    float FollowSpeed = 5.f;
    float FollowUndergroundSpeed = 5.f;
    Vec3 customCamTarget;
    Vec4Bounds camBounds;
    bool smoothing = true;
    float lead = 0.5f;
    Ref<GameObject> quad;
    Ref<GameObject> fogMask;

    // Landscape framing. The screens ask for rest targets framed for the tall portrait view; the
    // landscape view is shorter and wider. Outside a run it shows each target from
    // `wideTargetShift` lower, so a view framed on the avatar keeps the ground and the first soil
    // in the picture; and it keeps its edges within `camBoundsWide` (camBounds when unset), bounds
    // as wide as the view centre it on the world. A run leads the tip the same in both.
    Vec3 wideTargetShift;
    std::optional<Vec4Bounds> camBoundsWide;

    // What the follower reads of the run each frame.
    struct Input {
        bool rootState = false;  // PlayerControlState ROOT with a main root
        Vec3 tip;                // the main root's tipPosition
        Vec2 direction;          // the steering direction
        float rootOffsetY = 0.f;
        float halfWidth = 0.f;  // (screen-left x - screen-right x) / 2 in units, negative
        bool wide = false;      // the landscape reference resolution is applied
    };
    // One follow step of the rig (its own position in the scene) over dt; returns the snapped
    // move and writes the quad's offset.
    Vec3 Step(const Input& in, float dt);
    // The custom target that shows the view the rig shows now: where a screen that takes the
    // camera over from a run starts its move, so the hand-over does not jump in landscape.
    Vec3 TargetAtRig();
    // Where the rig rests for the custom target in the given orientation (before the clamp).
    Vec3 RestTarget(bool wide) const {
        return wide ? customCamTarget + wideTargetShift : customCamTarget;
    }

    // Fills the run part of the input (state, tip, direction, root offset); installed by the
    // scene, which knows the player manager. Without it the rig follows the custom target.
    std::function<void(Input&)> readRun;

  protected:
    void LateUpdate() override;

  private:
    bool wide_ = false;  // the orientation of the last step
};

}  // namespace pk

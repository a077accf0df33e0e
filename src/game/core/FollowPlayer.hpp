#pragma once

#include <functional>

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

    // What the follower reads of the run each frame.
    struct Input {
        bool rootState = false;  // PlayerControlState ROOT with a main root
        Vec3 tip;                // the main root's tipPosition
        Vec2 direction;          // the steering direction
        float rootOffsetY = 0.f;
        float halfWidth = 0.f;  // (screen-left x - screen-right x) / 2 in units, negative
    };
    // One follow step of the rig (its own position in the scene) over dt; returns the snapped
    // move and writes the quad's offset.
    Vec3 Step(const Input& in, float dt);

    // Fills the run part of the input (state, tip, direction, root offset); installed by the
    // scene, which knows the player manager. Without it the rig follows the custom target.
    std::function<void(Input&)> readRun;

  protected:
    void LateUpdate() override;
};

}  // namespace pk

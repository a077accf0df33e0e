#pragma once

#include <cstdint>

#include "engine/math/Color.hpp"

namespace pk {

class GameObject;
class PlayerController;
class PlayerControllerFollowMouse;
class PlayerControllerVirtualJoystick;
class Scene;

// How a build lets the player steer: with a pointer the follow component, on touch screens the
// stick as well (the follow component always provides Holding).
struct SteeringInputOptions {
    bool stick = false;
    // Layers whose objects under the pointer block holding (on-screen buttons).
    std::uint32_t holdingMask = 0;
    // The stick's place on the screen plane, relative to the screen's centre, and the layer of its
    // press area (keep it out of holdingMask).
    float stickHeight = -1.6f;
    int stickLayer = 3;
    Color controlLineColor = Color(1.f, 1.f, 1.f, 0.6f);
};

struct SteeringInput {
    PlayerController* controller = nullptr;
    PlayerControllerFollowMouse* followMouse = nullptr;
    PlayerControllerVirtualJoystick* stick = nullptr;  // none without the stick
};

// Builds the steering input: the controller with its control line, and its input components on
// one object under `screenParent` (an object that rides with the screen camera, on the play
// plane), which the controller shows only while the player steers a root. Starts hidden.
SteeringInput BuildSteeringInput(Scene& scene, GameObject* screenParent,
                                 const SteeringInputOptions& options);

}  // namespace pk

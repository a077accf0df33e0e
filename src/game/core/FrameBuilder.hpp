#pragma once

#include <memory>

namespace pk {

class Camera;
class CameraManager;
class DataLibrary;
class FollowPlayer;
class GameObject;
class GM;
class Scene;

// The builders of the game frame's own objects: the hub, the camera rig, the sound.

// The hub object "GM" with the GM component and the input manager, holding the catalogue and
// its palette. Built first, so that the hub's start-up policy runs before any other component
// wakes.
GM* BuildHub(Scene& scene, std::shared_ptr<const DataLibrary> library);

struct CameraRig {
    GameObject* rig = nullptr;           // "CameraRig": moved by the follower
    GameObject* screenCamera = nullptr;  // "ScreenCamera": every screen rides on it
    Camera* camera = nullptr;
    CameraManager* cameras = nullptr;
    FollowPlayer* follow = nullptr;
};
// The camera rig with the screen camera and its follower, set as the hub's camera manager.
CameraRig BuildCameraRig(Scene& scene, GM& gm);

// The music (three loops playing side by side) and the one shared effects source, on the hub.
void BuildSound(Scene& scene, GM& gm, GameObject& hub);

}  // namespace pk

#pragma once

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

class Camera;
class GameObject;
class Scene;
class SoilBackdrop;
class SpriteAnimator;
struct TreeData;

// Where the surface and the underground sit, in scene units. The ground line is the main root's
// (it never rises above 0.1 in the roots' frame, whose origin is the scene origin); the soil
// column is as wide as the level, with its side walls at the view's edges.
struct BackdropLayout {
    float groundY = 0.1f;
    float left = -1.35f;  // the soil column's walls
    float right = 1.35f;
    // How far either way the camera may travel from x = 0 (the layers are made wide enough to
    // cover it, each at its own pace). The game keeps the view on the column: 0.
    float travel = 0.f;
};

// The layer the background camera draws (sky, clouds, far layers); the world camera leaves it.
inline constexpr int kBackdropLayer = 8;

// The far part of the picture is seen by its own camera, which stays at the surface's height:
// the layers place themselves (`Paralax`) at their offset less the rig's height, so they travel
// with the world vertically and at their own pace horizontally. They do that in Update, from
// where the rig stood then; the rig moves later in the frame (its follower runs in LateUpdate),
// so this camera makes up the vertical part of that move and the hills stay on the ground line
// while the view travels.
class BackdropCamera : public Component {
  public:
    Ref<GameObject> rig;

  protected:
    void Update() override;
    void LateUpdate() override;

  private:
    Vec3 seen_;
};

// A cloud drifting left at `speed` units per second, coming back in on the right once it has
// gone `span` units (its local x stays within [-span / 2, span / 2]).
class DriftingCloud : public Component {
  public:
    float speed = 0.05f;
    float span = 4.f;

  protected:
    void Update() override;
};

struct Backdrop {
    GameObject* root = nullptr;
    Camera* camera = nullptr;  // the background camera
    SoilBackdrop* soil = nullptr;
    GameObject* ground = nullptr;
};

// Dresses a scene with the surface and the underground, as the game looks between runs: the sky
// with drifting clouds and three hill layers (seen by a background camera drawn first), the
// ground line with its grass, and the soil column from topsoil down to rock with the side walls
// (seen by `worldCamera`, which then draws over the background instead of clearing). `rig` is
// the object whose moves the background follows (the camera rig, or the camera itself). The
// sprites are found by name; any that are missing are left out.
Backdrop BuildBackdrop(Scene& scene, Camera& worldCamera, GameObject& rig,
                       const BackdropLayout& layout = {});

// Makes `avatar` the species' avatar standing idle on its spot: a sprite renderer (added when it
// has none) and a `SpriteAnimator` looping the species' idle frames, drawn over the grass.
SpriteAnimator* DressAvatar(GameObject& avatar, const TreeData& species);

}  // namespace pk

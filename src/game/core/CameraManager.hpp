#pragma once

#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

class Camera;  // engine/render
class ColorPaletteEffect;
class FollowPlayer;

struct Vec2Int {
    int x = 0;
    int y = 0;
};

// The camera rig's manager (on the rig object): the screen camera for every pointer and
// screen-edge conversion, and the reference resolution that follows the screen's orientation.
class CameraManager : public Component {
  public:
    Camera* cam = nullptr;
    Camera* gameCam = nullptr;
    Camera* paralaxCam = nullptr;
    ColorPaletteEffect* colorPaletteEffect = nullptr;
    std::vector<Camera*> pixelPerfects;
    Vec2Int ratioHorizontal{480, 270};
    Vec2Int ratioVertical{270, 480};
    FollowPlayer* follow = nullptr;
    bool currentlyHorizontalRatio = false;

    // The screen camera's conversion of a screen position (pixels, y up from the bottom), on the
    // play plane (z = 0).
    Vec3 ScreenToWorldPoint(Vec3 screenPosition) const;
    // Where a point given in fractions of the picture (0 to 1 from its bottom left) lies on the
    // screen, in pixels. On a screen whose shape differs from the picture's the picture sits
    // between black bars; the view's edges, pinned interface and screen-wide sprites go by the
    // picture, never by the bars.
    Vec2 PictureToScreen(Vec2 fraction) const;
    // Gives every pixel-perfect camera the reference resolution of the current orientation.
    void UpdateRatio();

    // The reference resolution last applied, in pixels.
    Vec2Int referenceResolution() const {
        return currentlyHorizontalRatio ? ratioHorizontal : ratioVertical;
    }

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace pk

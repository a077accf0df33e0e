#include "game/core/CameraManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/GameObject.hpp"

namespace pk {

namespace {

// The letterbox the screen shows the picture in, for a reference resolution.
Letterbox PictureBox(IntSize ref) {
    return Letterbox::Fit(Screen::width(), Screen::height(), ref);
}

}  // namespace

Vec3 CameraManager::ScreenToWorldPoint(Vec3 screenPosition) const {
    if (cam) {
        Vec3 p = cam->ScreenToWorldPoint({screenPosition.x, screenPosition.y});
        return {p.x, p.y, 0.f};
    }
    // No screen camera (a bare manager in tests): the pixel-perfect mapping around the rig,
    // through the same letterbox.
    Vec2Int ref = referenceResolution();
    const Letterbox box = PictureBox({ref.x, ref.y});
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Vec3 centre = transform().position();
    return {centre.x + (screenPosition.x - w * 0.5f) / box.scale / 100.f,
            centre.y + (screenPosition.y - h * 0.5f) / box.scale / 100.f, 0.f};
}

Vec2 CameraManager::PictureToScreen(Vec2 fraction) const {
    IntSize ref = cam ? cam->referenceResolution()
                      : IntSize{referenceResolution().x, referenceResolution().y};
    const Letterbox box = PictureBox(ref);
    // The box is measured from the top; screen pixels run up from the bottom.
    const float bottom = static_cast<float>(Screen::height() - box.offsetY - box.height);
    return {static_cast<float>(box.offsetX) + fraction.x * static_cast<float>(box.width),
            bottom + fraction.y * static_cast<float>(box.height)};
}

void CameraManager::UpdateRatio() {
    currentlyHorizontalRatio = Screen::landscape();
    Vec2Int r = referenceResolution();
    // Both orientations get the chosen resolution, so a camera shows it until the next switch.
    for (Camera* c : pixelPerfects) {
        if (!c) continue;
        c->referencePortrait = {r.x, r.y};
        c->referenceLandscape = {r.x, r.y};
    }
}

void CameraManager::Start() {
    UpdateRatio();
}

void CameraManager::Update() {
    if (Screen::landscape() != currentlyHorizontalRatio) UpdateRatio();
}

}  // namespace pk

#include "game/core/CameraManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/GameObject.hpp"

namespace pk {

Vec3 CameraManager::ScreenToWorldPoint(Vec3 screenPosition) const {
    if (cam) {
        Vec3 p = cam->ScreenToWorldPoint({screenPosition.x, screenPosition.y});
        return {p.x, p.y, 0.f};
    }
    // No screen camera (a bare manager in tests): the pixel-perfect mapping around the rig, at the
    // largest whole scale that fits.
    Vec2Int ref = referenceResolution();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float scale = std::max(1.f, std::floor(std::min(w / ref.x, h / ref.y)));
    Vec3 centre = transform().position();
    return {centre.x + (screenPosition.x - w * 0.5f) / scale / 100.f,
            centre.y + (screenPosition.y - h * 0.5f) / scale / 100.f, 0.f};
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

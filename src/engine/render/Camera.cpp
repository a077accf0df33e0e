/*
 * Converts points between the scene, the camera's reference-size target, the window and the 0 to 1
 * viewport, and keeps a list of the cameras that exist. The target's y runs down from the top
 * while scene and screen y run up, so conversions between them flip y. Window conversions also
 * pass through the letterbox, which scales and centres the target, and through a display shift. A
 * camera without a game object is treated as sitting at the origin.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"

namespace pk {

namespace {
// Non-owning pointers, added by the constructor and removed by the destructor. Being a local
// static, the list exists before the first camera registers, even one built during static
// initialisation.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cams;
    return cams;
}
std::uint64_t gNextCameraOrder = 0;
}  // namespace

// A 320x180 reference in a 1366x768 window fits about 4.27 times, so the scale is 4, the picture
// 1280x720 and the offsets 43 and 24. A 160x120 window gives scale 0.5, a 160x90 picture and
// offsets 0 and 15.
Letterbox Letterbox::Fit(int screenW, int screenH, IntSize reference) {
    Letterbox box;
    if (reference.x <= 0 || reference.y <= 0 || screenW <= 0 || screenH <= 0) return box;
    float fit = std::min(static_cast<float>(screenW) / reference.x,
                         static_cast<float>(screenH) / reference.y);
    // Whole-number scales keep every pixel the same size; only a window smaller than the
    // picture itself gets a fractional one.
    box.scale = fit >= 1.f ? std::floor(fit) : fit;
    box.width = static_cast<int>(std::lround(reference.x * box.scale));
    box.height = static_cast<int>(std::lround(reference.y * box.scale));
    // Integer halving: an odd leftover pixel goes to the right or bottom bar.
    box.offsetX = (screenW - box.width) / 2;
    box.offsetY = (screenH - box.height) / 2;
    return box;
}

Camera::Camera() : order_(gNextCameraOrder++) {
    // Registration happens before the camera need have a game object, which is why allCameras and
    // main test for one.
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

IntSize Camera::referenceResolution() const {
    return Screen::landscape() ? referenceLandscape : referencePortrait;
}

Vec2 Camera::viewSize() const {
    IntSize ref = referenceResolution();
    // At 16 pixels per unit, a 320x180 reference shows 20 by 11.25 scene units.
    return {ref.x / pixelsPerUnit, ref.y / pixelsPerUnit};
}

void Camera::BeginDrawing() {
    // Position and half size are captured together here, so later changes to the transform or
    // orientation don't alter the stored values.
    drawPosition_ = gameObject() ? transform().position() : Vec3{};
    const IntSize ref = referenceResolution();
    drawHalf_ = {ref.x * 0.5f, ref.y * 0.5f};
    drawing_ = true;
}

Vec2 Camera::WorldToTargetPointNow(Vec3 world) const {
    IntSize ref = referenceResolution();
    // Reads the live transform, not the values stored by BeginDrawing. With the camera at the
    // origin, 16 pixels per unit and a 320x180 reference, (2, 1) lands on (192, 74).
    Vec3 cam = gameObject() ? transform().position() : Vec3{};
    return {(world.x - cam.x) * pixelsPerUnit + ref.x * 0.5f,
            ref.y * 0.5f - (world.y - cam.y) * pixelsPerUnit};
}

Vec2 Camera::DisplayShift(const Letterbox& box) const {
    // Rounded to whole window pixels so the shifted picture stays on the pixel grid; y is negated
    // because it is applied from the top.
    return {std::round(displayOffset.x * pixelsPerUnit * box.scale),
            std::round(-displayOffset.y * pixelsPerUnit * box.scale)};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    IntSize ref = referenceResolution();
    Letterbox box = Letterbox::Fit(Screen::width(), Screen::height(), ref);
    Vec2 shift = DisplayShift(box);
    // Screen y runs up from the bottom; the letterbox offset is from the top.
    float fromTop = Screen::height() - screen.y;
    // Undoes WorldToScreenPoint's shift and scale in reverse order. Nothing is clamped, so a point
    // in the letterbox bars gives a scene point outside the view.
    float tx = (screen.x - box.offsetX - shift.x) / box.scale;
    float ty = (fromTop - box.offsetY - shift.y) / box.scale;
    Vec3 cam = gameObject() ? transform().position() : Vec3{};
    return {cam.x + (tx - ref.x * 0.5f) / pixelsPerUnit,
            cam.y + (ref.y * 0.5f - ty) / pixelsPerUnit, 0.f};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    IntSize ref = referenceResolution();
    Letterbox box = Letterbox::Fit(Screen::width(), Screen::height(), ref);
    Vec2 t = WorldToTargetPoint(world);
    Vec2 shift = DisplayShift(box);
    float sx = box.offsetX + shift.x + t.x * box.scale;
    float fromTop = box.offsetY + shift.y + t.y * box.scale;
    return {sx, Screen::height() - fromTop};
}

Vec3 Camera::ViewportToWorldPoint(Vec2 v) const {
    Vec2 view = viewSize();
    Vec3 cam = gameObject() ? transform().position() : Vec3{};
    // (0, 0) is the bottom left of the view and (1, 1) the top right; letterbox and display offset
    // play no part.
    return {cam.x + (v.x - 0.5f) * view.x, cam.y + (v.y - 0.5f) * view.y, 0.f};
}

Vec2 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec2 view = viewSize();
    Vec3 cam = gameObject() ? transform().position() : Vec3{};
    return {(world.x - cam.x) / view.x + 0.5f, (world.y - cam.y) / view.y + 0.5f};
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->gameObject() && c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        // Lower depth comes first, and equal depths fall back to creation order.
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->order_ < b->order_;
    });
    return out;
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Registry()) {
        if (!c->gameObject() || !c->isActiveAndEnabled()) continue;
        // The earliest created active camera flagged isMain wins at once; otherwise the first
        // active one is used, whatever its depth, or null if there is none.
        if (c->isMain) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace pk

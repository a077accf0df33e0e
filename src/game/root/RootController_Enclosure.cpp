// Collecting what a root encloses: when the tip comes back near a point of its own body grown a
// while earlier, the loop is taken as a polygon and everything in play inside it is collected at
// once; the body pulses wider for a moment to show the catch.
#include <algorithm>

#include "engine/log/Log.hpp"
#include "engine/render/LineRenderer.hpp"
#include "game/root/EnclosurePolygon.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

void RootController::CheckIfCircleHasBeenCompleted() {
    if (!lineR) return;
    positions.assign(lineR->positions.begin(), lineR->positions.end());
    const std::size_t n = positions.size();
    // The body's points live in the roots' frame; the tip is compared there too, so the test
    // holds wherever that frame stands in the scene.
    const Vec3 tip = transform().InverseTransformPoint(tipPosition);
    // The newest point at least 30 back is found first; nothing older than 499 back counts.
    const std::size_t reach = std::min<std::size_t>(500, n);
    for (std::size_t i = 30; i < reach; ++i) {
        const Vec3 d = tip - positions[n - i];
        if (d.x * d.x + d.y * d.y + d.z * d.z < 0.02f) {
            LogInfo("COLLECT CIRCLE COMPLETE");
            CollectInsideCircle(static_cast<std::int32_t>(n - i));
            return;
        }
    }
}

std::vector<Vec3> RootController::CirclePolygon(std::int32_t circleEnd) const {
    std::vector<Vec3> polygon;
    const auto n = static_cast<std::int64_t>(positions.size());
    for (std::int64_t i = n - 1; i > circleEnd; i -= 5)
        polygon.push_back(transform().TransformPoint(positions[static_cast<std::size_t>(i)]));
    return polygon;
}

void RootController::CollectInsideCircle(std::int32_t circleEnd) {
    collectedCircle = 1.f;
    RootCollection* field = RootServices::Collectibles();
    if (!field) return;
    field->CollectInside(CirclePolygon(circleEnd));
}

}  // namespace pk

/*
 * Answers ray and point queries by walking a scene's registered colliders in the order they were
 * enabled, skipping those outside the layer mask and leaving the geometry to the collider itself.
 * Ray queries first check their input and normalise the direction, so the distances that come back
 * are in scene units.
 */
#include "engine/physics/Physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/ColliderRegistry.hpp"

namespace pk {

namespace {

// A unit direction, or nothing when the ray has no direction (or the input is not finite).
std::optional<Vec2> UnitDirection(Vec2 dir) {
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y)) return std::nullopt;
    float len = dir.Length();
    // Written as a negated test so that a NaN length would be refused too. Components around 1e-30
    // underflow to zero when squared and count as no direction.
    if (!(len > 0.f)) return std::nullopt;
    return dir / len;
}

bool ValidRay(Vec2 origin, float maxDistance) {
    // Infinity is a valid distance and is the default; zero is valid too and still finds a shape
    // the origin lies in.
    return std::isfinite(origin.x) && std::isfinite(origin.y) && !std::isnan(maxDistance) &&
           maxDistance >= 0.f;
}

}  // namespace

const std::vector<Collider*>& Physics::Colliders(const Scene& scene) {
    // The lookup may compact the list, and the reference points into the registry, so don't enable
    // or disable colliders while looping over it.
    return detail::ColliderRegistry::List(&scene);
}

std::optional<RaycastHit> Physics::Raycast(Scene& scene, Vec2 origin, Vec2 dir, float maxDistance,
                                           std::uint32_t layerMask) {
    auto unit = UnitDirection(dir);
    if (!unit || !ValidRay(origin, maxDistance)) return std::nullopt;
    std::optional<RaycastHit> best;
    for (Collider* c : Colliders(scene)) {
        if (!c->InMask(layerMask)) continue;
        auto hit = c->Raycast(origin, *unit, maxDistance);
        // Strictly less, so with two hits at distance 2 the collider enabled first stays.
        if (hit && (!best || hit->distance < best->distance))
            best = RaycastHit{c, hit->point, hit->normal, hit->distance};
    }
    return best;
}

std::vector<RaycastHit> Physics::RaycastAll(Scene& scene, Vec2 origin, Vec2 dir, float maxDistance,
                                            std::uint32_t layerMask) {
    std::vector<RaycastHit> out;
    auto unit = UnitDirection(dir);
    if (!unit || !ValidRay(origin, maxDistance)) return out;
    for (Collider* c : Colliders(scene)) {
        if (!c->InMask(layerMask)) continue;
        if (auto hit = c->Raycast(origin, *unit, maxDistance))
            out.push_back(RaycastHit{c, hit->point, hit->normal, hit->distance});
    }
    // Hits were gathered in enable order and a stable sort keeps that order among equal distances.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}

Collider* Physics::OverlapPoint(Scene& scene, Vec2 point, std::uint32_t layerMask) {
    // The mask test comes first because it is far cheaper than the shape test.
    for (Collider* c : Colliders(scene))
        if (c->InMask(layerMask) && c->OverlapPoint(point)) return c;
    return nullptr;
}

std::vector<Collider*> Physics::OverlapPointAll(Scene& scene, Vec2 point, std::uint32_t layerMask) {
    std::vector<Collider*> out;
    for (Collider* c : Colliders(scene))
        if (c->InMask(layerMask) && c->OverlapPoint(point)) out.push_back(c);
    return out;
}

}  // namespace pk

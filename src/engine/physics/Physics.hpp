#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/physics/Collider.hpp"

namespace pk {

class Scene;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;  // unit, facing the ray's origin side
    float distance = 0.f;
};

// Shape queries against the live colliders of a scene.
class Physics {
  public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

    // The nearest shape crossed by the ray from origin along dir (any length; normalised here)
    // within maxDistance, among shapes whose layer is in layerMask. A ray that starts inside a
    // shape hits it at distance 0, at the origin, with the normal opposite to dir; callers that
    // must know test the shape's OverlapPoint(origin). Nothing for a zero direction or a negative
    // distance. Equal distances go to the shape enabled first.
    static std::optional<RaycastHit> Raycast(
        Scene& scene, Vec2 origin, Vec2 dir,
        float maxDistance = std::numeric_limits<float>::infinity(),
        std::uint32_t layerMask = AllLayers);
    // Every shape the ray crosses, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Scene& scene, Vec2 origin, Vec2 dir,
        float maxDistance = std::numeric_limits<float>::infinity(),
        std::uint32_t layerMask = AllLayers);

    // The first live shape (in the order they were enabled) containing the point, or none.
    static Collider* OverlapPoint(Scene& scene, Vec2 point, std::uint32_t layerMask = AllLayers);
    static std::vector<Collider*> OverlapPointAll(Scene& scene, Vec2 point,
                                                  std::uint32_t layerMask = AllLayers);

    // The live shapes of a scene, in the order they were enabled.
    static const std::vector<Collider*>& Colliders(const Scene& scene);
};

}  // namespace pk

#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace pk {

class Collider;
class Scene;

namespace detail {

// The live colliders of each scene, in the order they were enabled. Removal leaves a hole that is
// compacted away before the next query, so disabling a whole level of shapes stays linear.
class ColliderRegistry {
  public:
    static void Add(const Scene* scene, Collider* c, std::size_t& slot);
    static void Remove(const Scene* scene, std::size_t slot);
    // The compacted list (empty for a scene without shapes).
    static const std::vector<Collider*>& List(const Scene* scene);
};

}  // namespace detail
}  // namespace pk

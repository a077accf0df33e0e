/*
 * Effects join one shared list on construction and leave it on destruction; Live filters that list
 * by scene and active state.
 */
#include "engine/render/FrameEffect.hpp"

#include <algorithm>

#include "engine/scene/GameObject.hpp"

namespace pk {

namespace {
std::vector<FrameEffect*>& Registry() {
    static std::vector<FrameEffect*> all;  // in creation order
    return all;
}
}  // namespace

FrameEffect::FrameEffect() {
    Registry().push_back(this);
}

FrameEffect::~FrameEffect() {
    auto& r = Registry();
    // Shifts later entries down rather than swapping, so creation order survives.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void FrameEffect::Live(const Scene& scene, std::vector<FrameEffect*>& out) {
    out.clear();
    for (FrameEffect* e : Registry()) {
        GameObject* go = e->gameObject();
        // The scene is reached through the object, so null is tested first.
        if (go && &go->scene() == &scene && e->isActiveAndEnabled()) out.push_back(e);
    }
}

}  // namespace pk

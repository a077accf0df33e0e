#pragma once

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"
#include "game/root/RootWorld.hpp"

namespace pk {

// The level's creatures. Level generation gathers every creature body of each slice into the
// lists: the harmless ones (worms, grubs) into `worms`, the hostile ones into `larvas`, and the
// moles it spawns into `moles`. The creatures keep to themselves: a player-driven root touches
// none of them (docs/roadmap.md).
class InsectsManager : public Component, public RootCreatures {
  public:
    std::vector<Ref<RootController>> worms;
    std::vector<Ref<RootController>> larvas;
    std::vector<Ref<GameObject>> moles;

    // Contact test of a player-driven root's tip against the worms; called each processed frame.
    void CheckIfInWorm(RootController& root) override { (void)root; }
    // Removes an eaten worm that has shrunk away, and its object.
    void DeleteWorm(RootController& worm) override;
};

}  // namespace pk

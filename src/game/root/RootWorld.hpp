#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vec.hpp"

namespace pk {

class PlayerController;
class RootController;

// What a growing root asks of the game around it. The level, its collectibles and creatures and
// the run are built on top of roots, so a root cannot name them; each answers one of these small
// questions instead, provided to the hub by the scene's builder (gm->Provide<RootSoil>(level)).
// A root finds them through GM::Find and grows in plain soil, alone, when one is absent.

// The collision map: the map value (a MapValue, as Obstacle carries them) under a scene point.
class RootSoil {
  public:
    virtual ~RootSoil() = default;
    virtual std::int32_t InObstacle(Vec3 pos) const = 0;
};

// A body of the soil that the main root's sweep can meet (a component on a collider's object,
// found with GetComponent<RootBarrier>()): the level's obstacles.
class RootBarrier {
  public:
    virtual ~RootBarrier() = default;
    // Whether the main root cannot pass it: metal without "drillMetal", a level border.
    virtual bool StopsMainRoot(bool drillMetal) = 0;
    // Whether one of its shapes holds the scene point.
    virtual bool Holds(Vec3 scenePoint) = 0;
};

// The collectible field.
class RootCollection {
  public:
    virtual ~RootCollection() = default;
    // The touch test of a growing root's tip, called each processed frame for every living root
    // that is not a creature.
    virtual void TryCollect(RootController& root) = 0;
    // Collects everything in play inside a closed loop (a polygon of scene points) for the
    // current root.
    virtual void CollectInside(const std::vector<Vec3>& polygon) = 0;
    // The shown mineral nearest to the current root's tip; zero when none is shown.
    virtual Vec3 ClosestMineral() const = 0;
};

// The level's creatures.
class RootCreatures {
  public:
    virtual ~RootCreatures() = default;
    // Contact test of a player-driven root's tip against the worms; called each processed frame.
    virtual void CheckIfInWorm(RootController& root) = 0;
    // Removes an eaten worm that has shrunk away, and its object.
    virtual void DeleteWorm(RootController& worm) = 0;
};

// The run that the player's roots belong to.
class RootRun {
  public:
    virtual ~RootRun() = default;
    // The player's main root, none between runs.
    virtual RootController* MainRoot() const = 0;
    // The steering input, none before the scene has one.
    virtual PlayerController* Steering() const = 0;
    // The main root is spent: the run ends.
    virtual void StopGrowth() = 0;
};

}  // namespace pk

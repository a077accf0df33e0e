#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Routine.hpp"
#include "game/core/ContentCollectible.hpp"
#include "game/level/CollectibleData.hpp"
#include "game/level/EnclosedCollectibles.hpp"
#include "game/root/RootWorld.hpp"

namespace pk {

class AnimationCurve;
class AudioClip;
class Collectible;

// A cell of the collectible grid: column x, row y.
struct GridPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const GridPos&) const = default;
};

// The collectible grid: at most one record per cell, indexed [column, row], none for an empty
// cell. Records stay where they are until the grid is replaced, so a pointer to one stays good
// until the next seeding; writing into an occupied cell rewrites its record in place.
class CollectibleGrid {
  public:
    CollectibleGrid() = default;
    CollectibleGrid(std::int32_t columns, std::int32_t rows);

    std::int32_t columns() const { return columns_; }
    std::int32_t rows() const { return rows_; }
    bool InGrid(GridPos p) const { return p.x >= 0 && p.y >= 0 && p.x < columns_ && p.y < rows_; }
    CollectibleData* At(GridPos p) const { return InGrid(p) ? cells_[Index(p)].get() : nullptr; }
    // Puts `d` into the cell (nothing outside the grid) and returns the cell's record.
    CollectibleData* Set(GridPos p, const CollectibleData& d);
    std::size_t Count() const;

  private:
    std::size_t Index(GridPos p) const {
        return static_cast<std::size_t>(p.x) * static_cast<std::size_t>(rows_) +
               static_cast<std::size_t>(p.y);
    }
    std::int32_t columns_ = 0;
    std::int32_t rows_ = 0;
    std::vector<std::unique_ptr<CollectibleData>> cells_;
};

// The collectibles of a level: water, minerals, fungus, sapphires, poison and oil in one coarse
// grid over the whole level, seeded once per run from noise, the collision map and the player's
// skills, and shown around the camera by a fixed pool of objects. It also holds what touching a
// record does (CollectibleManager_Rules.cpp): drinking, paying, hurting, and the skills that act
// on each.
class CollectibleManager : public Component, public RootCollection {
  public:
    // --- authored ---
    Float4 gameArea;  // (left, right, bottom, top) of the whole level
    float gridSize = 0.12f;
    // x: grid columns, which must be (right - left) / gridSize for every column to be seeded, and
    // the width of the shown window in cells; y: the window's height in rows.
    Vec2 poolSize;
    std::int32_t objectNumber = 0;
    const Template* waterTemplate = nullptr;  // one shown collectible
    const AnimationCurve* waterBias = nullptr;
    const AnimationCurve* myceliumBias = nullptr;
    std::vector<const AnimationCurve*> mineralBiases;  // one per mineral tier
    Float4 collectRange;                               // the touch test's probe ranges
    std::vector<const AudioClip*> drinkSounds;
    std::vector<const AudioClip*> mineralSounds;

    // What the seeding asks of the level: the map value at a point and the soil's mineral level
    // there. Empty: the hub's level answers (plain soil and level 0 without one).
    std::function<std::int32_t(Vec3)> mapValueAt;
    std::function<std::int32_t(Vec3)> mineralLevelAt;

    // --- run-time state ---
    std::vector<Collectible*> collectibleObjects;
    CollectibleGrid collectibleMap;
    GridPos mapSize;
    GridPos objPoolSize;
    // The shown mineral nearest to the current root's tip; zero when there is none.
    Vec3 closestMineral;
    // Every occupied cell of the shown window and its position, in window order (the loop
    // collection reads them).
    std::vector<CollectibleData*> allCurrentCollectibles;
    std::vector<Vec3> allCurrentCollectiblesPositions;
    // Set from creation until the first seeding ends, and during every seeding.
    bool spawning = true;
    Vec3 lastPos;
    RoutineHandle routine;

    // Takes the authored values of the field from the catalogue and builds the pool's template.
    void Configure(const CollectibleFieldData& field);

    // Stops a running seeding and seeds the field anew (the level spawner calls it after the last
    // slice).
    void Generate();
    Routine GenerateRoutine();
    // The scan of the seeding on its own: a new map seeded from `seed`. Public for tests and
    // benchmarks; Generate draws the seed.
    void SeedMap(Vec2 seed);
    // A fresh seed: two points in the unit disc, scaled to a thousand and rounded to the pixel.
    static Vec2 DrawSeed();
    // One noise-shaped step of the seeding at the scanned point (x, y).
    void ComputeCollectibleCell(Vec2 s, float x, float y, float a, float b, CollectibleType t,
                                bool fill, const AnimationCurve* depthCurve, float multiplier,
                                std::int32_t level);

    // Grid geometry. Every lookup clamps into the map or answers none; none fails.
    std::int32_t GridX(float x) const;
    std::int32_t GridY(float y) const;
    GridPos WorldToGrid(Vec3 pos) const { return {GridX(pos.x), GridY(pos.y)}; }
    // The cell's lower-left corner.
    Vec2 GridToWorld(Vec2 grid) const;
    Vec2 GridToWorld(GridPos grid) const {
        return GridToWorld(Vec2{static_cast<float>(grid.x), static_cast<float>(grid.y)});
    }
    CollectibleData* GetDataAtGridPos(GridPos v) const { return collectibleMap.At(v); }
    // Writes a record into a cell (a dug rock, the mole); an occupied cell's record is rewritten.
    CollectibleData* SetDataAtGridPos(GridPos v, const CollectibleData& d) {
        return collectibleMap.Set(v, d);
    }

    // Deals the pool out to the occupied cells of the window around `position`.
    void RefreshObjects(Vec3 position);

    // --- collecting (CollectibleManager_Rules.cpp) ---
    // The touch test of a growing root's tip; called each processed frame for every living root
    // that is not a creature.
    void TryCollect(RootController& root) override;
    // Collects what a closed loop of the current root encloses; never stops growth.
    void CollectAll(const std::vector<CollectibleData*>& toCollect);
    void CollectInside(const std::vector<Vec3>& polygon) override {
        CollectAll(GetCollectiblesInsidePolygon(*this, polygon));
    }
    Vec3 ClosestMineral() const override { return closestMineral; }
    // A dug rock: the record becomes a mineral and pays a mineral of `value`.
    void RemoteCollect(CollectibleData* data, std::int32_t value);
    void Drink(RootController& root, std::int32_t level);
    void CollectCoin(std::int32_t level);
    void CollectMycelium();
    void CollectSaphire(RootController& root);
    void Poison(RootController& root, std::int32_t v);
    void Oil(RootController& root, std::int32_t v);
    // The collect animation of one record: marks it collecting at once, runs animScale from 1 to
    // 0 over a quarter second, then leaves the record spent.
    Routine AnimateRoutine(CollectibleData* data);
    void StartCollecting(CollectibleData* data);

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    std::int32_t MapValueAt(Vec3 p) const;
    std::int32_t MineralLevelAt(Vec3 p) const;
    void StopAnimations();
    void Heal(RootController& root, std::int32_t level);
    void SplitCurrent(int times) const;

    Template poolTemplate_;
    std::vector<RoutineHandle> animations_;
};

// The position the field follows: the screen camera's (the origin without a camera).
Vec3 CollectibleCameraPosition();

}  // namespace pk

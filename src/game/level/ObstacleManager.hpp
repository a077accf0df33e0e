#pragma once

#include <cstdint>
#include <functional>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "game/level/IntGrid.hpp"

namespace pk {

// The collision map of one soil slice, on the slice's object: the slice's bounds and its dense
// grid of map values, one cell per pixel (100 per unit), with the transforms between scene points
// and cells. The map is never rotated or scaled against the scene: a cell's scene position is the
// slice's position plus its place in the bounds.
class ObstacleManager : public Component {
  public:
    struct GridPos {
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool operator==(const GridPos&) const = default;
    };
    // The slice's bounds in its own coordinates.
    struct Bounds {
        float left = -1.35f;
        float right = 1.35f;
        float bottom = -3.f;
        float top = 0.f;
    };

    Bounds levelBounds;
    IntGrid collisionMap;
    // The slice's base mineral level and whether it is a transition between two soils (its lower
    // half then counts one level higher); both from its soil type.
    std::int32_t mineralBias = 0;
    bool isTransition = false;

    // Columns and rows a map covering the bounds has (truncated, as the bounds are authored).
    std::int32_t GridWidth() const;
    std::int32_t GridHeight() const;

    // The cell under a scene point: the point in slice coordinates, rounded to the pixel, then to
    // the nearest cell (halves to the even one).
    GridPos WorldToCollisionGrid(Vec3 pos) const;
    // The scene position of a cell's centre.
    Vec3 CollisionGridToWorld(std::int32_t x, std::int32_t y) const;
    Vec3 CollisionGridToWorld(GridPos g) const { return CollisionGridToWorld(g.x, g.y); }
    bool InGrid(GridPos g) const {
        return g.x >= 0 && g.x < collisionMap.Width() && g.y >= 0 && g.y < collisionMap.Height();
    }

    // A slice-local point at least size / 2 inside the bounds, uniformly drawn.
    Vec3 RandomInsideBound(float size) const;
    // A scene point on a Normal cell, for a critter or a mole. Random tries first; a map so full
    // that they all miss is searched cell by cell from a random start, and a map without any
    // Normal cell in reach gives the slice's centre.
    Vec2 RandomEmptySpace() const;
    static constexpr int kEmptySpaceAttempts = 256;

    // Rasterises every obstacle below the slice into a new map, in value order (oil, poison,
    // stone, then dirt, metal, water, gold, air; equal values in the order found), each claiming
    // only cells still Normal. onProgress gets (index, count, index / count) after each one.
    using Progress = std::function<void(int, int, float)>;
    const IntGrid& GenerateCollisionMap(const Progress& onProgress = {});
};

}  // namespace pk

#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vec.hpp"
#include "game/core/ContentRefs.hpp"

namespace pk {

// Four authored floats (x, y, z, w), as the field's records write them.
struct Float4 {
    float x = 0.f, y = 0.f, z = 0.f, w = 0.f;
};

// The collectible field's authored values (content/records/collectibles.json): the grid over the
// level, the pool of shown objects, the depth curves that shape the seeding, the touch test's
// probe ranges, the collect sounds and the look of one shown collectible.
struct CollectibleFieldData {
    // (left, right, bottom, top) of the whole level, world units.
    Float4 gameArea;
    float gridSize = 0.12f;
    // x: grid columns (and the shown window's width in cells); y: the window's height in rows.
    Vec2 poolSize;
    std::int32_t objectNumber = 0;
    CurveRef waterBias;
    CurveRef myceliumBias;
    std::vector<CurveRef> mineralBiases;  // one per mineral tier, at least one
    // Probe ranges of the touch test: x from .x to .y (exclusive), z from .z to .w (exclusive).
    Float4 collectRange;
    std::vector<ClipRef> drinkSounds;
    std::vector<ClipRef> mineralSounds;

    // One shown collectible: droplet styles per water-like level 1 .. 4 (every list with as many
    // styles as `low`), minerals per level from 1. Poison and oil have droplets of their own
    // (bubbling, dripping); without them they show the water's. All droplets are tinted.
    SpriteList low, mid, high, full;
    struct Droplets {
        SpriteList low, mid, high, full;
    };
    Droplets poisonDroplets, oilDroplets;
    // Drawn untinted over each oil droplet (the same styles): oil is tinted black, so its glint
    // and sheen, what keeps it visible on dark soil and in caves, lie on a sprite of their own.
    Droplets oilSheen;
    SpriteList minerals;
    SpriteRef mycelium;
    SpriteRef saphire;
    // Over the record's animScale (1 at rest, 0 once collected).
    CurveRef spriteSize;
    CurveRef textSize;
    CurveRef textJuice;
    float posJuice = 0.f;  // how far the label rises
    float labelFontSize = 0.f;
};

class DataLibrary;
namespace content {
class ObjectReader;
// Reads records/collectibles.json (top-level key `collectibleField`).
void ReadCollectibles(ObjectReader& r, DataLibrary& lib);
}  // namespace content

}  // namespace pk

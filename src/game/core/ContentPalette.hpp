#pragma once

#include <vector>

#include "engine/math/Color.hpp"

namespace pk {

// The game's shared colours, authored in content/palette.json and copied onto the hub.
struct Palette {
    Color green;
    Color red;
    Color liveRoot;
    Color deadRoot;
    Color water;
    Color black;
    Color white;
    Color rottingRoot;
    Color mycelium;
    Color textColor;
    Color breakableOff;
    Color breakableOn;
    Color waterClear;
    Color hurt;
    Color yellow;
    Color filler;
    Color fillerComplete;
    Color poison;
    // Combo text colours of collected items, indexed by combo step.
    std::vector<Color> comboColors;
};

// Shared colours of the catalogue: obstacle tints and the payout's money counter colours.
struct ColorLibrary {
    Color obstacleDirt;
    Color obstacleStone;
    Color white;
    Color money;
};

}  // namespace pk

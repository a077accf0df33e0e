#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.hpp"
#include "game/level/IntGrid.hpp"

namespace pk {

// What a slice data file places: a position and a rotation (Euler degrees) in the slice.
struct LevelObject {
    Vec3 position;
    Vec3 rotation;
};

// A circular zone of one map value (water, gold, poison, oil, air).
struct LevelZone : LevelObject {
    std::int32_t type = 0;
    float radius = 0.f;

    LevelZone() = default;
    LevelZone(Vec3 localPosition, std::int32_t value, float size) : type(value), radius(size) {
        position = localPosition;
    }
};

// An object template placed in the slice; a non-zero value overrides its obstacle's map value.
struct LevelPlacement : LevelObject {
    std::string id;
    std::int32_t value = 0;

    LevelPlacement() = default;
    LevelPlacement(Vec3 localPosition, Vec3 localRotation, std::string templateName)
        : id(std::move(templateName)) {
        position = localPosition;
        rotation = localRotation;
    }
};

// One slice data file: the slice's zones, placements, precomputed collision map and soil type.
struct LevelSliceData {
    std::vector<LevelZone> zones;
    std::vector<LevelPlacement> prefabs;
    IntGrid collisionMap;
    std::int32_t soilType = 0;
};

// Reads a slice data file (the keys in any order). On failure returns false and says what is
// wrong in `error` (the field path), leaving `out` in an unspecified state.
bool ParseLevelSliceData(std::string_view json, LevelSliceData& out, std::string& error);
// Writes the document: "zones", "prefabs", "collisionMap", "soilType", in that order.
std::string WriteLevelSliceData(const LevelSliceData& data);

}  // namespace pk

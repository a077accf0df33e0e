#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/math/Vec.hpp"

namespace pk {

// The shape a closed root loop encloses: a polygon of body points, read in x and y only.

// Even-odd crossing test. A point's height is compared strictly with each edge's ends, so an edge
// counts for the points on its lower end's height and not for those on its upper end's: of a
// point on a vertex's height, exactly one of the two edges meeting there can flip the answer.
bool InsidePolygon(std::span<const Vec3> polygon, float x, float y);

// The indices of `points` inside `polygon`, in order. Points outside the polygon's bounding box
// are skipped before the crossing test.
std::vector<std::size_t> PointsInsidePolygon(std::span<const Vec3> polygon,
                                             std::span<const Vec3> points);

}  // namespace pk

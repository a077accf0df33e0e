/*
 * Finds which points lie within a closed loop by counting the edges crossed to the right of each
 * point. PointsInsidePolygon rejects points by bounding box first, then leaves the exact answer to
 * InsidePolygon.
 */
#include "game/root/EnclosurePolygon.hpp"

namespace pk {

bool InsidePolygon(std::span<const Vec3> polygon, float x, float y) {
    bool inside = false;
    const std::size_t n = polygon.size();
    // Starting prev at the last corner adds the closing edge, so the first point need not be
    // repeated. An empty polygon never enters the loop.
    for (std::size_t k = 0, prev = n - 1; k < n; prev = k++) {
        const Vec3 a = polygon[prev];
        const Vec3 b = polygon[k];
        // Only an edge that straddles the height can be crossed; its ends then differ in y.
        if ((y < a.y) != (y < b.y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
    }
    return inside;
}

std::vector<std::size_t> PointsInsidePolygon(std::span<const Vec3> polygon,
                                             std::span<const Vec3> points) {
    std::vector<std::size_t> inside;
    if (polygon.empty()) return inside;
    float minX = polygon[0].x, maxX = polygon[0].x;
    float minY = polygon[0].y, maxY = polygon[0].y;
    for (const Vec3& p : polygon) {
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
    }
    for (std::size_t j = 0; j < points.size(); ++j) {
        const float x = points[j].x;
        const float y = points[j].y;
        // Points exactly on the box's border still go on to the crossing test.
        if (y > maxY || x < minX || x > maxX || y < minY) continue;
        if (InsidePolygon(polygon, x, y)) inside.push_back(j);
    }
    return inside;
}

}  // namespace pk

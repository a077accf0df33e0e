#include "game/level/ObstacleManager.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/QuorMath.hpp"
#include "game/level/Obstacle.hpp"

namespace pk {

std::int32_t ObstacleManager::GridWidth() const {
    return static_cast<std::int32_t>((levelBounds.right - levelBounds.left) * 100.f);
}

std::int32_t ObstacleManager::GridHeight() const {
    return static_cast<std::int32_t>((levelBounds.top - levelBounds.bottom) * 100.f);
}

ObstacleManager::GridPos ObstacleManager::WorldToCollisionGrid(Vec3 pos) const {
    const Vec3 local = transform().InverseTransformPoint(pos);
    // lrint rounds halves to the even neighbour in the default rounding mode.
    const float x = (QuorMath::RoundToPixel(local.x) - levelBounds.left) * 100.f;
    const float y = (QuorMath::RoundToPixel(local.y) - levelBounds.bottom) * 100.f;
    return {static_cast<std::int32_t>(std::lrint(x)), static_cast<std::int32_t>(std::lrint(y))};
}

Vec3 ObstacleManager::CollisionGridToWorld(std::int32_t x, std::int32_t y) const {
    const Vec3 at = transform().position();
    return {at.x + static_cast<float>(x) / 100.f + levelBounds.left + 0.005f,
            at.y + static_cast<float>(y) / 100.f + levelBounds.bottom + 0.005f, at.z};
}

Vec3 ObstacleManager::RandomInsideBound(float size) const {
    const Bounds& b = levelBounds;
    return {size / 2.f + b.left + Random::value() * (b.right - b.left - size),
            size / 2.f + b.bottom + Random::value() * (b.top - b.bottom - size), 0.f};
}

Vec2 ObstacleManager::RandomEmptySpace() const {
    auto isNormal = [&](Vec3 p) {
        const GridPos g = WorldToCollisionGrid(p);
        return InGrid(g) && collisionMap(g.x, g.y) == Obstacle::Normal;
    };
    const Vec3 at = transform().position();
    for (int i = 0; i < kEmptySpaceAttempts; ++i) {
        const Vec3 p = at + RandomInsideBound(0.1f);
        if (isNormal(p)) return p.xy();
    }
    // Nearly full: walk the cells of the sampled area from a random one, wrapping around.
    const GridPos lo =
        WorldToCollisionGrid(at + Vec3{levelBounds.left + 0.05f, levelBounds.bottom + 0.05f, 0.f});
    const GridPos hi =
        WorldToCollisionGrid(at + Vec3{levelBounds.right - 0.05f, levelBounds.top - 0.05f, 0.f});
    const std::int32_t x0 = std::max(lo.x, 0), y0 = std::max(lo.y, 0);
    const std::int32_t x1 = std::min(hi.x, collisionMap.Width() - 1);
    const std::int32_t y1 = std::min(hi.y, collisionMap.Height() - 1);
    if (x1 >= x0 && y1 >= y0) {
        const std::int64_t w = x1 - x0 + 1, h = y1 - y0 + 1, n = w * h;
        const std::int64_t start =
            Random::Range(0, static_cast<int>(std::min<std::int64_t>(n, 1 << 30)));
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int64_t i = (start + k) % n;
            const auto x = static_cast<std::int32_t>(x0 + i / h);
            const auto y = static_cast<std::int32_t>(y0 + i % h);
            // The cell's own point, not its drawn centre: the centre lies on a half pixel, which
            // rounds into the neighbouring cell.
            if (collisionMap(x, y) == Obstacle::Normal)
                return (CollisionGridToWorld(x, y) - Vec3{0.005f, 0.005f, 0.f}).xy();
        }
    }
    LogWarning("slice " + gameObject()->name() + ": no plain soil to place a creature in");
    return (at + Vec3{(levelBounds.left + levelBounds.right) / 2.f,
                      (levelBounds.bottom + levelBounds.top) / 2.f, 0.f})
        .xy();
}

const IntGrid& ObstacleManager::GenerateCollisionMap(const Progress& onProgress) {
    std::vector<Obstacle*> obstacles = gameObject()->GetComponentsInChildren<Obstacle>(true);
    // Stone sorts with the pockets' values (key 0) so rock claims its cells before dirt, metal
    // and the zones; the sort is stable, so equal keys keep the order they were found in.
    auto key = [](const Obstacle* o) { return o->value == Obstacle::Stone ? 0 : o->value; };
    std::stable_sort(obstacles.begin(), obstacles.end(),
                     [&](const Obstacle* a, const Obstacle* b) { return key(a) < key(b); });
    collisionMap = IntGrid(GridWidth(), GridHeight());
    const int n = static_cast<int>(obstacles.size());
    for (int i = 0; i < n; ++i) {
        obstacles[static_cast<std::size_t>(i)]->SetMapValues(true, *this);
        if (onProgress) onProgress(i, n, static_cast<float>(i) / static_cast<float>(n));
    }
    return collisionMap;
}

}  // namespace pk

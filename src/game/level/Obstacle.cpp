/*
 * Stamps an obstacle's collider shapes into its slice's collision map and answers point queries
 * against the same shapes. SetMapValues walks a square around the position, turns each sample into
 * a cell through the manager and takes the cell's value from CheckPolygons. The queries share one
 * collider list and refill it when empty, so they also work before OnEnable has run.
 */
#include "game/level/Obstacle.hpp"

#include <cmath>

#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"
#include "game/level/ObstacleManager.hpp"

namespace pk {

void Obstacle::ReloadColliders() {
    colliders = gameObject()->GetComponents<Collider>();
}

void Obstacle::OnEnable() {
    ReloadColliders();
    if (!colliders.empty()) {
        const Vec2 box = colliders.front()->bounds().size();
        // A first shape with a 0.4 by 0.9 box gives sqrt(0.36) = 0.6. An object without colliders
        // keeps the value it had.
        dugResistance = std::sqrt(std::fabs(box.x * box.y));
    }
}

std::int32_t Obstacle::CheckPolygons(Vec3 worldPos, bool actualValue) {
    if (colliders.empty()) ReloadColliders();
    for (const Collider* c : colliders)
        if (c && c->OverlapPoint(worldPos.xy())) return actualValue ? value : 0;
    return 0;
}

void Obstacle::SetMapValues(bool actualValue, ObstacleManager& om) {
    obstacleManager = &om;
    IntGrid& map = om.collisionMap;
    const Vec3 p = transform().position();
    const float s = size;
    // The scan runs in whole pixels from the rounded corner, accumulated as floats, so the
    // sampled points fall where the authoring tool sampled them.
    for (float a = QuorMath::RoundToPixel(p.x) - s; a < p.x + s; a += 0.01f) {
        for (float b = QuorMath::RoundToPixel(p.y) - s; b < p.y + s; b += 0.01f) {
            const ObstacleManager::GridPos g = om.WorldToCollisionGrid({a, b, 0.f});
            if (!om.InGrid(g)) continue;
            std::int32_t& cell = map(g.x, g.y);
            if (actualValue) {
                // A claimed cell stays as it is, so where obstacles overlap the one written first
                // wins. Samples outside the shapes yield 0 and leave the cell open.
                if (cell != Normal) continue;
                cell = CheckPolygons({a, b, 0.f}, true);
            } else {
                cell = Normal;
            }
        }
    }
}

void Obstacle::ProcessColor() {
    if (!rend) rend = gameObject()->GetComponent<SpriteRenderer>();
    const DataLibrary* lib = GM::Library();
    if (!rend || !lib) return;
    if (value == Stone) rend->color = lib->Color.obstacleStone;
    if (value == Dirt) rend->color = lib->Color.obstacleDirt;
}

bool Obstacle::Holds(Vec3 scenePoint) {
    if (colliders.empty()) ReloadColliders();
    for (const Collider* c : colliders)
        if (c && c->OverlapPoint(scenePoint.xy())) return true;
    return false;
}

}  // namespace pk

#include "game/level/LevelManager.hpp"

#include <cmath>

#include "engine/log/StateDump.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

namespace {

// The level in a state dump: the slot played, the slices standing (and their names), whether the
// generation is still running or finished, and what went wrong with it.
JsonValue LevelSection() {
    JsonValue o = JsonValue::MakeObject();
    const LevelManager* level = GM::Find<LevelManager>();
    o.Set("currentLevel", level ? JsonValue(level->currentLevel) : JsonValue());
    JsonValue names = JsonValue::MakeArray();
    int live = 0;
    if (level)
        for (const Ref<LevelSlice>& s : level->levelSlices)
            if (const LevelSlice* slice = s.get()) {
                ++live;
                names.Push(slice->gameObject()->name());
            }
    o.Set("slices", live);
    o.Set("sliceNames", std::move(names));
    const LevelSpawner* spawner = level ? level->spawner.get() : nullptr;
    o.Set("generating", spawner ? JsonValue(spawner->generating()) : JsonValue());
    o.Set("built", spawner ? JsonValue(spawner->built()) : JsonValue());
    o.Set("error", spawner ? JsonValue(spawner->error()) : JsonValue());
    return o;
}
StateSection levelSection{"level", LevelSection};

}  // namespace

ObstacleManager* LevelManager::GetObstacleManager(Vec3 pos) const {
    // The last slice in the list whose top is above the point: looked for from the end (every
    // growing root asks each frame, and the level has twenty slices or more).
    for (auto it = levelSlices.rbegin(); it != levelSlices.rend(); ++it) {
        LevelSlice* slice = it->get();
        if (!slice || !slice->obstacleManager) continue;
        // Slices sit under the spawner at the scene origin: their offset is their height.
        const float offset = slice->transform().localPosition.y;
        if (pos.y <= offset + slice->obstacleManager->levelBounds.top)
            return slice->obstacleManager;
    }
    return nullptr;
}

LevelManager::Lookup LevelManager::Find(Vec3 pos) const {
    Lookup out;
    ObstacleManager* om = GetObstacleManager(pos);
    if (!om) {
        out.answer = Obstacle::Metal;  // above the level
        return out;
    }
    const ObstacleManager::Bounds& b = om->levelBounds;
    if (pos.x < b.left || pos.x > b.right) {
        out.answer = Obstacle::Metal;  // beyond the sides
        return out;
    }
    const ObstacleManager::GridPos g = om->WorldToCollisionGrid(pos);
    if (g.y <= 0 || g.y >= om->collisionMap.Height()) {
        out.answer = Obstacle::Normal;
        return out;
    }
    if (!om->InGrid(g)) {
        out.answer = Obstacle::Metal;
        return out;
    }
    out.om = om;
    out.x = g.x;
    out.y = g.y;
    out.cell = true;
    return out;
}

std::int32_t LevelManager::InObstacle(Vec3 pos) const {
    const Lookup l = Find(pos);
    return l.cell ? l.om->collisionMap(l.x, l.y) : l.answer;
}

void LevelManager::SetMapValue(Vec3 pos, std::int32_t v) {
    const Lookup l = Find(pos);
    if (l.cell) l.om->collisionMap(l.x, l.y) = v;
}

std::int32_t LevelManager::GetMineralLevel(Vec3 pos) const {
    ObstacleManager* om = GetObstacleManager(pos);
    if (!om) return 0;
    const float localY = om->transform().InverseTransformPoint(pos).y;
    return om->isTransition && localY < -1.5f ? om->mineralBias + 1 : om->mineralBias;
}

void LevelManager::ValidateLevel() {
    if (transition)
        transition([this] { OpenTown(); });
    else
        OpenTown();
}

void LevelManager::OpenTown() {
    if (showTown) showTown();
}

void LevelManager::UpdateSliceActivation() {
    RootController* root = RootServices::MainRoot();
    const Camera* cam = nullptr;
    if (CameraManager* cams = GM::Cam()) cam = cams->cam;
    if (!cam) cam = Camera::main();
    const float camY = cam ? cam->transform().position().y : 0.f;
    for (std::size_t i = 0; i < levelSlices.size(); ++i) {
        LevelSlice* slice = levelSlices[i].get();
        if (!slice) continue;
        bool active;
        if (!root)
            active = i < 3;
        else if (root->health <= 0.f)
            active = true;
        else
            active = std::fabs(slice->transform().position().y - camY) < 5.f;
        if (slice->gameObject()->activeSelf() != active) slice->gameObject()->SetActive(active);
    }
}

}  // namespace pk

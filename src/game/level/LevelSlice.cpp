#include "game/level/LevelSlice.hpp"

#include <cmath>

#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/level/LevelSliceData.hpp"
#include "game/level/Obstacle.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/level/SoilParts.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootTemplates.hpp"

namespace pk {

namespace {

// Over the backdrop's own soil column (-100, its walls -99), obstacles (-96) between the
// background and the walls, so a rock reaching into a wall goes behind it.
constexpr int kBackgroundOrder = -98;
constexpr int kWallOrder = -95;
constexpr float kWallWidth = 0.24f;  // the border sprites are 24 pixels wide
constexpr float kWallFace = 0.15f;   // where the wall's drawn face is, from the side

// Builds `t` under `parent` placed at a local position and rotation before it wakes, so its
// hooks see where it stands.
GameObject* Place(const Template& t, GameObject* parent, Vec3 localPosition, float degrees) {
    Template placed{t.name, [&](GameObject& o) {
                        o.transform().localPosition = localPosition;
                        o.transform().localRotation = degrees;
                        if (t.build) t.build(o);
                    }};
    return Instantiate(placed, parent);
}

}  // namespace

void BuildLevelSlice(GameObject& obj) {
    auto* slice = obj.AddComponent<LevelSlice>();
    auto* om = obj.AddComponent<ObstacleManager>();
    slice->obstacleManager = om;
    const ObstacleManager::Bounds b = om->levelBounds;
    const float height = b.top - b.bottom;

    GameObject* bkg = obj.scene().CreateObject("Background", &obj);
    bkg->transform().localPosition = {(b.left + b.right) / 2.f, (b.bottom + b.top) / 2.f, 0.f};
    slice->background = bkg->AddComponent<SpriteRenderer>();
    slice->background->size = {b.right - b.left, height};
    slice->background->tiled = true;
    slice->background->sortingOrder = kBackgroundOrder;

    // The walls: a picture at each side and, behind it, a border obstacle of metal reaching well
    // past the side, so the main root slides along the wall's inner face.
    for (int side = 0; side < 2; ++side) {
        const bool right = side == 1;
        GameObject* wall = obj.scene().CreateObject(right ? "WallRight" : "WallLeft", &obj);
        const float inner = right ? b.right - kWallFace : b.left + kWallFace;
        const float outer = right ? b.right + 1.f : b.left - 1.f;
        wall->transform().localPosition = {(inner + outer) / 2.f, (b.bottom + b.top) / 2.f, 0.f};
        const float halfW = (right ? outer - inner : inner - outer) / 2.f;
        auto* shape =
            wall->AddComponent<PolygonCollider>(std::vector<Vec2>{{-halfW, -height / 2.f},
                                                                  {halfW, -height / 2.f},
                                                                  {halfW, height / 2.f},
                                                                  {-halfW, height / 2.f}});
        shape->layer = kObstacleLayer;
        auto* o = wall->AddComponent<Obstacle>();
        o->value = Obstacle::Metal;
        o->isBounds = true;
        o->cannotBeDug = true;
        o->size = height / 2.f + 0.01f;

        GameObject* look = obj.scene().CreateObject("Look", wall);
        // The wall sprite's pivot is its outer edge, half way up.
        look->transform().SetPosition(obj.transform().TransformPoint(
            {right ? b.right : b.left, (b.bottom + b.top) / 2.f, 0.f}));
        auto* r = look->AddComponent<SpriteRenderer>();
        r->size = {kWallWidth, height};
        r->tiled = true;
        r->flipX = right;
        r->sortingOrder = kWallOrder;
        if (right)
            slice->borderRight = r;
        else
            slice->border = r;
    }
}

void BuildLevelZone(GameObject& obj) {
    auto* shape = obj.AddComponent<CircleCollider>(0.5f);
    shape->layer = kObstacleLayer;
    auto* o = obj.AddComponent<Obstacle>();
    o->cannotBeDug = true;
}

bool LevelSlice::GenerateFromData(const LevelSliceData& data, const DataLibrary& dataLibrary,
                                  std::string& error) {
    const SoilTypeData* soil = dataLibrary.SoilType(data.soilType);
    if (!soil) {
        error = "soilType: " + std::to_string(data.soilType) + " is not a soil type (there are " +
                std::to_string(dataLibrary.soilTypes.size()) + ")";
        return false;
    }
    // Every placement must name a template before anything is built.
    std::vector<const Template*> templates;
    for (std::size_t i = 0; i < data.prefabs.size(); ++i) {
        const LevelPlacement& p = data.prefabs[i];
        const Template* t = dataLibrary.LevelTemplate(p.id);
        if (!t) {
            error = "prefabs[" + std::to_string(i) + "].id: no level template \"" + p.id + "\"";
            return false;
        }
        templates.push_back(t);
    }
    const Template* zoneTemplate = dataLibrary.levelZoneTemplate.get();
    if (!data.zones.empty() && !zoneTemplate) {
        error = "zones: the library has no zone template";
        return false;
    }

    // Slice i of the column (its top 3i under the spawner) shows part i of its soil's pictures,
    // so slices of one soil continue one another without a seam or a repeat on screen.
    const ObstacleManager::Bounds b =
        obstacleManager ? obstacleManager->levelBounds : ObstacleManager::Bounds{};
    const float sliceHeight = b.top - b.bottom;
    const int row =
        sliceHeight > 0.f
            ? static_cast<int>(std::lround(-(transform().localPosition.y + b.top) / sliceHeight))
            : 0;
    soilData = soil;
    const Sprite* wall = SoilPartAt(SoilParts(soil->border.get()), row);
    if (border) border->sprite = wall;
    if (borderRight) borderRight->sprite = wall;
    if (background) background->sprite = SoilPartAt(SoilParts(soil->bkg.get()), row);

    for (const LevelZone& z : data.zones) {
        GameObject* o = Place(*zoneTemplate, gameObject(), z.position, 0.f);
        if (auto* circle = o->GetComponent<CircleCollider>()) circle->radius = z.radius;
        if (auto* ob = o->GetComponent<Obstacle>()) {
            ob->size = z.radius;
            ob->value = z.type;
        }
    }
    for (std::size_t i = 0; i < data.prefabs.size(); ++i) {
        const LevelPlacement& p = data.prefabs[i];
        GameObject* o = Place(*templates[i], gameObject(), p.position, p.rotation.z);
        Obstacle* ob = o->GetComponent<Obstacle>();
        if (ob) ob->startEuler = p.rotation.z;
        if (p.value != 0) {
            if (!ob) {
                error = "prefabs[" + std::to_string(i) + "].value: template \"" + p.id +
                        "\" has no obstacle to take a value";
                return false;
            }
            ob->value = p.value;
        }
    }
    if (obstacleManager) {
        obstacleManager->collisionMap = data.collisionMap;
        obstacleManager->mineralBias = soil->mineralLevel;
        obstacleManager->isTransition = soil->isTransition;
    }
    return true;
}

void LevelSlice::SpawnInsects(const RootTemplateData& insectTemplate, std::int32_t count) {
    if (!obstacleManager) return;
    for (std::int32_t i = 0; i < count; ++i) {
        const Vec2 p = obstacleManager->RandomEmptySpace();
        RootController* body = InstantiateRoot(insectTemplate, gameObject());
        if (body) body->transform().SetPosition({p.x, p.y, 0.f});
    }
}

GameObject* LevelSlice::SpawnMole(const Template& moleTemplate) {
    if (!obstacleManager) return nullptr;
    const Vec2 p = obstacleManager->RandomEmptySpace();
    return Instantiate(moleTemplate, Vec3{p.x, p.y, 0.f}, gameObject());
}

}  // namespace pk

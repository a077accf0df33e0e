/*
 * Fills a level-wide grid with records from noise and shows those around the camera through a
 * fixed pool of objects. Configure supplies the area, the sizes and the pool's template; Generate
 * then starts a routine that blanks the old pool, replaces the map, builds new objects over
 * several frames and deals them out. After that, Update deals the pool again whenever the camera
 * has moved far enough. Pooled objects, window lists and collect animations all point into the
 * map, so they have to let go of its records before it is replaced.
 */
#include "game/level/CollectibleManager.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/StateDump.hpp"
#include "engine/math/Curve.hpp"
#include "engine/math/Noise.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/core/PlayerRecord.hpp"
#include "game/core/QuorMath.hpp"
#include "game/level/Collectible.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/Obstacle.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

CollectibleGrid::CollectibleGrid(std::int32_t columns, std::int32_t rows)
    : columns_(std::max(columns, 0)), rows_(std::max(rows, 0)) {
    // Each factor is widened before the product, which could overflow 32 bits. Negative sizes
    // became 0 above, so they give an empty grid that InGrid rejects everywhere.
    cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
}

CollectibleData* CollectibleGrid::Set(GridPos p, const CollectibleData& d) {
    if (!InGrid(p)) return nullptr;
    auto& cell = cells_[Index(p)];
    // Pooled objects and the window lists hold pointers to records. Assigning into the existing
    // one keeps them valid, where a new allocation would leave them dangling. The whole record is
    // overwritten, its animation state included.
    if (cell)
        *cell = d;
    else
        cell = std::make_unique<CollectibleData>(d);
    return cell.get();
}

std::size_t CollectibleGrid::Count() const {
    return static_cast<std::size_t>(
        std::count_if(cells_.begin(), cells_.end(), [](const auto& c) { return c != nullptr; }));
}

Vec3 CollectibleCameraPosition() {
    const Camera* cam = nullptr;
    // The camera manager's camera comes first; the main camera stands in when there is no manager
    // or it holds none.
    if (CameraManager* m = GM::Cam()) cam = m->cam;
    if (!cam) cam = Camera::main();
    return cam ? cam->transform().position() : Vec3{};
}

namespace {

std::vector<const Sprite*> Frames(const SpriteList& l) {
    return l.frames;
}

const AnimationCurve* CurveOf(const CurveRef& c) {
    return c.get();
}

}  // namespace

void CollectibleManager::Configure(const CollectibleFieldData& f) {
    gameArea = f.gameArea;
    gridSize = f.gridSize;
    poolSize = f.poolSize;
    objectNumber = f.objectNumber;
    waterBias = CurveOf(f.waterBias);
    myceliumBias = CurveOf(f.myceliumBias);
    mineralBiases.clear();
    // Null curves are kept here, unlike null clips below, because the position in this list is the
    // mineral tier: dropping an entry would shift the later tiers down by one.
    for (const CurveRef& c : f.mineralBiases) mineralBiases.push_back(CurveOf(c));
    collectRange = f.collectRange;
    drinkSounds.clear();
    mineralSounds.clear();
    for (const ClipRef& c : f.drinkSounds)
        if (c.get()) drinkSounds.push_back(c.get());
    for (const ClipRef& c : f.mineralSounds)
        if (c.get()) mineralSounds.push_back(c.get());

    // One shown collectible: the sprite and the label are children, so each scales on its own.
    const CollectibleFieldData* look = &f;
    poolTemplate_.name = "Collectible";
    // This runs at each Instantiate in GenerateRoutine, long after Configure has returned, and
    // reads the field data through the captured pointer. That data must therefore outlive the last
    // seeding.
    poolTemplate_.build = [look](GameObject& obj) {
        auto* c = obj.AddComponent<Collectible>();
        GameObject* spriteObj = obj.scene().CreateObject("Sprite", &obj);
        c->sprite = spriteObj->AddComponent<SpriteRenderer>();
        c->sprite->sortingOrder = Collectible::kOrderDroplet;
        c->sheen = obj.scene().CreateObject("Sheen", spriteObj)->AddComponent<SpriteRenderer>();
        c->sheen->sortingOrder = Collectible::kOrderSheen;
        c->text = obj.scene().CreateObject("Label", &obj);
        c->labelRenderer = c->text->AddComponent<TextRenderer>();
        c->labelRenderer->fontSize = look->labelFontSize;
        c->labelRenderer->sortingOrder = Collectible::kOrderLabel;
        c->text->transform().localScale = Vec3{0.f, 0.f, 1.f};
        c->low = Frames(look->low);
        c->mid = Frames(look->mid);
        c->high = Frames(look->high);
        c->full = Frames(look->full);
        c->poisonDroplets = {Frames(look->poisonDroplets.low), Frames(look->poisonDroplets.mid),
                             Frames(look->poisonDroplets.high), Frames(look->poisonDroplets.full)};
        c->oilDroplets = {Frames(look->oilDroplets.low), Frames(look->oilDroplets.mid),
                          Frames(look->oilDroplets.high), Frames(look->oilDroplets.full)};
        c->oilSheen = {Frames(look->oilSheen.low), Frames(look->oilSheen.mid),
                       Frames(look->oilSheen.high), Frames(look->oilSheen.full)};
        c->minerals = Frames(look->minerals);
        c->mycelium = look->mycelium.get();
        c->saphire = look->saphire.get();
        c->spriteSize = CurveOf(look->spriteSize);
        c->textSize = CurveOf(look->textSize);
        c->textJuice = CurveOf(look->textJuice);
        c->posJuice = look->posJuice;
    };
    // Points at a member of this same object, so a copied manager would still refer to the
    // template of the first.
    waterTemplate = &poolTemplate_;
}

// --- geometry ---

std::int32_t CollectibleManager::GridX(float x) const {
    // With a left edge of -6 and cells of 0.12, x = -5.7 lies 2.5 cells in and gives column 2.
    // Points outside the area end up in the nearest edge column.
    const auto c = static_cast<std::int32_t>((x - gameArea.x) / gridSize);
    // The inner max keeps the upper bound from falling below 0, which clamp does not allow.
    return std::clamp(c, 0, std::max(static_cast<std::int32_t>(poolSize.x) - 1, 0));
}

std::int32_t CollectibleManager::GridY(float y) const {
    // The row count comes from the level's height, since poolSize.y is just the height of the
    // shown window.
    const auto rows = static_cast<std::int32_t>((gameArea.w - gameArea.z) / gridSize);
    const auto r = static_cast<std::int32_t>((y - gameArea.z) / gridSize);
    return std::clamp(r, 0, std::max(rows - 1, 0));
}

Vec2 CollectibleManager::GridToWorld(Vec2 grid) const {
    return {gameArea.x + grid.x * gridSize, gameArea.z + grid.y * gridSize};
}

// --- seeding ---

std::int32_t CollectibleManager::MapValueAt(Vec3 p) const {
    if (mapValueAt) return mapValueAt(p);
    LevelManager* level = GM::Find<LevelManager>();
    return level ? level->InObstacle(p) : Obstacle::Normal;
}

std::int32_t CollectibleManager::MineralLevelAt(Vec3 p) const {
    if (mineralLevelAt) return mineralLevelAt(p);
    LevelManager* level = GM::Find<LevelManager>();
    return level ? level->GetMineralLevel(p) : 0;
}

Vec2 CollectibleManager::DrawSeed() {
    const Vec2 a = Random::insideUnitCircle();
    const Vec2 b = Random::insideUnitCircle();
    // The first point may fall anywhere in the disc, while the second is pushed out to its rim, so
    // the seed lies up to 2000 from the origin.
    const Vec2 s = a * 1000.f + b.Normalized() * 1000.f;
    return {QuorMath::RoundToPixel(s.x), QuorMath::RoundToPixel(s.y)};
}

// Blends two noise samples at frequencies a and b, adds the depth curve's term and multiplies. The
// result becomes the record's value if it reaches 0.8, or in any case for a fill. For example,
// noise 0.6 with a term of 0.1 and a multiplier of 1.2 gives 0.84 and passes; with a multiplier of
// 1 it gives 0.7 and is dropped.
void CollectibleManager::ComputeCollectibleCell(Vec2 s, float x, float y, float a, float b,
                                                CollectibleType t, bool fill,
                                                const AnimationCurve* depthCurve, float multiplier,
                                                std::int32_t level) {
    // 0 at the top edge of the level, 1 at the bottom.
    const float depth = (gameArea.w - y) / (gameArea.w - gameArea.z);
    const float term = depthCurve ? depthCurve->Evaluate(depth) : 0.f;
    // The noise lies in [0, 1]: a threshold step that cannot pass even at 1 skips the noise
    // (the loose water of a player without the water skills, most of all).
    if (!fill && multiplier >= 0.f && (1.f + term) * multiplier < 0.8f) return;
    // The seed merely shifts the noise, so calls with equal a and b read the same pattern: loose
    // water follows the same shapes as the water pockets.
    const float u = s.x + y;
    const float v = s.y + x;
    // The weights add up to 1, so the blend stays in the range of a single sample. The early
    // return above depends on that.
    const float raw = Noise::Perlin(u * a, v * a) / 3.f + 2.f * Noise::Perlin(u * b, v * b) / 3.f;
    const float sample = (raw + term) * multiplier;
    // A fill can keep a value below 0.55. Such a droplet has level 0, so its cell is occupied but
    // shows nothing.
    if (sample < 0.8f && !fill) return;
    // The cell whose lower-left corner is the scanned point. The point lies on the cell's corner,
    // where float rounding could send it to the neighbouring cell and leave a hole in a pocket,
    // so the cell is found from the point half a cell inside it.
    const GridPos cell{GridX(x + 0.5f * gridSize), GridY(y + 0.5f * gridSize)};
    // An occupied cell is rewritten, so of several steps that pass at one point the last one
    // stays.
    collectibleMap.Set(cell, CollectibleData(sample, t, level));
}

void CollectibleManager::SeedMap(Vec2 s) {
    const float g = gridSize;
    const float left = gameArea.x, right = gameArea.y;
    const float bottom = gameArea.z, top = gameArea.w;
    objPoolSize = {static_cast<std::int32_t>(poolSize.x),
                   static_cast<std::int32_t>((top - bottom) / g)};
    // Collect animations work on records of the old map through pointers, so they must end before
    // the assignment below frees those records.
    StopAnimations();
    collectibleMap = CollectibleGrid(objPoolSize.x, objPoolSize.y);
    mapSize = {collectibleMap.columns(), collectibleMap.rows()};
    // With a cell size of 0 the scan would stay on one point for ever and never reach an edge.
    if (g <= 0.f) return;

    PlayerRecord* player = GM::Player();
    auto level = [&](SkillId key) {
        return player ? static_cast<float>(player->GetUpgrade(key)) : 0.f;
    };
    // Without either skill this is 0 and the loose water step returns early. With waterSpawn at 2
    // alone it is 0.6, so noise plus depth term must reach about 1.33, which needs a depth term of
    // at least a third.
    const float waterMul = 0.3f * level("waterSpawn") + 0.05f * level("mineralWaterSpawn");
    // At the base of 0.8 a mineral appears where noise plus depth term reaches 1; each skill level
    // lowers that bar.
    const float mineralMul =
        0.8f + 0.1f * level("mineralSpawn") + 0.05f * level("mineralWaterSpawn");
    const bool saphires = player && player->Skill("mineralWater");
    const float saphireMul = 1.f + 0.01f * level("mineralWater");
    const float fungusMul = 1.f + 0.1f * level("fungusSpread");
    // Minerals outside gold share the curve of the first tier. With no tiers the null curve adds
    // nothing for depth.
    const AnimationCurve* baseMineral = mineralBiases.empty() ? nullptr : mineralBiases.front();
    using T = CollectibleType;

    // Rows top to bottom, each left to right. The points are counted from the level's corner
    // rather than stepped, so a deep level's rows do not drift off the grid.
    for (int i = 1;; ++i) {
        // Counting starts at 1 because a point is the lower-left corner of its cell: the top row's
        // corners lie one cell below the top edge.
        const float y = top - static_cast<float>(i) * g;
        // Written as a negation so that a NaN bound ends the loop too, as in the column loop
        // below.
        if (!(y > bottom)) break;
        for (int k = 0;; ++k) {
            const float x = left + static_cast<float>(k) * g;
            if (!(x < right)) break;
            const Vec3 p{x, y, 0.f};
            const std::int32_t v = MapValueAt(p);
            switch (v) {
                case Obstacle::Dirt:
                    // This continues the column loop, not just the switch, so the loose steps
                    // after the switch are skipped as well.
                    continue;  // hard dirt holds nothing
                case Obstacle::Oil:
                    ComputeCollectibleCell(s, x, y, 3, 5, T::Oil, true, waterBias, 1.2f, 0);
                    break;
                case Obstacle::Poison:
                    ComputeCollectibleCell(s, x, y, 3, 5, T::Poison, true, waterBias, 1.2f, 0);
                    break;
                case Obstacle::Water:
                    ComputeCollectibleCell(s, x, y, 3, 5, T::Water, true, waterBias, 1.f, 0);
                    break;
                case Obstacle::Gold: {
                    const std::int32_t soil = MineralLevelAt(p);
                    // Higher tiers run later and replace lower ones in the same cell. The third
                    // tier (j = 2) on soil of level 2 uses frequencies 7 and 12 and makes a
                    // mineral of level 5.
                    for (std::size_t j = 0; j < mineralBiases.size(); ++j) {
                        const float jf = static_cast<float>(j);
                        ComputeCollectibleCell(s, x, y, 9.f - jf, 10.f + jf, T::Mineral, false,
                                               mineralBiases[j], 1.2f,
                                               soil + static_cast<std::int32_t>(j) + 1);
                    }
                    break;
                }
                default:
                    break;
            }
            // From here the steps apply to every point except hard dirt, pockets included. Their
            // order sets the priority, as a later pass rewrites the cell: fungus over sapphire,
            // sapphire over mineral, mineral over loose water, and all of them over what the
            // switch placed.
            ComputeCollectibleCell(s, x, y, 3, 5, T::Water, false, waterBias, waterMul, 0);
            ComputeCollectibleCell(s, x, y, 9, 10, T::Mineral, false, baseMineral, mineralMul, 1);
            if (saphires)
                ComputeCollectibleCell(s, x, y, 4, 15, T::Saphire, false, myceliumBias, saphireMul,
                                       1);
            ComputeCollectibleCell(s, x, y, 8, 10, T::Mycelium, false, myceliumBias, fungusMul, 1);
        }
    }
}

void CollectibleManager::Generate() {
    StartRoutine(routine, GenerateRoutine());
}

Routine CollectibleManager::GenerateRoutine() {
    // Holds Update back, which could otherwise deal out a half-built pool during the frames this
    // routine waits.
    spawning = true;
    // The shown objects let go of the old records before the map that holds them goes.
    for (Collectible* c : collectibleObjects)
        if (c) c->Init(nullptr);
    // The window lists hold record pointers too, and several frames may pass before RefreshObjects
    // fills them again.
    allCurrentCollectibles.clear();
    allCurrentCollectiblesPositions.clear();
    closestMineral = {};
    // The whole scan runs here without a pause; the waits come later, while the objects are made.
    SeedMap(DrawSeed());

    for (Collectible* c : collectibleObjects)
        if (c) Destroy(c->gameObject());
    // Emptied before the first wait, so no other code finds pointers to destroyed objects in the
    // list.
    collectibleObjects.clear();
    // Without a template the pool stays empty, but the map is seeded and RefreshObjects still
    // fills the window lists.
    if (waterTemplate) {
        for (std::int32_t i = 0; i < objectNumber; ++i) {
            GameObject* obj = Instantiate(*waterTemplate, gameObject());
            obj->SetName("Collectible " + std::to_string(i));
            Collectible* c = obj->GetComponent<Collectible>();
            if (c) {
                c->Init(nullptr);
                collectibleObjects.push_back(c);
            }
            // Spreads the creation over frames, waiting after objects 0, 20, 40 and so on: a pool
            // of 60 waits three times.
            if (i % 20 == 0) co_await NextFrame();
        }
    }
    // Read after the waits, so the first deal and the distance Update measures both start from
    // where the camera is now.
    lastPos = CollectibleCameraPosition();
    RefreshObjects(lastPos);
    spawning = false;
}

// --- showing ---

void CollectibleManager::RefreshObjects(Vec3 position) {
    closestMineral = {};
    // A squared distance: a mineral about 31.6 units or more from the tip never counts as the
    // closest.
    float best = 1000.f;
    allCurrentCollectibles.clear();
    allCurrentCollectiblesPositions.clear();
    std::size_t i = 0;
    RootController* root = RootServices::MainRoot();
    const Vec3 tip = root ? root->tipPosition : Vec3{};

    // Near an edge the centre stays inside the map while the window reaches past it; the cells
    // beyond give no record and are skipped.
    const std::int32_t cx = GridX(position.x), cy = GridY(position.y);
    const auto w = static_cast<std::int32_t>(poolSize.x);
    const auto h = static_cast<std::int32_t>(poolSize.y);
    for (std::int32_t j = 0; static_cast<float>(j) < poolSize.y; ++j) {
        for (std::int32_t k = 0; static_cast<float>(k) < poolSize.x; ++k) {
            // A window 10 cells wide runs from cx - 5 to cx + 4, and rows run from the bottom up.
            const GridPos cell{cx - w / 2 + k, cy - h / 2 + j};
            CollectibleData* d = GetDataAtGridPos(cell);
            if (!d) continue;
            const Vec2 p2 = GridToWorld(cell);
            const Vec3 p{p2.x, p2.y, 0.f};
            allCurrentCollectibles.push_back(d);
            allCurrentCollectiblesPositions.push_back(p);
            // Goes on instead of stopping, so the window lists stay complete when the pool runs
            // out. The mineral test comes after this line, which limits closestMineral to minerals
            // that are shown.
            if (i >= collectibleObjects.size()) continue;
            if (root && d->type == CollectibleType::Mineral) {
                const float dx = tip.x - p.x, dy = tip.y - p.y, dz = tip.z - p.z;
                const float dist = dx * dx + dy * dy + dz * dz;
                if (dist < best) {
                    closestMineral = p;
                    best = dist;
                }
            }
            Collectible* c = collectibleObjects[i];
            c->transform().SetPosition(p);
            c->Init(d);
            ++i;
        }
    }
    // Objects left over would otherwise go on showing the records of the previous window.
    for (; i < collectibleObjects.size(); ++i) collectibleObjects[i]->Init(nullptr);
}

void CollectibleManager::Update() {
    if (spawning) return;
    const Vec3 cam = CollectibleCameraPosition();
    // lastPos changes only on a deal, so slow movement adds up until it counts. A record written
    // into an empty cell meanwhile is not shown until the next deal.
    if ((cam - lastPos).Length() >= 0.05f) {
        RefreshObjects(cam);
        lastPos = cam;
    }
}

void CollectibleManager::StopAnimations() {
    for (RoutineHandle& h : animations_) h.Stop();
    animations_.clear();
}

namespace {

// What a scripted run's state dump tells of the field (the run's counters are the player's).
JsonValue FieldSection() {
    const CollectibleManager* f = GM::Find<CollectibleManager>();
    if (!f) return {};
    JsonValue o = JsonValue::MakeObject();
    o.Set("spawning", f->spawning);
    o.Set("columns", f->mapSize.x);
    o.Set("rows", f->mapSize.y);
    o.Set("records", static_cast<std::int32_t>(f->collectibleMap.Count()));
    std::int32_t shown = 0, collecting = 0;
    // Can be lower than inWindow, which also counts records that found no free object.
    for (const Collectible* c : f->collectibleObjects) shown += c && c->data ? 1 : 0;
    for (const CollectibleData* d : f->allCurrentCollectibles) collecting += d->collecting ? 1 : 0;
    o.Set("inWindow", static_cast<std::int32_t>(f->allCurrentCollectibles.size()));
    o.Set("shown", shown);
    o.Set("collecting", collecting);
    JsonValue m = JsonValue::MakeArray();
    m.Push(f->closestMineral.x);
    m.Push(f->closestMineral.y);
    o.Set("closestMineral", std::move(m));
    return o;
}

// Built during static initialisation, before a manager need exist, which is why FieldSection looks
// the manager up on each call and returns an empty value without one.
StateSection fieldSection{"level.collectibles", FieldSection};

}  // namespace

void CollectibleManager::OnDestroy() {
    // The animations must not outlive the map, whose records are freed with this component. The
    // pooled objects were created under this manager's own object, so just the pointers are
    // dropped here.
    StopAnimations();
    collectibleObjects.clear();
}

}  // namespace pk

#include "game/scene/RootScenarioScene.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

namespace {

constexpr float kCaveSpacing = 1.1f;

// The hollow of a cave sprite: the box of its ink-dark inside, from the sprite's pivot, cut to
// its middle part (the hollow is rounded; the box's corners are rim).
struct Hollow {
    Vec2 min, max;
};
Hollow HollowOf(const Sprite& s) {
    int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
    if (s.sheet)
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const std::uint8_t* p = s.sheet->At(s.x + x, s.y + y);
                // Ink (the palette's darkest, #1b1420), fully drawn.
                if (p[3] == 255 && p[0] < 40 && p[1] < 32 && p[2] < 44 && p[2] > p[1]) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
    if (x1 < x0) return {};
    const float ppu = s.pixelsPerUnit;
    // Sheet rows run down; scene y runs up from the sprite's pivot.
    Vec2 lo{x0 / ppu - s.pivot.x * s.width / ppu,
            (s.height - 1 - y1) / ppu - s.pivot.y * s.height / ppu};
    Vec2 hi{(x1 + 1) / ppu - s.pivot.x * s.width / ppu,
            (s.height - y0) / ppu - s.pivot.y * s.height / ppu};
    const Vec2 mid = (lo + hi) * 0.5f, half = (hi - lo) * (0.5f * 0.7f);
    return {mid - half, mid + half};
}

// The scenario's band of air becomes a row of caves across the field, of three sizes, each
// hollow the air it is drawn as (the band itself would let the root fall through the soil
// between the caves).
void PlaceCaves(Scene& scene, GameObject* parent, LevelManager& level) {
    struct Look {
        const Sprite* sprite;
        Hollow hollow;
        float lift;
    };
    std::vector<Look> looks;
    const char* names[] = {"cave_l", "cave_m", "cave_l", "cave_s", "cave_m"};
    const float lifts[] = {0.f, 0.05f, -0.03f, 0.08f, -0.04f};
    for (int i = 0; i < 5; ++i)
        if (const Sprite* s = Assets::Sprite(names[i]))
            looks.push_back({s, HollowOf(*s), lifts[i]});
    if (looks.empty()) return;
    LevelSlice* slice = level.levelSlices.empty() ? nullptr : level.levelSlices.front().get();
    ObstacleManager* soil = slice ? slice->obstacleManager : nullptr;
    if (!soil) return;
    // The band of air goes: the caves' hollows take its place.
    for (Obstacle* o : slice->gameObject()->GetComponentsInChildren<Obstacle>(true))
        if (o->value == Obstacle::Air) Destroy(o->gameObject());
    soil->collisionMap = IntGrid(soil->GridWidth(), soil->GridHeight());
    const float y = 0.5f * (kRootScenarioCaveBottom + kRootScenarioCaveTop);
    // Between the caves straight under the avatar, so the first hold goes down through soil.
    const int n = static_cast<int>(kRootScenarioFieldHalfWidth / kCaveSpacing) - 1;
    for (int k = -n; k < n; ++k) {
        const Look& look = looks[static_cast<std::size_t>(k + n) % looks.size()];
        const Vec2 at{(static_cast<float>(k) + 0.5f) * kCaveSpacing, y + look.lift};
        GameObject* o = scene.CreateObject("Cave", parent);
        o->transform().SetPosition({at.x, at.y, 0.f});
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = look.sprite;
        r->sortingOrder = -90;  // over the soil, under everything else
        if (look.hollow.max.x > look.hollow.min.x) {
            GameObject* air = scene.CreateObject("Hollow", slice->gameObject());
            const Vec2 mid = at + (look.hollow.min + look.hollow.max) * 0.5f;
            const Vec2 half = (look.hollow.max - look.hollow.min) * 0.5f;
            air->transform().SetPosition({mid.x, mid.y, 0.f});
            air->AddComponent<PolygonCollider>(std::vector<Vec2>{
                {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}});
            auto* o = air->AddComponent<Obstacle>();
            o->value = Obstacle::Air;
            o->size = std::max(half.x, half.y) + 0.01f;
            o->SetMapValues(true, *soil);
        }
    }
}

}  // namespace

RootScenario BuildDressedRootScenario(Scene& scene, const std::string& contentDir,
                                      const RootScenarioOptions& options, std::string& error,
                                      Backdrop* backdrop) {
    RootScenarioOptions plain = options;
    plain.plainBackdrop = false;
    RootScenario s = BuildRootScenario(scene, contentDir, plain, error);
    if (!s.root || !s.player) return s;
    Camera* cam = Camera::main();
    GM* gm = GM::I();
    if (!cam || !gm) return s;

    // The scenario's camera is its rig; the background layers follow it through the hub's camera
    // manager, as they follow the rig in the game.
    GameObject* rig = cam->gameObject();
    if (!GM::Cam()) {
        auto* cams = rig->AddComponent<CameraManager>();
        cams->cam = cam;
        cams->gameCam = cam;
        cams->pixelPerfects = {cam};
        gm->cameraManager = cams;
    }
    BackdropLayout layout;
    layout.left = -kRootScenarioFieldHalfWidth;
    layout.right = kRootScenarioFieldHalfWidth;
    layout.travel = kRootScenarioFieldHalfWidth;
    Backdrop b = BuildBackdrop(scene, *cam, *rig, layout);
    if (LevelManager* level = GM::Level()) PlaceCaves(scene, b.root, *level);
    if (s.player->avatar && s.player->currentTree)
        DressAvatar(*s.player->avatar->gameObject(), *s.player->currentTree);
    if (backdrop) *backdrop = b;
    return s;
}

}  // namespace pk

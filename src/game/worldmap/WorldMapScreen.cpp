#include "game/worldmap/WorldMapScreen.hpp"

#include <cmath>
#include <string>

#include "engine/assets/Assets.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentZone.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/ui/ScreenName.hpp"
#include "game/ui/SpriteAnimator.hpp"
#include "game/worldmap/LevelSelectSpot.hpp"
#include "game/worldmap/WorldMapButtons.hpp"
#include "game/worldmap/WorldMapScroller.hpp"
#include "game/worldmap/ZoneManager.hpp"
#include "game/worldmap/ZoneUI.hpp"

namespace pk {

namespace {

// Drawing orders: above the play field's overlays, below the hand hint and the transition. The
// spots' trees take ZoneManager::kFirstTreeOrder and up.
constexpr int kOrderSky = 410, kOrderHills = 412, kOrderMeadow = 415, kOrderPath = 420;
constexpr int kOrderSpot = 430, kOrderZoneName = 450, kOrderGrass = 540, kOrderArrow = 560;
constexpr int kOrderText = 600, kOrderButton = 610, kOrderNotice = 700;

// The path: spots this far apart, on a meadow whose far edge (the horizon) is at kHorizon.
constexpr float kSpotSpacing = 0.45f;
constexpr float kHorizon = 0.44f;
constexpr float kPathMiddle = -0.16f;
constexpr float kDotSpacing = 0.07f;
// Far layers move less than the meadow.
constexpr float kHillFactors[3] = {0.25f, 0.45f, 0.7f};
constexpr const char* kHills[3] = {"parallax_far", "parallax_mid", "parallax_near"};

GameObject* Child(GameObject* parent, const std::string& name, Vec3 at = {}) {
    GameObject* o = parent->scene().CreateObject(name, parent);
    o->transform().localPosition = at;
    return o;
}

SpriteRenderer* Picture(GameObject* o, const std::string& sprite, int order) {
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Assets::Sprite(sprite);
    r->sortingOrder = order;
    return r;
}

// A strip of a sprite repeated sideways, `width` units wide.
SpriteRenderer* Strip(GameObject* parent, const std::string& name, const std::string& sprite,
                      Vec3 at, float width, float height, int order) {
    SpriteRenderer* r = Picture(Child(parent, name, at), sprite, order);
    if (r->sprite) r->size = {width, height > 0.f ? height : r->sprite->worldSize().y};
    r->tiled = true;
    return r;
}

TextRenderer* Label(GameObject* parent, const std::string& name, Vec3 at, bool big, int order) {
    auto* t = Child(parent, name, at)->AddComponent<TextRenderer>();
    t->font = Assets::Font(big ? "default_outlined_2x" : "default_outlined");
    t->sortingOrder = order;
    return t;
}

void BoxCollider(GameObject* o, Vec2 size) {
    const float w = size.x / 2.f, h = size.y / 2.f;
    o->AddComponent<PolygonCollider>(std::vector<Vec2>{{-w, -h}, {-w, h}, {w, h}, {w, -h}});
}

template <class Button>
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 size,
                   int order) {
    GameObject* o = Child(parent, name);
    SpriteRenderer* r = Picture(o, "ui_button_normal", order);
    r->size = size;
    r->sliced = true;
    BoxCollider(o, size);
    Label(o, "Label", {0.f, 0.01f, 0.f}, true, order + 1)->SetText(text);
    return o->AddComponent<Button>();
}

// Keeps the map's interface on the screen's lower edge whatever its shape: the play button and
// the level's words under the path in portrait and in landscape.
class WorldMapLayout : public Component {
  public:
    Ref<GameObject> playButton, title, difficulty, notice;

    void Place() {
        const CameraManager* cams = GM::Cam();
        const Vec2Int res = cams ? cams->referenceResolution() : Vec2Int{270, 480};
        const float bottom = -static_cast<float>(res.y) / QuorMath::PixelsPerUnit / 2.f;
        auto at = [](const Ref<GameObject>& o, Vec3 p) {
            if (o) o->transform().localPosition = QuorMath::RoundVectorToPixel(p);
        };
        const bool wide = cams && cams->currentlyHorizontalRatio;
        // Each line clears the next by a few pixels, rims included: the difficulty word's big
        // rim and descender reach 12 pixels above and 10 below its centre, the title's 6 and 3.
        at(playButton, {0.f, bottom + (wide ? 0.2f : 0.42f), 0.f});
        at(difficulty, {0.f, bottom + (wide ? 0.48f : 0.8f), 0.f});
        at(title, {0.f, bottom + (wide ? 0.66f : 0.98f), 0.f});
        at(notice, {0.f, wide ? -0.1f : -0.3f, 0.f});
    }

  protected:
    void Awake() override { Place(); }
    void LateUpdate() override { Place(); }
};

LevelSelectSpot* MakeSpot(GameObject* path, int i, Vec3 at) {
    GameObject* o = Child(path, "Spot" + std::to_string(i), at);
    Picture(Child(o, "Ground"), "map_spot", kOrderSpot);
    auto* spot = o->AddComponent<LevelSelectSpot>();
    // The shadow is made before the tree, so at the tree's own order it draws under it.
    GameObject* shadow = Child(o, "Shadow", {0.02f, 0.f, 0.f});
    shadow->transform().localScale = {1.f, -0.35f, 1.f};
    spot->shadowRend = Picture(shadow, "", ZoneManager::kFirstTreeOrder);
    spot->shadowRend->color = {0.106f, 0.078f, 0.125f, 0.4f};
    spot->treeRend = Picture(Child(o, "Tree"), "", ZoneManager::kFirstTreeOrder);
    spot->slotRend = Picture(Child(o, "Slot", {0.f, 0.08f, 0.f}), "", kOrderSpot + 1);
    spot->slotRend->SetEnabled(false);
    for (int d = 0; d < 3; ++d)
        spot->slotSprites.push_back(Assets::Sprite("map_slot_" + std::to_string(d)));
    GameObject* grass = Child(o, "Grass", {0.f, -0.02f, 0.f});
    Picture(grass, "", kOrderGrass);
    spot->grassRend = grass->AddComponent<SpriteAnimator>();
    if (const auto* frames = Assets::Animation("map_grass"))
        for (const Sprite* s : *frames) spot->grassSprites.push_back(s);
    spot->Hide();
    return spot;
}

}  // namespace

std::vector<Vec3> WorldMapSpotPositions(int count) {
    std::vector<Vec3> out;
    const float half = WorldMapBound(count);
    for (int i = 0; i < count; ++i) {
        const float x = -half + kSpotSpacing * static_cast<float>(i);
        // The path winds up and down across the meadow.
        const float y = kPathMiddle + 0.28f * std::sin(static_cast<float>(i) * 1.15f) +
                        0.1f * std::sin(static_cast<float>(i) * 0.37f + 1.f);
        out.push_back(QuorMath::RoundVectorToPixel({x, y, 0.f}));
    }
    return out;
}

float WorldMapBound(int count) {
    return count > 1 ? kSpotSpacing * static_cast<float>(count - 1) / 2.f : 0.f;
}

ZoneUI* BuildWorldMap(GM& gm, GameObject& uiRoot, ZoneManager& zone) {
    int slots = 0;
    for (const ZoneDefinition* z : zone.zoneScriptables)
        if (z) slots += z->levelCount;
    const float bound = WorldMapBound(slots);
    const float wide = 2.f * bound + 8.f;  // the widest view at either end, with room to spare

    GameObject* root = Child(&uiRoot, "WorldMap");
    root->AddComponent<ScreenName>()->Set("WorldMap");
    auto* map = root->AddComponent<ZoneUI>();

    GameObject* zoneMap = Child(root, "ZoneMap");
    map->zoneMap = zoneMap;
    // The sky stands still, its clouds and the hills drift slower than the meadow.
    Strip(zoneMap, "Sky", "sky", {0.f, -2.4f, 0.f}, wide, 0.f, kOrderSky);
    GameObject* clouds = Child(zoneMap, "Clouds");
    for (int k = 0; k < 9; ++k) {
        const float x = -4.f + static_cast<float>(k) * 1.05f;
        const float y = 0.9f + 0.35f * static_cast<float>((k * 5) % 4);
        Picture(Child(clouds, "Cloud", QuorMath::RoundVectorToPixel({x, y, 0.f})),
                "cloud_" + std::to_string(k % 3), kOrderSky + 1);
    }
    auto* scrollerObj = Child(root, "Scroller");
    auto* scroller = scrollerObj->AddComponent<WorldMapScroller>();
    BoxCollider(scrollerObj, {12.f, 6.f});
    scroller->paralax.emplace_back(clouds);
    scroller->paralaxMultiples.push_back(0.1f);
    for (int i = 0; i < 3; ++i) {
        GameObject* layer = Child(zoneMap, kHills[i]);
        Strip(layer, "Hills", kHills[i], {0.f, kHorizon - 0.04f * static_cast<float>(i), 0.f}, wide,
              0.f, kOrderHills + i);
        scroller->paralax.emplace_back(layer);
        scroller->paralaxMultiples.push_back(kHillFactors[i]);
    }
    GameObject* path = Child(zoneMap, "Path");
    scroller->container = path;
    scroller->paralax.emplace_back(path);
    scroller->paralaxMultiples.push_back(1.f);
    scroller->bound = bound;
    scroller->mult = 1.f;
    scroller->speed = 6.f;
    map->worldMapScroller = scroller;
    // The meadow is a whole number of its tiles, its corner on a whole pixel, so that no seam
    // opens between two copies.
    const float tile = 0.32f;
    const float meadowTop = kHorizon - 0.02f;
    const float meadowHeight = tile * std::ceil((meadowTop + 2.6f) / tile);
    const float meadowWidth = 2.f * tile * std::ceil(wide / (2.f * tile));
    const float meadowBottom = meadowTop - meadowHeight;
    SpriteRenderer* meadow = Picture(Child(path, "Meadow"), "map_meadow", kOrderMeadow);
    meadow->tiled = true;
    meadow->size = {meadowWidth, meadowHeight};
    meadow->transform().localPosition =
        QuorMath::RoundVectorToPixel({0.f, meadowBottom + meadowHeight / 2.f, 0.f});

    // Tufts of grass strewn over the meadow, the same every time.
    for (int k = 0; k < static_cast<int>(wide * 6.f); ++k) {
        const auto h = static_cast<std::uint32_t>(k) * 2654435761u;
        const float x = -wide / 2.f + wide * static_cast<float>(h % 1000u) / 1000.f;
        const float y =
            meadowBottom + 0.1f +
            (meadowTop - meadowBottom - 0.2f) * static_cast<float>((h >> 10) % 1000u) / 1000.f;
        Picture(Child(path, "Tuft", QuorMath::RoundVectorToPixel({x, y, 0.f})),
                "grass_tuft_" + std::to_string((h >> 20) % 3u), kOrderMeadow + 1);
    }

    // The spots, the pebbles between them, and each zone's name under its first spot.
    const std::vector<Vec3> at = WorldMapSpotPositions(slots);
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        const Vec3 a = at[i], b = at[i + 1];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        const int dots = static_cast<int>(len / kDotSpacing);
        for (int d = 1; d < dots; ++d) {
            const float t = static_cast<float>(d) / static_cast<float>(dots);
            Picture(Child(path, "Pebble",
                          QuorMath::RoundVectorToPixel(
                              {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.f})),
                    "map_path_dot", kOrderPath);
        }
    }
    for (int i = 0; i < slots; ++i) zone.levelSelectSpots.emplace_back(MakeSpot(path, i, at[i]));
    int first = 0;
    for (const ZoneDefinition* z : zone.zoneScriptables) {
        if (!z || z->levelCount <= 0 || first >= slots) continue;
        const Vec3 p = at[static_cast<std::size_t>(first)];
        TextRenderer* name =
            Label(path, "ZoneName", {p.x, p.y - 0.14f, 0.f}, false, kOrderZoneName);
        std::string upper = z->name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        name->SetText(upper);
        first += z->levelCount;
    }
    GameObject* arrow = Child(path, "SelectionArrow");
    Picture(arrow, "map_arrow", kOrderArrow);
    map->selectionArrow = arrow;
    map->selectionOffset = {0.f, 0.22f, 0.f};

    // The interface: the level's title and difficulty, the play button.
    GameObject* ui = Child(root, "MapUI");
    map->ui = ui;
    map->levelTitleText = Label(ui, "LevelTitle", {}, false, kOrderText);
    map->levelDifficultyText = Label(ui, "Difficulty", {}, true, kOrderText);
    map->levelDescriptionText = Label(ui, "Description", {0.f, -5.f, 0.f}, false, kOrderText);
    auto* play =
        MakeButton<LevelSelectButton>(ui, "LevelSelectButton", "PLAY", {0.9f, 0.3f}, kOrderButton);
    // The scroller sits under the interface so a drag anywhere but on the button moves the map.
    scrollerObj->SetParent(ui);

    // The notice for a saved world that no longer fits.
    GameObject* notice = Child(root, "WorldNotice");
    SpriteRenderer* panel = Picture(notice, "ui_panel", kOrderNotice);
    panel->size = {2.5f, 1.9f};
    panel->sliced = true;
    BoxCollider(notice, {12.f, 6.f});  // nothing under it takes the pointer
    map->noticeText = Label(notice, "Text", {0.f, 0.2f, 0.f}, false, kOrderNotice + 1);
    map->noticeText->maxWidth = 2.3f;
    auto* accept = MakeButton<NewWorldButton>(notice, "NewWorldButton", "NEW MAP", {1.1f, 0.3f},
                                              kOrderNotice + 2);
    accept->transform().localPosition = {0.f, -0.7f, 0.f};
    notice->SetActive(false);
    map->notice = notice;

    auto* layout = root->AddComponent<WorldMapLayout>();
    layout->playButton = play->gameObject();
    layout->title = map->levelTitleText->gameObject();
    layout->difficulty = map->levelDifficultyText->gameObject();
    layout->notice = notice;
    layout->Place();

    // The level the spawner builds: the current slot, or past the last one the level drawn for
    // it.
    if (LevelManager* level = GM::Find<LevelManager>(); level && level->spawner) {
        Ref<ZoneManager> z(&zone);
        Ref<LevelManager> l(level);
        level->spawner->levelRecord = [z, l]() -> const LevelData* {
            return z && l ? z->PlayedLevel(l->currentLevel) : nullptr;
        };
    }

    gm.Provide<ZoneUI>(map);
    gm.Provide<WorldMapEntry>(map);
    gm.Provide<LevelSlots>(&zone);
    ui->SetActive(false);
    zoneMap->SetActive(false);
    return map;
}

}  // namespace pk

#include "game/run/RunScreens.hpp"

#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"
#include "game/run/Counters.hpp"
#include "game/run/GameplayUI.hpp"
#include "game/run/LevelEnd.hpp"
#include "game/run/LevelEndButtons.hpp"
#include "game/run/LevelSaveConnection.hpp"
#include "game/run/LevelStart.hpp"
#include "game/run/ObjectiveBonusUI.hpp"
#include "game/run/ObjectiveUI.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/ui/ScreenName.hpp"

namespace pk {

namespace {

// Drawing order of the screens: the veil over the play field, then panels, then their text.
constexpr int kOrderFog = 200;
constexpr int kOrderPanel = 300;
constexpr int kOrderText = 310;

// Pins an object to a point of the screen given as fractions from the top left, plus a pixel
// offset, for each orientation. The object's parent is the interface root, which rides with the
// screen camera, so the point is in units from the screen's centre.
class ScreenAnchor : public Component {
  public:
    Vec2 portrait{0.5f, 0.5f};
    Vec2 landscape{0.5f, 0.5f};
    Vec2 portraitPixels;
    Vec2 landscapePixels;

    void Place() {
        CameraManager* cams = GM::Cam();
        const bool wide = cams && cams->currentlyHorizontalRatio;
        const Vec2Int res = cams ? cams->referenceResolution() : Vec2Int{270, 480};
        const Vec2 f = wide ? landscape : portrait;
        const Vec2 px = wide ? landscapePixels : portraitPixels;
        const float w = static_cast<float>(res.x) / QuorMath::PixelsPerUnit;
        const float h = static_cast<float>(res.y) / QuorMath::PixelsPerUnit;
        Vec3 p{(f.x - 0.5f) * w + px.x / QuorMath::PixelsPerUnit,
               (0.5f - f.y) * h + px.y / QuorMath::PixelsPerUnit, transform().localPosition.z};
        transform().localPosition = QuorMath::RoundVectorToPixel(p);
    }

  protected:
    void Awake() override { Place(); }
    void LateUpdate() override { Place(); }
};

// Keeps an object, in its own parent's frame, on a point of another object (the star target of
// the level end sits on the seed-star counter, which is anchored on its own).
class StickTo : public Component {
  public:
    Ref<GameObject> target;
    Vec3 offset;

  protected:
    void LateUpdate() override {
        if (!target) return;
        Vec3 world = target->transform().TransformPoint(offset);
        Transform* parent = transform().parent();
        transform().localPosition = parent ? parent->InverseTransformPoint(world) : world;
    }
};

GameObject* Child(GameObject* parent, const std::string& name, Vec3 at = {}) {
    GameObject* o = parent->scene().CreateObject(name, parent);
    o->transform().localPosition = at;
    return o;
}

ScreenAnchor* Anchor(GameObject* o, Vec2 portrait, Vec2 landscape, Vec2 portraitPixels = {},
                     Vec2 landscapePixels = {}) {
    auto* a = o->AddComponent<ScreenAnchor>();
    a->portrait = portrait;
    a->landscape = landscape;
    a->portraitPixels = portraitPixels;
    a->landscapePixels = landscapePixels;
    a->Place();
    return a;
}

TextRenderer* Text(GameObject* parent, const std::string& name, Vec3 at, bool big,
                   TextAlignment align = TextAlignment::Center, const std::string& text = "") {
    GameObject* o = Child(parent, name, at);
    auto* t = o->AddComponent<TextRenderer>();
    t->text = text;
    t->alignment = align;
    t->font = Assets::Font(big ? "default_outlined_2x" : "default_outlined");
    t->sortingOrder = kOrderText;
    return t;
}

SpriteRenderer* Sprite(GameObject* o, const std::string& name, int order, Vec2 size = {}) {
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Assets::Sprite(name);
    r->sortingOrder = order;
    if (size.x > 0.f) {
        r->size = size;
        r->sliced = true;
    }
    return r;
}

// A pressable panel with a label; the control class is the button's action.
template <class Button>
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 size,
                   bool bigLabel = true) {
    GameObject* o = Child(parent, name);
    Sprite(o, "ui_button_normal", kOrderPanel + 5, size);
    o->AddComponent<PolygonCollider>(std::vector<Vec2>{{-size.x / 2, -size.y / 2},
                                                       {-size.x / 2, size.y / 2},
                                                       {size.x / 2, size.y / 2},
                                                       {size.x / 2, -size.y / 2}});
    Text(o, "Label", Vec3{0.f, 0.01f, 0.f}, bigLabel, TextAlignment::Center, label)->sortingOrder =
        kOrderText + 5;
    return o->AddComponent<Button>();
}

// Quieter words: greys of the art palette, opaque, so the outlined font's dark rim stays whole
// over the pale sky (a see-through colour fades the rim with the letters, and the rims of
// neighbouring letters, laid over each other, darken where they meet).
const Color kDimText{0x7f / 255.f, 0x7d / 255.f, 0x8a / 255.f, 1.f};   // grey-3: leading zeros
const Color kSoftText{0xd0 / 255.f, 0xcf / 255.f, 0xd4 / 255.f, 1.f};  // grey-5: second lines

// ---- The in-run display: score, stars and the next threshold, points, combo, depth.

GameplayUI* BuildGameplayUI(GM& gm, GameObject* root) {
    GameObject* hud = Child(root, "GameplayUI");
    auto* ui = hud->AddComponent<GameplayUI>();
    ui->on = Assets::Sprite("ui_star_on");
    ui->off = Assets::Sprite("ui_star_off");

    GameObject* score = Child(hud, "ScoreCounter");
    Anchor(score, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, -17.f}, {0.f, -16.f});
    auto* sc = score->AddComponent<ScoreCounter>();
    sc->offColor = kDimText;
    sc->greenColor = gm.green;
    sc->text = Text(score, "Text", {}, true);

    GameObject* starRow = Child(hud, "Stars");
    Anchor(starRow, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, -42.f}, {0.f, -40.f});
    ui->starContainer = starRow;
    for (int i = 0; i < 6; ++i) {
        GameObject* s = Child(starRow, "Star" + std::to_string(i),
                              Vec3{0.16f * static_cast<float>(i) - 0.40f, 0.f, 0.f});
        ui->stars.push_back(Sprite(s, "ui_star_off", kOrderPanel));
    }
    GameObject* threshold = Child(hud, "LevelThreshold");
    Anchor(threshold, {0.5f, 0.f}, {0.5f, 0.f}, {56.f, -42.f}, {56.f, -40.f});
    ui->levelThresholdContainer = threshold;
    ui->levelThresholdText = Text(threshold, "Text", {}, false, TextAlignment::Left);

    GameObject* depth = Child(hud, "DepthCounter");
    Anchor(depth, {0.f, 0.f}, {0.f, 0.f}, {6.f, -8.f}, {8.f, -8.f});
    auto* dc = depth->AddComponent<DepthCounter>();
    dc->currentDepthText = Text(depth, "Depth", {}, false, TextAlignment::TopLeft);
    dc->rootMaxDepthText =
        Text(depth, "MaxDepth", Vec3{0.f, -0.11f, 0.f}, false, TextAlignment::TopLeft);
    dc->rootMaxDepthText->color = kSoftText;

    GameObject* coins = Child(hud, "CoinCounter");
    Anchor(coins, {1.f, 0.f}, {1.f, 0.f}, {-6.f, -8.f}, {-8.f, -8.f});
    auto* cc = coins->AddComponent<CoinCounter>();
    cc->offColor = kDimText;
    cc->counterText = Text(coins, "Text", {}, false, TextAlignment::TopRight);
    auto* combo =
        Child(coins, "ComboCounter", Vec3{0.f, -0.11f, 0.f})->AddComponent<ComboCounter>();
    combo->text = Text(combo->gameObject(), "Text", {}, false, TextAlignment::TopRight);

    hud->SetActive(false);
    return ui;
}

// ---- The level start panel: the veil, the plant button, the species block.

LevelStart* BuildLevelStart(GM& gm, GameObject* root) {
    (void)gm;
    GameObject* panel = Child(root, "LevelStart");
    auto* ls = panel->AddComponent<LevelStart>();

    // The veil lies over the soil, from the ground line down, not over the sky: the player sees
    // the surface and the seed, and the level only once the seed is thrown.
    GameObject* fog = panel->scene().CreateObject("LevelStartFog");
    fog->transform().localPosition = Vec3{0.f, -20.f, 0.f};
    ls->fog = Sprite(fog, "ui_fog_dark", kOrderFog, Vec2{12.f, 40.f});
    ls->fog->sliced = false;
    // Built dark: the first level start hides the soil until the throw. The throw fades it out
    // and nothing makes it dark again, so later level starts show the colour that fade left.
    ls->fog->color = Color{0.f, 0.f, 0.f, 1.f};
    ls->fog->SetEnabled(false);

    GameObject* elements = Child(panel, "UIElements");
    ls->uiElements = elements;
    elements->AddComponent<ScreenName>()->Set("LevelStart");
    auto* plant = MakeButton<PlantButton>(elements, "PlantButton", "PLANT", Vec2{1.f, 0.32f});
    Anchor(plant->gameObject(), {0.5f, 0.84f}, {0.5f, 0.92f});
    ls->plantButton = plant->gameObject();

    GameObject* info = Child(panel, "TreeInfo");
    Anchor(info, {0.5f, 0.3f}, {0.5f, 0.35f});
    ls->treeInfo = info;
    ls->treeName = Text(info, "Name", Vec3{0.f, 0.5f, 0.f}, true);
    ls->treeDescription = Text(info, "Description", Vec3{0.f, 0.32f, 0.f}, false);
    ls->treeDescription->maxWidth = 2.4f;
    ls->treeScores = Text(info, "Scores", Vec3{0.8f, 0.f, 0.f}, false, TextAlignment::Top);
    ls->treeIcon = Sprite(Child(info, "Icon"), "", kOrderPanel);

    panel->SetActive(false);
    return ls;
}

// ---- The level end: score, stars, praise, the seed-star counter, its buttons.

LevelEnd* BuildLevelEnd(GM& gm, GameObject* root) {
    GameObject* panel = Child(root, "LevelEnd");
    auto* le = panel->AddComponent<LevelEnd>();
    panel->AddComponent<ScreenName>()->Set("LevelEnd");
    const DataLibrary* lib = gm.library;
    if (lib) {
        le->successTexts = lib->successTexts;
        for (const ClipRef& c : lib->treeLevelSFXs)
            le->treeLevelSFXs.push_back(Audio::Clip(c.name));
        le->treeCurve = lib->Curve("treeCurve");
    }

    le->totalScoreText = Text(panel, "TotalScore", {}, true);
    Anchor(le->totalScoreText->gameObject(), {0.5f, 0.1f}, {0.5f, 0.09f});

    GameObject* starRow = Child(panel, "Stars");
    // Six icons at 0.16 apart from -0.32: the row is centred by shifting it half a step left.
    Anchor(starRow, {0.5f, 0.17f}, {0.5f, 0.19f}, {-8.f, 0.f}, {-8.f, 0.f});
    for (int i = 0; i < 6; ++i)
        le->stars.push_back(
            Sprite(Child(starRow, "Star" + std::to_string(i)), "ui_star_on", kOrderPanel + 10));

    GameObject* praise = Child(panel, "Praise");
    Anchor(praise, {0.5f, 0.24f}, {0.5f, 0.29f});
    le->successShadow = Text(praise, "Shadow", Vec3{0.01f, -0.01f, 0.f}, true);
    le->successShadow->font = Assets::Font("default_2x");
    le->successShadow->color = gm.black;
    le->successShadow->sortingOrder = kOrderText - 1;
    le->successText = Text(praise, "Text", {}, true);
    le->successText->color = gm.yellow;

    GameObject* counter = Child(panel, "SeedStarCounter");
    Anchor(counter, {0.9f, 0.2f}, {0.93f, 0.3f});
    Sprite(counter, "ui_seedstar_bkg", kOrderPanel);
    le->seedStarBkg = counter;
    GameObject* filler = Child(counter, "Filler", Vec3{0.f, -0.23f, 0.f});
    le->seedStarFiller = Sprite(filler, "ui_seedstar_filler", kOrderPanel + 1);
    le->seedStarFiller->size = Vec2{0.06f, 0.f};
    GameObject* target = Child(starRow, "StarTarget");
    auto* stick = target->AddComponent<StickTo>();
    stick->target = counter;
    stick->offset = Vec3{0.f, 0.19f, 0.f};
    le->starTarget = target;

    // The ceremony itself leads to the payout; these two stay folded away in the panel.
    GameObject* buttons = Child(panel, "Buttons");
    auto* next =
        MakeButton<LevelEndNextButton>(buttons, "LevelEndNextButton", "NEXT", {0.9f, 0.3f});
    Anchor(next->gameObject(), {0.7f, 0.9f}, {0.65f, 0.88f});
    auto* again =
        MakeButton<LevelEndRestartButton>(buttons, "LevelEndRestartButton", "AGAIN", {0.9f, 0.3f});
    Anchor(again->gameObject(), {0.3f, 0.9f}, {0.35f, 0.88f});
    buttons->SetActive(false);

    panel->SetActive(false);
    return le;
}

// ---- The payout: score, money, one line per bonus, OK.

void BuildBonusLine(GameObject& o) {
    auto* line = o.AddComponent<ObjectiveBonusUI>();
    line->bkg = Sprite(&o, "ui_panel_dark", kOrderPanel + 20, Vec2{2.3f, 0.4f});
    line->bkg->color = Color{1.f, 1.f, 1.f, 0.f};
    line->title = Text(&o, "Title", Vec3{-1.07f, 0.15f, 0.f}, false, TextAlignment::TopLeft);
    line->title->sortingOrder = kOrderText + 20;
    line->description =
        Text(&o, "Description", Vec3{-1.07f, 0.04f, 0.f}, false, TextAlignment::TopLeft);
    line->description->color = kSoftText;
    line->description->sortingOrder = kOrderText + 20;
    line->reward = Text(&o, "Reward", Vec3{1.07f, 0.f, 0.f}, true, TextAlignment::Right);
    line->reward->sortingOrder = kOrderText + 20;
}

const Template kBonusLine{"objective_bonus_line", BuildBonusLine};

// The background's glow: "_HoloStrength" pulls its colours toward a pale leaf green.
void HoloShader(const Material& m, std::span<Vertex> vertices) {
    const float s = m.GetFloat("_HoloStrength");
    const Color glow{0.76f, 0.88f, 0.48f, 1.f};
    for (Vertex& v : vertices) {
        v.color.r += (glow.r - v.color.r) * s;
        v.color.g += (glow.g - v.color.g) * s;
        v.color.b += (glow.b - v.color.b) * s;
    }
}

ObjectiveUI* BuildObjectiveUI(GM& gm, GameObject* root) {
    GameObject* panel = Child(root, "ObjectiveUI");
    auto* ou = panel->AddComponent<ObjectiveUI>();
    panel->AddComponent<ScreenName>()->Set("ObjectiveUI");
    ou->objectiveBonusUITemplate = &kBonusLine;
    ou->firstLinePos = Vec3{0.f, 1.05f, 10.f};
    ou->lineStep = Vec3{0.f, -0.41f, 0.f};
    ou->landscapeFirstLinePos = Vec3{-1.15f, 0.4f, 10.f};

    GameObject* bkg = Child(panel, "Background");
    ou->bkg = Sprite(bkg, "ui_fog_dark", kOrderPanel, Vec2{6.f, 6.f});
    ou->bkg->sliced = false;
    ou->bkg->color = Color{gm.black.r, gm.black.g, gm.black.b, 0.85f};
    ou->bkg->material.shader = HoloShader;

    GameObject* title = Child(panel, "Title");
    Anchor(title, {0.5f, 0.1f}, {0.5f, 0.1f});
    ou->titleBkg = Sprite(title, "ui_panel_dark", kOrderPanel + 10, Vec2{1.6f, 0.36f});
    ou->totalScore = Text(title, "TotalScore", Vec3{0.f, 0.01f, 0.f}, true);
    ou->totalScore->sortingOrder = kOrderText + 10;

    GameObject* money = Child(panel, "Money");
    Anchor(money, {0.5f, 0.2f}, {0.5f, 0.22f});
    ou->moneyCounter = Text(money, "MoneyCounter", {}, true);
    if (gm.library) ou->moneyCounter->color = gm.library->Color.money;

    auto* ok =
        MakeButton<ObjectiveNextButton>(panel, "ObjectiveNextButton", "OK", {0.7f, 0.2f}, false);
    Anchor(ok->gameObject(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 18.f}, {0.f, 14.f});
    ok->gameObject()->transform().localPosition.z = 0.f;
    ou->okButton = ok->gameObject();
    ok->gameObject()->SetActive(false);

    panel->SetActive(false);
    return ou;
}

}  // namespace

void BuildRunScreens(GM& gm, GameObject& uiRoot) {
    // The current level goes into every save from here on.
    gm.gameObject()->AddComponent<LevelSaveConnection>();
    LevelStart* start = BuildLevelStart(gm, &uiRoot);
    GameplayUI* hud = BuildGameplayUI(gm, &uiRoot);
    LevelEnd* end = BuildLevelEnd(gm, &uiRoot);
    ObjectiveUI* payout = BuildObjectiveUI(gm, &uiRoot);
    gm.Provide<LevelStart>(start);
    gm.Provide<GameplayUI>(hud);
    gm.Provide<LevelEnd>(end);
    gm.Provide<ObjectiveUI>(payout);

    // The run's lifecycle opens and closes these screens through its hooks.
    PlayerManager* player = GM::Find<PlayerManager>();
    if (!player) return;
    if (gm.library) player->trunkCurve = gm.library->Curve("trunkCurve");
    Ref<LevelStart> ls = start;
    Ref<GameplayUI> ui = hud;
    Ref<LevelEnd> le = end;
    player->hooks.levelStartFog = [ls](bool on) {
        if (ls && ls->fog) ls->fog->SetEnabled(on);
    };
    player->hooks.levelStartHide = [ls] {
        if (ls) ls->Hide();
    };
    player->hooks.showTreeInfo = [ls](const TreeData& data) {
        if (ls) ls->ShowTreeInfo(data);
    };
    player->hooks.gameplayUIHide = [ui] {
        if (ui) ui->gameObject()->SetActive(false);
    };
    player->hooks.levelEndInit = [le](Tree* tree) {
        if (le) le->Init(tree);
    };
}

}  // namespace pk

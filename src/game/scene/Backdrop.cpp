#include "game/scene/Backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/Assets.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/GM.hpp"
#include "game/core/Paralax.hpp"
#include "game/scene/SoilBackdrop.hpp"
#include "game/ui/SpriteAnimator.hpp"

namespace pk {

void BackdropCamera::Update() {
    if (rig) seen_ = rig->transform().position();
}

void BackdropCamera::LateUpdate() {
    if (!rig) return;
    const Vec3 now = rig->transform().position();
    const float z = transform().position().z;
    transform().SetPosition({seen_.x, now.y - seen_.y, z});
}

void DriftingCloud::Update() {
    Vec3& p = transform().localPosition;
    p.x -= speed * Time::deltaTime();
    if (p.x < -0.5f * span) p.x += span;
}

namespace {

// Drawing orders. The background camera has its own pass, so its orders only rank its layers.
constexpr int kOrderSky = -50, kOrderClouds = -45, kOrderFar = -40;
// In the world: the soil under everything; the ground strip over the roots (the main root comes
// out from under its dirt lip); the avatar over the grass.
constexpr int kOrderSoil = -100, kOrderGround = 110, kOrderTufts = 111, kOrderAvatar = 120;

// The ground strip's lower rows are solid dirt; the soil starts this far above its bottom edge,
// behind it, so no row of sky can show between the two.
constexpr float kSoilUnderLip = 0.03f;

// Soils from the surface down, in rows of background pictures (a slice's height each;
// a transition is one row, upper soil above, lower below). The rock runs on without end.
struct SoilStep {
    const char* bkg;
    const char* border;
    int tiles;
};
constexpr SoilStep kSoils[] = {
    {"soil_topsoil_bkg", "soil_topsoil_border", 1},
    {"soil_topsoil_loam_bkg", "soil_topsoil_loam_border", 1},
    {"soil_loam_bkg", "soil_loam_border", 2},
    {"soil_loam_clay_bkg", "soil_loam_clay_border", 1},
    {"soil_clay_bkg", "soil_clay_border", 2},
    {"soil_clay_rock_bkg", "soil_clay_rock_border", 1},
    {"soil_rock_bkg", "soil_rock_border", 0},
};

// The colour of the sky's top row: the background camera clears with it, so a view that rises
// past the picture's top still shows sky.
Color SkyTopColor(const Sprite* sky) {
    if (!sky || !sky->sheet || sky->sheet->width <= 0) return Color(0.23f, 0.54f, 0.83f);
    const std::uint8_t* px = sky->sheet->At(sky->x + sky->width / 2, sky->y);
    return Color(px[0] / 255.f, px[1] / 255.f, px[2] / 255.f);
}

SpriteRenderer* TiledStrip(Scene& scene, GameObject* parent, const char* name, const Sprite* sprite,
                           float width, int order, int layer) {
    auto* r = scene.CreateObject(name, parent)->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->tiled = true;
    r->size = {width, sprite->worldSize().y};
    r->sortingOrder = order;
    r->layer = layer;
    return r;
}

// A background layer that keeps `pace` of the world's horizontal motion (0: none, 1: all of it)
// and all of its vertical motion; `Paralax` divides the rig's x by 1 / (1 - pace).
GameObject* Layer(Scene& scene, GameObject* parent, const char* name, float pace, float y) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* p = o->AddComponent<Paralax>();
    p->ratio = 1.f / (1.f - pace);
    p->offset = {0.f, y};
    o->transform().SetPosition({0.f, y, 0.f});
    return o;
}

}  // namespace

Backdrop BuildBackdrop(Scene& scene, Camera& worldCamera, GameObject& rig,
                       const BackdropLayout& layout) {
    Backdrop out;
    GameObject* root = scene.CreateObject("Backdrop");
    out.root = root;
    const float g = layout.groundY;
    const Vec2 view = worldCamera.viewSize();
    // Either orientation's width, so a turned screen is still covered.
    const float wide = std::max(view.x, view.y);

    // The background camera, drawn before the world's.
    const Sprite* sky = Assets::Sprite("sky");
    GameObject* camObj = scene.CreateObject("BackdropCamera", root);
    const Vec3 rigAt = rig.transform().position();
    camObj->transform().SetPosition({rigAt.x, 0.f, worldCamera.transform().position().z});
    auto* cam = camObj->AddComponent<Camera>();
    cam->isMain = false;
    cam->depth = worldCamera.depth - 1;
    cam->referencePortrait = worldCamera.referencePortrait;
    cam->referenceLandscape = worldCamera.referenceLandscape;
    cam->cullingMask = 1u << kBackdropLayer;
    cam->backgroundColor = SkyTopColor(sky);
    camObj->AddComponent<BackdropCamera>()->rig = &rig;
    out.camera = cam;
    worldCamera.clear = false;
    worldCamera.cullingMask &= ~(1u << kBackdropLayer);
    if (CameraManager* cams = GM::Cam()) {
        cams->paralaxCam = cam;
        cams->pixelPerfects.push_back(cam);
    }

    // The sky stands still on the screen sideways and sits on the ground line.
    if (sky)
        TiledStrip(scene, Layer(scene, root, "Sky", 0.f, g), "SkyPicture", sky,
                   wide + sky->worldSize().x * 2.f, kOrderSky, kBackdropLayer);

    // Clouds high over the ground, drifting at their own speeds.
    GameObject* clouds = Layer(scene, root, "Clouds", 0.1f, g);
    struct CloudSpot {
        const char* name;
        float x, y, speed;
    };
    const CloudSpot spots[] = {{"cloud_1", -0.75f, 2.95f, 0.045f},
                               {"cloud_0", 0.8f, 2.45f, 0.06f},
                               {"cloud_2", 0.05f, 1.85f, 0.03f}};
    const float cloudSpan = view.x + 2.f * layout.travel * 0.1f + 0.7f;
    for (const CloudSpot& c : spots) {
        const Sprite* s = Assets::Sprite(c.name);
        if (!s) continue;
        GameObject* o = scene.CreateObject(c.name, clouds);
        o->transform().localPosition = {c.x, c.y, 0.f};
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = s;
        r->sortingOrder = kOrderClouds;
        r->layer = kBackdropLayer;
        auto* drift = o->AddComponent<DriftingCloud>();
        drift->speed = c.speed;
        drift->span = cloudSpan;
    }

    // Hills, far to near, each standing a little lower and keeping more of the world's motion.
    struct HillLayer {
        const char* name;
        float pace, lift;
    };
    const HillLayer hills[] = {{"parallax_far", 0.25f, 0.26f},
                               {"parallax_mid", 0.5f, 0.08f},
                               {"parallax_near", 0.75f, -0.02f}};
    for (int i = 0; i < 3; ++i) {
        const Sprite* s = Assets::Sprite(hills[i].name);
        if (!s) continue;
        const float width = wide + 2.f * layout.travel * hills[i].pace + 2.f * s->worldSize().x;
        TiledStrip(scene, Layer(scene, root, hills[i].name, hills[i].pace, g + hills[i].lift),
                   hills[i].name, s, width, kOrderFar + i, kBackdropLayer);
    }

    // The ground line: grass on a dirt lip, the grass line on the strip's pivot.
    const float centre = 0.5f * (layout.left + layout.right);
    const float span = layout.right - layout.left;
    float soilTop = g - 0.12f;
    if (const Sprite* grass = Assets::Sprite("ground_grass")) {
        GameObject* ground = scene.CreateObject("Ground", root);
        ground->transform().localPosition = {centre, g, 0.f};
        // As wide as the soil under it reaches: the column and a view's width either side (a
        // landscape view is wider than the column and its clamp puts it off centre).
        TiledStrip(scene, ground, "GroundGrass", grass, span + 2.f * (wide + layout.travel),
                   kOrderGround, 0);
        soilTop = g - grass->pivot.y * grass->worldSize().y + kSoilUnderLip;
        // Tufts along the line, the same handful in every screen's width.
        const char* tufts[] = {"grass_tuft_0", "grass_tuft_1", "grass_tuft_2"};
        const float spots[] = {-1.02f, -0.61f, 0.37f, 0.83f, 1.16f};
        int k = 0;
        for (float base = layout.left; base < layout.right; base += 2.7f)
            for (float dx : spots) {
                const float x = base + 1.35f + dx;
                const Sprite* s = Assets::Sprite(tufts[k++ % 3]);
                if (!s || x < layout.left + 0.05f || x > layout.right - 0.05f) continue;
                GameObject* o = scene.CreateObject(s->name, ground);
                o->transform().SetPosition({x, g, 0.f});
                auto* r = o->AddComponent<SpriteRenderer>();
                r->sprite = s;
                r->sortingOrder = kOrderTufts;
            }
        out.ground = ground;
    }
    // Whole pixels, so every tile edge lands on the pixel grid with a resting camera.
    soilTop = std::round(soilTop * 100.f) / 100.f;

    // The soil column.
    GameObject* soilObj = scene.CreateObject("Soil", root);
    auto* soil = soilObj->AddComponent<SoilBackdrop>();
    soil->top = soilTop;
    soil->left = layout.left;
    soil->right = layout.right;
    soil->sortingOrder = kOrderSoil;
    soil->view = &worldCamera;
    for (const SoilStep& step : kSoils) {
        const Sprite* bkg = Assets::Sprite(step.bkg);
        if (!bkg) continue;
        soil->bands.push_back({bkg, Assets::Sprite(step.border),
                               static_cast<float>(step.tiles) * bkg->worldSize().y});
    }
    soil->Fit();
    out.soil = soil;
    return out;
}

SpriteAnimator* DressAvatar(GameObject& avatar, const TreeData& species) {
    auto* look = avatar.GetComponent<SpriteRenderer>();
    if (!look) look = avatar.AddComponent<SpriteRenderer>();
    look->sortingOrder = kOrderAvatar;
    look->flipX = false;  // the avatar faces right
    auto* animator = avatar.GetComponent<SpriteAnimator>();
    if (!animator) animator = avatar.AddComponent<SpriteAnimator>();
    animator->rend = look;
    SpriteFrames idle = species.idleAnim.frames;
    if (idle.empty())
        if (const auto* frames = Assets::Animation(species.idleAnim.animation)) idle = *frames;
    if (!idle.empty()) {
        look->sprite = idle.front();
        animator->SetAnimation(idle);
    }
    return animator;
}

}  // namespace pk

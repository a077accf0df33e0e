// pelkira --toolkit-demo
// One page of the interface toolkit, to look at: a toggle, a slider, a text being typed in and
// one in colour tags, a sprite cut into pie slices and an animated sprite. Headless,
// `--frames 60 --screenshot out.png` catches the typing and the animation mid-way.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppMode.hpp"
#include "app/modes/ArtColours.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/assets/Image.hpp"
#include "engine/assets/Sprite.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/ui/BopMovement.hpp"
#include "game/ui/CharacterMover.hpp"
#include "game/ui/OutlineFadeAnimation.hpp"
#include "game/ui/QuorUtil.hpp"
#include "game/ui/RadialSpriteSlicer.hpp"
#include "game/ui/SliderFloat.hpp"
#include "game/ui/SliderKnob.hpp"
#include "game/ui/SpriteAnimator.hpp"
#include "game/ui/ToggleButton.hpp"

namespace {

using namespace pk;

using Rgba = app::ArtColours::Rgba;

constexpr Rgba kClear{0, 0, 0, 0};

// The page's colours, every one from the art palette (set when the page is built).
struct Look {
    Rgba ink, cream, leaf, leafDark, stone, stoneDark, stoneLight, water, waterLight;
    Color background, text, waterText, moneyText, poisonText, wavyText;

    static Look From(const app::ArtColours& c) {
        return {c.Bytes("ink"),     c.Bytes("cream"),  c.Bytes("leaf-3"), c.Bytes("leaf-1"),
                c.Bytes("grey-3"),  c.Bytes("grey-2"), c.Bytes("grey-5"), c.Bytes("water-2"),
                c.Bytes("water-4"), c("loam-1"),       c("cream"),        c("water-3"),
                c("gold-2"),        c("toxic"),        c("leaf-3")};
    }
};
Look look;

// The page draws its own pieces (in the art palette's colours), so it shows the same whatever
// art the build packed.
class Canvas {
  public:
    Canvas(int w, int h) : image_(std::make_shared<Image>(w, h)) {}
    void Set(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= image_->width || y >= image_->height) return;
        std::uint8_t* p = image_->At(x, y);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    void Fill(int x0, int y0, int x1, int y1, Rgba c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, Rgba c) {
        Fill(x0, y0, x1, y0 + 1, c);
        Fill(x0, y1 - 1, x1, y1, c);
        Fill(x0, y0, x0 + 1, y1, c);
        Fill(x1 - 1, y0, x1, y1, c);
    }
    std::uint8_t Alpha(int x, int y) const { return image_->At(x, y)[3]; }
    std::shared_ptr<const Image> image() const { return image_; }

  private:
    std::shared_ptr<Image> image_;
};

// Sprites made here live for the whole run of the page.
const Sprite* MakeSprite(const std::string& name, const Canvas& c, Vec2 pivot = {0.5f, 0.5f}) {
    static std::vector<std::unique_ptr<Sprite>> made;
    auto s = std::make_unique<Sprite>();
    s->name = name;
    s->pivot = pivot;
    s->sheet = c.image();
    s->width = c.image()->width;
    s->height = c.image()->height;
    made.push_back(std::move(s));
    return made.back().get();
}

const Sprite* Box(const std::string& name, int w, int h, Rgba fill, Rgba rim) {
    Canvas c(w, h);
    c.Fill(0, 0, w, h, fill);
    c.Frame(0, 0, w, h, rim);
    return MakeSprite(name, c);
}

const Sprite* CheckMark() {
    Canvas c(10, 10);
    const int pts[][2] = {{1, 5}, {2, 6}, {3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}, {8, 2}};
    for (auto& p : pts) {
        c.Set(p[0], p[1], look.leaf);
        c.Set(p[0], p[1] + 1, look.leaf);
    }
    return MakeSprite("demo_check", c);
}

// Pixels of `c` that are clear but touch a drawn one on a side get the ink outline.
void Outline(Canvas& c, int w, int h) {
    std::vector<bool> drawn(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) drawn[static_cast<std::size_t>(y * w + x)] = c.Alpha(x, y) > 0;
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && drawn[static_cast<std::size_t>(y * w + x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!at(x, y) && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)))
                c.Set(x, y, look.ink);
}

// A round stone lit from the top left, with a crack, to be cut into slices.
const Sprite* Stone() {
    const int n = 40;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d > n / 2.f - 1.f) continue;
            Rgba col = look.stone;
            if (dx + dy < -10.f && d < n / 2.f - 4.f) col = look.stoneLight;  // the lit side
            if (dx + dy > 14.f) col = look.stoneDark;                         // the shaded side
            c.Set(x, y, col);
        }
    for (int i = 0; i < 10; ++i) c.Set(14 + i, 20 + (i % 3), look.stoneDark);
    Outline(c, n, n);
    return MakeSprite("demo_stone", c);
}

// A droplet that squashes and stretches: the frames of the animated sprite, drawn at the art's
// own scale (one art pixel per pixel, as everything else).
SpriteFrames Droplet() {
    SpriteFrames frames;
    const float squash[] = {1.f, 0.85f, 0.7f, 0.85f, 1.f, 1.15f};
    const int n = 36;
    const float r = 12.f, bottom = n - 2.f;
    for (int f = 0; f < 6; ++f) {
        Canvas c(n, n);
        float rx = r / std::sqrt(squash[f]), ry = r * squash[f];
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f - n / 2.f) / rx, dy = (y + 0.5f - (bottom - ry)) / ry;
                float tip = y < bottom - ry ? (bottom - ry - y) / (n - 2.f * ry) : 0.f;
                if (dx * dx * (1.f + 6.f * tip) + dy * dy <= 1.f)
                    c.Set(x, y,
                          (dx < -0.2f && dy < 0.f && dx > -0.7f) ? look.waterLight : look.water);
            }
        Outline(c, n, n);
        frames.push_back(MakeSprite("demo_drop_" + std::to_string(f), c));
    }
    return frames;
}

PolygonCollider* AddBoxCollider(GameObject* o, Vec2 half) {
    return o->AddComponent<PolygonCollider>(std::vector<Vec2>{
        {-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}});
}

const char* fontName = "default_outlined";

TextRenderer* AddText(Scene& scene, const std::string& name, GameObject* parent, Vec3 at,
                      const std::string& text, TextAlignment align = TextAlignment::Center) {
    GameObject* o = scene.CreateObject(name, parent);
    o->transform().localPosition = at;
    auto* t = o->AddComponent<TextRenderer>();
    t->text = text;
    t->alignment = align;
    t->font = Assets::Font(fontName);
    t->color = look.text;
    t->sortingOrder = 5;
    return t;
}

// Starts what the page shows in motion once every piece has started (the slider sets itself to
// 0 when it starts, so its value is given here).
struct DemoDirector : Component {
    SliderFloat* slider = nullptr;
    TextRenderer* typed = nullptr;
    GameObject* stone = nullptr;
    SpriteAnimator* drop = nullptr;
    SpriteFrames dropFrames;

    void Start() override {
        slider->SetValue(0.65f);
        // The slices drift apart a little, so the cuts show.
        auto* slicer = stone->GetComponent<RadialSpriteSlicer>();
        std::vector<GameObject*> slices = slicer->SliceSprite();
        stone->GetComponent<SpriteRenderer>()->SetEnabled(false);
        for (std::size_t i = 0; i < slices.size(); ++i) {
            float mid = (static_cast<float>(i) + 0.5f) * 360.f / slices.size() * Mathf::Deg2Rad;
            // On whole pixels, as every piece of the page.
            Vec3 out(std::round(std::cos(mid) * 5.f) / 100.f,
                     std::round(std::sin(mid) * 5.f) / 100.f, 0.f);
            slices[i]->transform().localPosition = out;
        }
        drop->SetAnimation(dropFrames);
        StartRoutine(TypeLater());
    }
    // Begins typing a little after the page opens, so a screenshot a few frames in finds it
    // half typed.
    Routine TypeLater() {
        co_await Seconds(0.4f);
        co_await QuorUtil::AppearText(typed, "ROOTS GROW DEEP");
    }
};

void BuildToolkitDemo(app::AppContext& ctx) {
    // A headless picture is meant to be looked at frame by frame: give every frame the same game
    // time, so that frame 60 always catches the typing and the animation at the same point.
    if (ctx.headless && !Time::fixedFrameTime()) Time::SetFixedFrameTime(true);
    if (!Assets::Font()) Assets::Load(ctx.contentDir, ctx.generatedDir);
    Scene& scene = ctx.scene;
    look = Look::From(app::ArtColours::Load(ctx.contentDir));

    GameObject* camObject = scene.CreateObject("Camera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->backgroundColor = look.background;

    GameObject* page = scene.CreateObject("ToolkitPage");
    AddText(scene, "Title", page, Vec3(0.f, 2.05f, 0.f), "INTERFACE TOOLKIT");

    // A toggle, switched on, with its outline lit.
    AddText(scene, "ToggleLabel", page, Vec3(-1.1f, 1.45f, 0.f), "SOUND", TextAlignment::Left);
    GameObject* toggleObject = scene.CreateObject("SoundToggle", page);
    toggleObject->SetActive(false);
    toggleObject->transform().localPosition = Vec3(0.8f, 1.45f, 0.f);
    toggleObject->AddComponent<SpriteRenderer>()->sprite =
        Box("demo_box", 16, 16, look.cream, look.ink);
    AddBoxCollider(toggleObject, Vec2(0.08f, 0.08f));
    auto* toggle = toggleObject->AddComponent<ToggleButton>();
    GameObject* outline = scene.CreateObject("Outline", toggleObject);
    auto* outlineRend = outline->AddComponent<SpriteRenderer>();
    outlineRend->sprite = Box("demo_outline", 20, 20, kClear, look.leaf);
    outlineRend->sortingOrder = 1;
    outline->AddComponent<OutlineFadeAnimation>()->spriteRenderer = outlineRend;
    GameObject* check = scene.CreateObject("Check", toggleObject);
    auto* checkRend = check->AddComponent<SpriteRenderer>();
    checkRend->sprite = CheckMark();
    checkRend->sortingOrder = 2;
    toggle->outline = outlineRend;
    toggle->additionnalCheck = checkRend;
    toggle->isOn = true;
    toggleObject->SetActive(true);

    // A slider at about two thirds, on its label's row.
    AddText(scene, "SliderLabel", page, Vec3(-1.1f, 0.95f, 0.f), "MUSIC", TextAlignment::Left);
    GameObject* sliderObject = scene.CreateObject("MusicSlider", page);
    sliderObject->SetActive(false);
    sliderObject->transform().localPosition = Vec3(-0.3f, 0.95f, 0.f);
    auto* slider = sliderObject->AddComponent<SliderFloat>();
    GameObject* track = scene.CreateObject("Track", sliderObject);
    track->transform().localPosition = Vec3(0.62f, 0.f, 0.f);
    auto* trackRend = track->AddComponent<SpriteRenderer>();
    trackRend->sprite = Box("demo_track", 124, 10, look.ink, look.cream);
    GameObject* fill = scene.CreateObject("Filler", sliderObject);
    auto* fillRend = fill->AddComponent<SpriteRenderer>();
    // The filler grows from the track's left end, so its pivot is its left edge.
    Canvas fillPixels(4, 6);
    fillPixels.Fill(0, 0, 4, 6, look.leaf);
    fillRend->sprite = MakeSprite("demo_fill", fillPixels, Vec2(0.f, 0.5f));
    fill->transform().localPosition = Vec3(0.02f, 0.f, 0.f);
    fillRend->sortingOrder = 1;
    GameObject* knobObject = scene.CreateObject("Knob", sliderObject);
    auto* knobRend = knobObject->AddComponent<SpriteRenderer>();
    knobRend->sprite = Box("demo_knob", 8, 16, look.cream, look.ink);
    knobRend->sortingOrder = 2;
    AddBoxCollider(knobObject, Vec2(0.04f, 0.08f));
    auto* knob = knobObject->AddComponent<SliderKnob>();
    slider->knob = knob;
    slider->outline = trackRend;
    slider->filler = fillRend;
    sliderObject->SetActive(true);

    // Text: one typed in as the page opens, one made of colour tags, one riding a wave.
    TextRenderer* typed =
        AddText(scene, "Typed", page, Vec3(0.f, 0.2f, 0.f), "", TextAlignment::Center);
    AddText(scene, "Tagged", page, Vec3(0.f, -0.15f, 0.f),
            QuorUtil::SignedText(120, false, "") + " " +
                QuorUtil::ColorText("WATER", look.waterText) + " " +
                QuorUtil::ColorText(QuorUtil::SignedText(35, false, "$"), look.moneyText) + " " +
                QuorUtil::ColorText("POISON", look.poisonText));
    TextRenderer* wavy = AddText(scene, "Wavy", page, Vec3(0.f, -0.5f, 0.f), "");
    wavy->gameObject()->SetActive(false);
    wavy->text = "WAVY TEXT";
    wavy->color = look.wavyText;
    auto* mover = wavy->gameObject()->AddComponent<CharacterMover>();
    mover->movementOffset = Vec3(0.f, 0.02f, 0.f);
    mover->waveFrequency = 6.f;
    wavy->gameObject()->SetActive(true);

    // A stone cut into eight slices, and a droplet mid-animation bobbing beside it.
    GameObject* stone = scene.CreateObject("Stone", page);
    stone->transform().localPosition = Vec3(-0.6f, -1.3f, 0.f);
    auto* stoneRend = stone->AddComponent<SpriteRenderer>();
    stoneRend->sprite = Stone();
    auto* slicer = stone->AddComponent<RadialSpriteSlicer>();
    slicer->numberOfSlices = 8;
    AddText(scene, "StoneLabel", page, Vec3(-0.6f, -1.8f, 0.f), "SLICES");

    GameObject* dropObject = scene.CreateObject("Droplet", page);
    dropObject->SetActive(false);
    dropObject->transform().localPosition = Vec3(0.6f, -1.3f, 0.f);
    dropObject->AddComponent<SpriteRenderer>();
    auto* drop = dropObject->AddComponent<SpriteAnimator>();
    auto* bop = dropObject->AddComponent<BopMovement>();
    bop->startPoint = Vec3(0.6f, -1.3f, 0.f);
    bop->movementOffset = Vec3(0.f, 0.04f, 0.f);
    bop->speed = 6.f;
    dropObject->SetActive(true);
    AddText(scene, "DropLabel", page, Vec3(0.6f, -1.8f, 0.f), "FRAMES");

    auto* director = page->AddComponent<DemoDirector>();
    director->slider = slider;
    director->typed = typed;
    director->stone = stone;
    director->drop = drop;
    director->dropFrames = Droplet();
}

app::AppModeRegistration reg{app::SceneMode{
    "--toolkit-demo", "one page of the interface toolkit: toggle, slider, text effects, slices",
    BuildToolkitDemo}};

}  // namespace

// pelkira --gallery [--gallery-page N]
// Every sprite and frame list of the atlas laid out with its name, for reviewing the art at a
// glance: pelkira --headless --gallery --screenshot gallery.png. The page is 540 x 960 pixels
// of art at one art pixel per screen pixel in the default window (twice the game's view, so
// more fits); what does not fit continues on the next page (--gallery-page 2, 3, ...). The first
// page opens with the fonts over sky and soil, so their readability shows too.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/AppMode.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/assets/BitmapFont.hpp"
#include "engine/math/Curve.hpp"
#include "engine/math/Gradient.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Scene.hpp"

#include <simdjson.h>

namespace {

using namespace pk;

constexpr int kPageW = 540, kPageH = 960;
constexpr int kMargin = 8, kGap = 10, kFrameGap = 3, kLabelGap = 2;
const Color kLabel{0.92f, 0.89f, 0.82f, 1.f};
const Color kDim{0.62f, 0.6f, 0.66f, 1.f};

// One thing to show: a lone sprite, or the frames of a list side by side.
struct Item {
    std::string label;
    std::vector<const Sprite*> sprites;
    int w = 0, h = 0;  // pixels, label included
    int artH = 0;
};

struct Placed {
    const Item* item;
    int page, x, y;  // top left, pixels from the page's top left
};

// Page pixels (top left origin, y down) to world units (centre origin, y up).
Vec3 World(int x, int y) {
    return {(x - kPageW / 2) / 100.f, (kPageH / 2 - y) / 100.f, 0.f};
}

void AddText(Scene& scene, const std::string& text, int x, int y, Color color,
             const BitmapFont* font = nullptr, int order = 10) {
    GameObject* o = scene.CreateObject("Label");
    o->transform().localPosition = World(x, y);
    auto* t = o->AddComponent<TextRenderer>();
    t->text = text;
    t->color = color;
    t->font = font;
    t->alignment = TextAlignment::TopLeft;
    t->sortingOrder = order;
}

// Draws `sprite` with its top left corner at page pixel (x, y), wherever its pivot is.
SpriteRenderer* AddSprite(Scene& scene, const Sprite* sprite, int x, int y, Vec2 size = {}) {
    GameObject* o = scene.CreateObject(sprite->name);
    float w = size.x > 0 ? size.x * 100.f : static_cast<float>(sprite->width);
    float h = size.y > 0 ? size.y * 100.f : static_cast<float>(sprite->height);
    Vec3 topLeft = World(x, y);
    o->transform().localPosition = {topLeft.x + sprite->pivot.x * w / 100.f,
                                    topLeft.y - h / 100.f + sprite->pivot.y * h / 100.f, 0.f};
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    r->tiled = size.x > 0;
    return r;
}

std::vector<Item> Items(const SpriteAtlas& atlas, const BitmapFont& font) {
    std::vector<Item> items;
    std::set<const Sprite*> framed;
    std::vector<std::pair<std::size_t, Item>>
        ordered;  // by the first sprite's place in the sources
    auto placeOf = [&](const std::string& name) {
        const auto& names = atlas.spriteNames();
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) -
                                        names.begin());
    };
    for (const std::string& name : atlas.animationNames()) {
        const SpriteAnimation* a = atlas.AnimationInfo(name);
        Item item;
        item.label = name + " (" + std::to_string(a->frames.size()) + ")";
        item.sprites = a->frames;
        for (const Sprite* s : a->frames) framed.insert(s);
        ordered.emplace_back(placeOf(a->frames.front()->name), std::move(item));
    }
    for (const std::string& name : atlas.spriteNames()) {
        const Sprite* s = atlas.Find(name);
        if (framed.count(s)) continue;
        ordered.emplace_back(placeOf(name), Item{name, {s}});
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Very tall pieces (the sky) go last, so they do not leave a page's row half empty.
    std::stable_partition(ordered.begin(), ordered.end(), [](const auto& entry) {
        for (const Sprite* s : entry.second.sprites)
            if (s->height > kPageH / 3) return false;
        return true;
    });
    for (auto& [place, item] : ordered) {
        int w = 0;
        for (const Sprite* s : item.sprites) {
            w += s->width + (w ? kFrameGap : 0);
            item.artH = std::max(item.artH, s->height);
        }
        // Frame lists too wide for the page wrap their frames onto more rows.
        int rows = 1, rowW = 0, widest = 0;
        for (const Sprite* s : item.sprites) {
            if (rowW && rowW + kFrameGap + s->width > kPageW - 2 * kMargin) {
                ++rows;
                rowW = 0;
            }
            rowW += (rowW ? kFrameGap : 0) + s->width;
            widest = std::max(widest, rowW);
        }
        item.artH = item.artH * rows + kFrameGap * (rows - 1);
        item.w = std::max(std::min(w, widest), font.MeasureLine(item.label));
        item.w = std::min(item.w, kPageW - 2 * kMargin);
        item.h = item.artH + kLabelGap + font.lineHeight;
        items.push_back(std::move(item));
    }
    return items;
}

// Fills each page down to `bottom` (page pixels) before starting the next.
std::vector<Placed> LayoutTo(const std::vector<Item>& items, int firstPageTop, int bottom,
                             int& pageCount) {
    std::vector<Placed> placed;
    int page = 1, x = kMargin, y = firstPageTop, rowH = 0;
    for (const Item& item : items) {
        if (x > kMargin && x + item.w > kPageW - kMargin) {
            x = kMargin;
            y += rowH + kGap;
            rowH = 0;
        }
        if (y > kMargin && y + item.h > bottom) {
            ++page;
            x = kMargin;
            y = kMargin + 14;
            rowH = 0;
        }
        placed.push_back({&item, page, x, y});
        x += item.w + kGap;
        rowH = std::max(rowH, item.h);
    }
    pageCount = page;
    return placed;
}

// As few pages as the items need, filled evenly: the lowest bottom line that still needs no
// more pages than filling each page to its foot, so the last page is not left with one piece.
std::vector<Placed> Layout(const std::vector<Item>& items, int firstPageTop, int& pageCount) {
    std::vector<Placed> placed = LayoutTo(items, firstPageTop, kPageH - kMargin, pageCount);
    int lo = firstPageTop, hi = kPageH - kMargin;
    for (const Item& item : items) lo = std::max(lo, kMargin + 14 + item.h);
    while (lo < hi) {
        int mid = (lo + hi) / 2, pages = 0;
        LayoutTo(items, firstPageTop, mid, pages);
        if (pages <= pageCount)
            hi = mid;
        else
            lo = mid + 1;
    }
    int pages = 0;
    std::vector<Placed> even = LayoutTo(items, firstPageTop, hi, pages);
    if (pages <= pageCount) placed = std::move(even);
    return placed;
}

// The fonts, over the sky and over each soil, at both sizes, plain and outlined.
int FontSpecimen(Scene& scene, int top) {
    struct Ground {
        const char* sprite;
        const char* plain;
        const char* outlined;
    } grounds[] = {
        {"sky", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
        {"soil_topsoil_bkg", "0123456789 $/%+-!?:.,'\"()", "0123456789 $/%+-!?:.,'\"()"},
        {"soil_clay_bkg", "Plant the seed!", "Depth: 1250 cm (x3) +500"},
        {"soil_rock_bkg", "The quick brown fox jumps.", "What's next? \"Oak\" 100%"},
    };
    const int h = 36;
    int y = top;
    for (const Ground& g : grounds) {
        if (const Sprite* s = Assets::Sprite(g.sprite))
            AddSprite(scene, s, 0, y, {kPageW / 100.f, h / 100.f});
        AddText(scene, g.plain, kMargin, y + 4, Color::White(), Assets::Font("default"));
        AddText(scene, g.outlined, kMargin, y + 18, Color::White(),
                Assets::Font("default_outlined"));
        AddText(scene, "Outlined 2x", 300, y + 4, {1.f, 0.89f, 0.42f, 1.f},
                Assets::Font("default_outlined_2x"));
        AddText(scene, "Aa 2x", 430, y + 4, Color::White(), Assets::Font("default_2x"));
        y += h;
    }
    return y + kGap;
}

// "#RRGGBB[AA]" from a JSON object's field, or `fallback`.
Color HexField(simdjson::dom::element obj, const char* key, Color fallback) {
    std::string_view hex;
    if (obj[key].get(hex) || hex.size() < 7 || hex[0] != '#') return fallback;
    auto byte = [&](std::size_t i) {
        int v = 0;
        std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        return v / 255.f;
    };
    return {byte(1), byte(3), byte(5), hex.size() >= 9 ? byte(7) : 1.f};
}

// The colours the game multiplies its light-drawn sprites with (content/palette.json).
struct Tints {
    Color water{0.23f, 0.54f, 0.83f, 1.f}, poison{0.7f, 0.93f, 0.17f, 1.f},
        oil{0.1f, 0.08f, 0.12f, 1.f}, stone{0.49f, 0.51f, 0.61f, 1.f},
        dirt{0.54f, 0.39f, 0.26f, 1.f};

    static Tints Load(const std::string& contentDir) {
        Tints t;
        simdjson::dom::parser parser;
        simdjson::dom::element palette;
        if (parser.load(contentDir + "/palette.json").get(palette)) return t;
        t.water = HexField(palette["palette"], "water", t.water);
        t.poison = HexField(palette["palette"], "poison", t.poison);
        t.oil = HexField(palette["palette"], "black", t.oil);
        t.stone = HexField(palette["colorLibrary"], "obstacleStone", t.stone);
        t.dirt = HexField(palette["colorLibrary"], "obstacleDirt", t.dirt);
        return t;
    }
    // How the game shows a sprite of this name: droplets, stones and clods tinted, the rest not.
    Color For(const std::string& name) const {
        auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
        if (starts("water_")) return water;
        if (starts("poison_")) return poison;
        if (starts("oil_")) return oil;
        if (starts("stone_")) return stone;
        if (starts("clod_")) return dirt;
        return Color::White();
    }
};

// The last page: the set as the game puts it together, tinted with the game's own colours
// (content/palette.json) and with a root in the colours of content/sprites/root-look.json, so
// the pieces can be judged against each other.
void InPlace(Scene& scene, const std::string& contentDir) {
    simdjson::dom::parser rootParser;
    simdjson::dom::element look;
    Tints tints = Tints::Load(contentDir);
    Color water = tints.water, poison = tints.poison, oil = tints.oil, stone = tints.stone,
          dirt = tints.dirt;
    Color live{0.95f, 0.92f, 0.84f, 1.f}, dead{0.6f, 0.53f, 0.47f, 1.f}, tip = water;
    if (!rootParser.load(contentDir + "/sprites/root-look.json").get(look)) {
        live = HexField(look["colors"], "liveRoot", live);
        dead = HexField(look["colors"], "deadRoot", dead);
        tip = HexField(look["colors"], "water", tip);
    }
    auto put = [&](const char* name, int x, int y, Color tint = Color::White(), bool flip = false,
                   Vec2 size = {}) -> SpriteRenderer* {
        const Sprite* s = Assets::Sprite(name);
        if (!s) return nullptr;
        SpriteRenderer* r = AddSprite(scene, s, x, y, size);
        r->color = tint;
        r->flipX = flip;
        // A flip mirrors about the pivot: move it so the piece keeps the box asked for.
        if (flip) {
            float w = size.x > 0 ? size.x : static_cast<float>(s->width) / 100.f;
            r->gameObject()->transform().localPosition.x += (1.f - 2.f * s->pivot.x) * w;
        }
        return r;
    };
    auto strip = [&](const char* name, int y, int h, int order) {
        if (SpriteRenderer* r = put(name, 0, y, Color::White(), false, {kPageW / 100.f, h / 100.f}))
            r->sortingOrder = order;
    };
    // Above ground.
    const int ground = 330;
    if (const Sprite* sky = Assets::Sprite("sky"))
        AddSprite(scene, sky, 0, ground - sky->height, {kPageW / 100.f, sky->height / 100.f})
            ->sortingOrder = -20;
    put("cloud_1", 40, 40);
    put("cloud_0", 320, 80);
    put("cloud_2", 200, 130);
    strip("parallax_far", ground - 70, 44, -15);
    strip("parallax_mid", ground - 48, 40, -14);
    strip("parallax_near", ground - 28, 30, -13);
    if (const Sprite* tree = Assets::Sprite("tree_oak_5_0"))
        put("tree_oak_5_0", 380 - tree->width / 2, ground - tree->height);
    put("avatar_oak_plant_4", 140, ground - 26);
    put("seed_oak", 175, ground - 70);
    put("tree_oak_sapling_0", 250, ground - 18);
    put("grass_tuft_0", 60, ground - 7);
    put("grass_tuft_1", 300, ground - 7);
    strip("ground_grass", ground - 7, 22, -10);
    // Below: soils from topsoil to rock with their transitions and side walls.
    struct Band {
        const char* bkg;
        const char* border;
        int h;
    } bands[] = {{"soil_topsoil_bkg", "soil_topsoil_border", 48},
                 {"soil_topsoil_loam_bkg", "soil_topsoil_loam_border", 128},
                 {"soil_loam_bkg", "soil_loam_border", 32},
                 {"soil_loam_clay_bkg", "soil_loam_clay_border", 128},
                 {"soil_clay_bkg", "soil_clay_border", 32},
                 {"soil_clay_rock_bkg", "soil_clay_rock_border", 128},
                 {"soil_rock_bkg", "soil_rock_border", 40}};
    int y = ground + 15;
    for (const Band& b : bands) {
        strip(b.bkg, y, b.h, -30);
        if (SpriteRenderer* l = put(b.border, 0, y, Color::White(), false, {0.24f, b.h / 100.f}))
            l->sortingOrder = -5;
        if (SpriteRenderer* r =
                put(b.border, kPageW - 24, y, Color::White(), true, {0.24f, b.h / 100.f}))
            r->sortingOrder = -5;
        y += b.h;
    }
    strip("aquifer_bg", y + 8, kPageH - y - 8, -4);
    for (int i = 0; i < 9; ++i) put("aquifer_surface_1", i * 64, y - 4)->sortingOrder = -3;
    // Obstacles, tinted as the game tints them.
    put("stone_big_l", 60, 380, stone);
    put("stone_round_m", 400, 420, stone);
    put("stone_flat_m", 330, 560, stone);
    put("stone_slab_l", 90, 760, stone);
    put("stone_tall_m", 460, 700, stone);
    put("stone_jag_m", 220, 835, stone);
    put("stone_pebbles", 470, 600, stone);
    put("clod_l", 420, 480, dirt);
    put("clod_m", 40, 520, dirt);
    put("clod_s", 250, 620, dirt);
    put("cave_l", 170, 660);
    put("metal_plate_l", 360, 790);
    put("pipe_h", 30, 800);
    put("pipe_elbow", 94, 800);
    put("pipe_v", 96, 818, Color::White(), false, {0.1f, 0.6f});
    // Collectibles.
    const char* kinds[] = {"water", "poison", "oil"};
    Color kindTints[] = {water, poison, oil};
    for (int k = 0; k < 3; ++k)
        for (int level = 1; level <= 4; ++level)
            for (int style = 0; style < 3; ++style) {
                std::string name = std::string(kinds[k]) + "_" + std::to_string(level) + "_" +
                                   std::to_string(style);
                put(name.c_str(), 290 + level * 14 + (k % 2) * 6, 360 + k * 50 + style * 14,
                    kindTints[k]);
            }
    for (int level = 1; level <= 6; ++level)
        put(("mineral_" + std::to_string(level)).c_str(), 40 + level * 22, 600 + (level % 2) * 6);
    put("mycelium", 210, 520);
    put("saphire", 240, 530);
    // A root: live body, spent gauge, water at the tip.
    GameObject* rootObject = scene.CreateObject("Root");
    auto* root = rootObject->AddComponent<LineRenderer>();
    for (int i = 0; i <= 80; ++i) {
        float t = i / 80.f;
        float px = 270.f + 60.f * std::sin(t * 7.f) + 30.f * t;
        float py = ground + 6.f + 420.f * t;
        root->positions.push_back(World(static_cast<int>(px), static_cast<int>(py)));
    }
    root->widthMultiplier = 0.06f;
    root->widthCurve = AnimationCurve::Linear(0.f, 1.f, 1.f, 0.35f);
    root->colorGradient = Gradient::Bands({{live, 0.55f}, {dead, 0.8f}, {tip, 1.f}});
    root->sortingOrder = 20;

    // The interface over it: a level panel (nine-sliced) with its stars and buttons, the
    // steering stick on the soil with the tutorial hand on its knob.
    auto sliced = [&](const char* name, int x, int y, int w, int h, int order) {
        if (SpriteRenderer* r = put(name, x, y, Color::White(), false, {w / 100.f, h / 100.f})) {
            r->tiled = false;
            r->sliced = true;
            r->sortingOrder = order;
        }
    };
    const BitmapFont* big = Assets::Font("default_outlined_2x");
    const BitmapFont* small = Assets::Font("default_outlined");
    sliced("ui_panel_dark", 300, 24, 220, 150, 40);
    AddText(scene, "LEVEL 3", 320, 36, {0.95f, 0.92f, 0.84f, 1.f}, big, 50);
    for (int i = 0; i < 3; ++i)
        if (SpriteRenderer* r = put(i < 2 ? "ui_star_on" : "ui_star_off", 440 + i * 22, 36))
            r->sortingOrder = 41;
    AddText(scene, "Best: 4250  Depth: 1250 cm", 320, 66, {0.8f, 0.78f, 0.85f, 1.f}, small, 50);
    const char* buttons[] = {"ui_button_normal", "ui_button_pressed", "ui_button_disabled"};
    const char* words[] = {"PLANT", "PLANT", "SHOP"};
    for (int i = 0; i < 3; ++i) {
        int bx = 316 + i * 66, by = 96 + (i == 1 ? 2 : 0);
        sliced(buttons[i], bx, 90, 60, 28, 41);
        AddText(scene, words[i], bx + 30 - (small ? small->MeasureLine(words[i]) / 2 : 0), by + 6,
                Color::White(), small, 50);
    }
    sliced("ui_panel", 316, 128, 188, 34, 41);
    AddText(scene, "Hold to grow the root!", 328, 140, {0.23f, 0.16f, 0.12f, 1.f},
            Assets::Font("default"), 50);
    if (SpriteRenderer* r = put("ui_stick_ring", 420, 520)) r->sortingOrder = 40;
    if (SpriteRenderer* r = put("ui_stick_knob", 440, 530)) r->sortingOrder = 41;
    if (SpriteRenderer* r = put("hand_slide_1", 446, 538)) r->sortingOrder = 42;
}

void BuildGallery(app::AppContext& ctx) {
    Scene& scene = ctx.scene;
    GameObject* camObject = scene.CreateObject("Camera");
    camObject->transform().localPosition = {0.f, 0.f, -10.f};
    auto* cam = camObject->AddComponent<Camera>();
    cam->referencePortrait = {kPageW, kPageH};
    cam->referenceLandscape = {kPageW, kPageH};
    cam->backgroundColor = {0.2f, 0.18f, 0.23f, 1.f};

    const BitmapFont* font = Assets::Font("default");
    const SpriteAtlas& atlas = Assets::Atlas();
    std::string wanted = ctx.args.Value("--gallery-page");
    if (!font || atlas.spriteNames().empty()) {
        if (font)
            AddText(scene, "No atlas: build the pk_atlas target first.", kMargin, kMargin, kLabel);
        return;
    }

    // The specimen takes the top of the first page; the sprites follow.
    int specimenBottom = kMargin + 14 + 4 * 36 + kGap;
    std::vector<Item> items = Items(atlas, *font);
    int pages = 1;
    std::vector<Placed> placed = Layout(items, specimenBottom, pages);
    ++pages;  // the last page puts the set together
    int page = 1;
    if (!wanted.empty()) {
        auto [end, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), page);
        if (ec != std::errc() || end != wanted.data() + wanted.size() || page < 1 || page > pages) {
            ctx.error = "--gallery-page " + wanted + ": the gallery has pages 1 to " +
                        std::to_string(pages);
            return;
        }
    }
    if (page == pages) {
        InPlace(scene, ctx.contentDir);
        AddText(scene,
                "Gallery page " + std::to_string(page) + "/" + std::to_string(pages) + ": in place",
                kMargin, kMargin, Color::White(), Assets::Font("default_outlined"));
        return;
    }
    AddText(scene,
            "Gallery page " + std::to_string(page) + "/" + std::to_string(pages) + ": " +
                std::to_string(atlas.spriteNames().size()) + " sprites, " +
                std::to_string(atlas.animationNames().size()) + " frame lists" +
                (pages > 1 ? "  (--gallery-page N)" : ""),
            kMargin, kMargin, kDim);
    if (page == 1) FontSpecimen(scene, kMargin + 14);
    Tints tints = Tints::Load(ctx.contentDir);

    for (const Placed& p : placed) {
        if (p.page != page) continue;
        const Item& item = *p.item;
        int rowH = 0;
        for (const Sprite* s : item.sprites) rowH = std::max(rowH, s->height);
        int x = p.x, y = p.y;
        for (const Sprite* s : item.sprites) {
            if (x > p.x && x + s->width > p.x + item.w) {
                x = p.x;
                y += rowH + kFrameGap;
            }
            // Frames stand on a common bottom line, as they play; tinted as the game tints them.
            AddSprite(scene, s, x, y + rowH - s->height)->color = tints.For(s->name);
            x += s->width + kFrameGap;
        }
        AddText(scene, item.label, p.x, p.y + item.artH + kLabelGap, kLabel);
    }
}

app::AppModeRegistration gallery{app::SceneMode{
    "--gallery", "every sprite and frame list with its name (pages: --gallery-page N)",
    BuildGallery}};
// So "--gallery-page N" is understood on its own as well as after --gallery.
app::AppModeRegistration galleryPage{
    app::SceneMode{"--gallery-page", "page N of the gallery", BuildGallery}};

}  // namespace

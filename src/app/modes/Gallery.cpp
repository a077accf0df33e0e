// pelkira --gallery [--gallery-page N]
// Every sprite and frame list of the atlas laid out with its name, for reviewing the art at a
// glance: pelkira --headless --gallery --screenshot gallery.png. A page is the game's own view,
// 270 x 480 pixels of art on the same pixel grid and at the same scale as in the game; what does
// not fit continues on the next page (--gallery-page 2, 3, ...), and a sprite bigger than a page
// is shown in parts. The first page opens with the fonts over sky and soil, so their readability
// shows too; the last three put the set together, at the surface, underground and deep down.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "app/AppMode.hpp"
#include "app/modes/ArtColours.hpp"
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

// A page is the game's portrait view, 270 x 480 pixels of art, shown at the same whole-number
// scale as the game (twice in the default window): sprites and labels stand on the art's pixel
// grid just as the player sees them.
constexpr int kPageW = 270, kPageH = 480;
constexpr int kMargin = 5, kGap = 7, kFrameGap = 2, kLabelGap = 1;
constexpr int kTop = kMargin + 13;  // under the page's header line

// The page's own colours, from the art palette (set when the gallery is built).
struct Look {
    Color background, label, dim, text, panelText, levelText, bestText;
};
Look look;

// One thing to show: a lone sprite (or one part of a big one), or the frames of a list side by
// side.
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

// Parts of sprites bigger than a page; they live as long as the program.
std::deque<Sprite>& Parts() {
    static std::deque<Sprite> parts;
    return parts;
}

// The pixels (x, y, w, h) of `s` as a sprite of their own, placed by its top left corner.
const Sprite* Region(const Sprite* s, int x, int y, int w, int h) {
    Sprite part = *s;  // the name stays, so it is tinted as the whole
    part.x = s->x + x;
    part.y = s->y + y;
    part.width = std::min(w, s->width - x);
    part.height = std::min(h, s->height - y);
    part.pivot = {0.f, 0.f};
    part.border = {};
    Parts().push_back(part);
    return &Parts().back();
}

// A sprite bigger than `maxW` x `maxH` is shown as parts of it, left to right and top to bottom,
// each at its own pixels (nothing is scaled).
std::vector<const Sprite*> Cut(const Sprite* s, int maxW, int maxH) {
    if (s->width <= maxW && s->height <= maxH) return {s};
    const int cols = (s->width + maxW - 1) / maxW, rows = (s->height + maxH - 1) / maxH;
    const int w = (s->width + cols - 1) / cols, h = (s->height + rows - 1) / rows;
    std::vector<const Sprite*> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) out.push_back(Region(s, c * w, r * h, w, h));
    return out;
}

// A long name over a narrow piece breaks after its underscores into lines no wider than the
// piece (or `least` pixels), so narrow pieces can stand side by side.
std::string WrapLabel(const std::string& label, int width, int least, const BitmapFont& font) {
    const int limit = std::max(width, least);
    if (font.MeasureLine(label) <= limit) return label;
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i < label.size(); ++i)
        if (label[i] == '_' || label[i] == ' ') {
            words.push_back(label.substr(start, i + 1 - start));
            start = i + 1;
        }
    if (start < label.size()) words.push_back(label.substr(start));
    std::string out, line;
    for (const std::string& w : words) {
        if (!line.empty() && font.MeasureLine(line + w) > limit) {
            if (line.back() == ' ') line.pop_back();
            out += line + "\n";
            line.clear();
        }
        line += w;
    }
    return out + line;
}

std::vector<Item> Items(const SpriteAtlas& atlas, const BitmapFont& font) {
    // A piece may take the page's whole width (a soil is as wide as the view); pieces wider
    // than the margins allow stand alone on their row from the page's left edge.
    const int maxW = kPageW;
    const int maxH = kPageH - kTop - kMargin - kLabelGap - 2 * font.lineHeight;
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
        for (const Sprite* s : a->frames) framed.insert(s);
        // Frames that would not fit a page together, even wrapped, are shown one by one.
        int rowW = 0, rowH = 0, tall = 0;
        bool fits = true;
        for (const Sprite* s : a->frames) {
            fits = fits && s->width <= maxW - 2 * kMargin;
            if (rowW && rowW + kFrameGap + s->width > maxW - 2 * kMargin) {
                tall += rowH + kFrameGap;
                rowW = rowH = 0;
            }
            rowW += (rowW ? kFrameGap : 0) + s->width;
            rowH = std::max(rowH, s->height);
        }
        fits = fits && tall + rowH <= maxH;
        const std::size_t n = a->frames.size();
        if (fits) {
            Item item;
            item.label = name + " (" + std::to_string(n) + ")";
            item.sprites = a->frames;
            ordered.emplace_back(placeOf(a->frames.front()->name), std::move(item));
            continue;
        }
        for (std::size_t i = 0; i < n; ++i)
            for (const Sprite* part : Cut(a->frames[i], maxW, maxH))
                ordered.emplace_back(placeOf(a->frames.front()->name),
                                     Item{name + " " + std::to_string(i + 1) + "/" +
                                              std::to_string(n) + " (" + a->frames[i]->name + ")",
                                          {part}});
    }
    for (const std::string& name : atlas.spriteNames()) {
        const Sprite* s = atlas.Find(name);
        if (framed.count(s)) continue;
        std::vector<const Sprite*> parts = Cut(s, maxW, maxH);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            std::string label = name;
            if (parts.size() > 1)
                label += " " + std::to_string(i + 1) + "/" + std::to_string(parts.size());
            ordered.emplace_back(placeOf(name), Item{label, {parts[i]}});
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, item] : ordered) {
        int w = 0;
        for (const Sprite* s : item.sprites) {
            w += s->width + (w ? kFrameGap : 0);
            item.artH = std::max(item.artH, s->height);
        }
        // Frame lists too wide for the page wrap their frames onto more rows.
        int rows = 1, rowW = 0, widest = 0;
        for (const Sprite* s : item.sprites) {
            if (rowW && rowW + kFrameGap + s->width > maxW - 2 * kMargin) {
                ++rows;
                rowW = 0;
            }
            rowW += (rowW ? kFrameGap : 0) + s->width;
            widest = std::max(widest, rowW);
        }
        item.artH = item.artH * rows + kFrameGap * (rows - 1);
        const int artW = std::min(w, widest);
        item.label = WrapLabel(item.label, artW, 90, font);
        int labelW = 0, lines = 1;
        std::size_t from = 0;
        for (std::size_t nl; (nl = item.label.find('\n', from)) != std::string::npos;
             from = nl + 1) {
            labelW = std::max(labelW, font.MeasureLine(item.label.substr(from, nl - from)));
            ++lines;
        }
        labelW = std::max(labelW, font.MeasureLine(item.label.substr(from)));
        item.w = std::min(std::max(artW, labelW), maxW);
        item.h = item.artH + kLabelGap + font.lineHeight * lines;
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
        const bool fullWidth = item.w > kPageW - 2 * kMargin;
        if (rowH > 0 && (fullWidth || x + item.w > kPageW - kMargin)) {
            x = kMargin;
            y += rowH + kGap;
            rowH = 0;
        }
        if (y > kTop && y + item.h > bottom) {
            ++page;
            x = kMargin;
            y = kTop;
            rowH = 0;
        }
        placed.push_back({&item, page, fullWidth ? 0 : x, y});
        x = fullWidth ? kPageW : x + item.w + kGap;  // nothing beside a full-width piece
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
    for (const Item& item : items) lo = std::max(lo, kTop + item.h);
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

// The fonts, over the sky and over each soil: plain, outlined, and both at twice the size.
constexpr int kFontSampleRow = 50;
int FontSample(Scene& scene, int top) {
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
    int y = top;
    for (const Ground& g : grounds) {
        if (const Sprite* s = Assets::Sprite(g.sprite))
            AddSprite(scene, s, 0, y, {kPageW / 100.f, kFontSampleRow / 100.f});
        AddText(scene, g.plain, kMargin, y + 3, Color::White(), Assets::Font("default"));
        AddText(scene, g.outlined, kMargin, y + 14, Color::White(),
                Assets::Font("default_outlined"));
        AddText(scene, "Outlined 2x", kMargin, y + 26, look.levelText,
                Assets::Font("default_outlined_2x"));
        AddText(scene, "Aa 2x", 160, y + 26, Color::White(), Assets::Font("default_2x"));
        y += kFontSampleRow;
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

// What the two pages that put the set together share: the game's tints and the root's colours
// (content/sprites/root-look.json).
struct InPlaceKit {
    Scene& scene;
    Tints tints;
    Color live{0.95f, 0.92f, 0.84f, 1.f}, dead{0.6f, 0.53f, 0.47f, 1.f}, tip;

    InPlaceKit(Scene& s, const std::string& contentDir)
        : scene(s), tints(Tints::Load(contentDir)), tip(tints.water) {
        simdjson::dom::parser rootParser;
        simdjson::dom::element rootLook;
        if (!rootParser.load(contentDir + "/sprites/root-look.json").get(rootLook)) {
            live = HexField(rootLook["colors"], "liveRoot", live);
            dead = HexField(rootLook["colors"], "deadRoot", dead);
            tip = HexField(rootLook["colors"], "water", tip);
        }
    }

    SpriteRenderer* Put(const char* name, int x, int y, Color tint = Color::White(),
                        bool flip = false, Vec2 size = {}) {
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
    }
    // Tinted as the game tints a sprite of that name.
    SpriteRenderer* Tinted(const char* name, int x, int y) {
        return Put(name, x, y, tints.For(name));
    }
    void Strip(const char* name, int y, int h, int order) {
        if (SpriteRenderer* r = Put(name, 0, y, Color::White(), false, {kPageW / 100.f, h / 100.f}))
            r->sortingOrder = order;
    }
    // A run of soil as the game's column shows it under the ground: each band one part of the
    // soil's picture (part k of `soil_<soil>_bkg_rows`, which continues part k - 1 of the band
    // above), its rows from `skip` on, with the side walls' same part on both edges; returns the
    // bottom. Whole parts meet without a seam, as slices of a level do.
    struct Band {
        const char* soil;
        int part;
        int skip = 0;  // rows of the part above the page's view
    };
    int Soils(int y, std::initializer_list<Band> bands) {
        for (const Band& b : bands) {
            const Sprite* bkg = PartOf(std::string("soil_") + b.soil + "_bkg", b.part);
            const Sprite* wall = PartOf(std::string("soil_") + b.soil + "_border", b.part);
            if (!bkg) continue;
            const int h = bkg->height - b.skip;
            AddSprite(scene, Region(bkg, 0, b.skip, bkg->width, h), 0, y)->sortingOrder = -30;
            if (wall) {
                const Sprite* w = Region(wall, 0, b.skip, wall->width, h);
                AddSprite(scene, w, 0, y)->sortingOrder = -5;
                SpriteRenderer* r = AddSprite(scene, w, kPageW - w->width, y);
                r->flipX = true;
                r->sortingOrder = -5;
                // A flip mirrors about the pivot (the left edge here): keep the box asked for.
                r->gameObject()->transform().localPosition.x += w->width / 100.f;
            }
            y += h;
        }
        return y;
    }
    // Part k of a soil picture (its frame list `<name>_rows`), or the picture itself.
    static const Sprite* PartOf(const std::string& name, int k) {
        if (const auto* rows = Assets::Animation(name + "_rows"); rows && !rows->empty())
            return (*rows)[static_cast<std::size_t>(k) % rows->size()];
        return Assets::Sprite(name);
    }
    // A root from (x0, y0) down to y1, swaying: live body, spent gauge, water at the tip.
    void Root(int x0, int y0, int y1, float sway) {
        GameObject* rootObject = scene.CreateObject("Root");
        auto* root = rootObject->AddComponent<LineRenderer>();
        for (int i = 0; i <= 60; ++i) {
            float t = i / 60.f;
            float px = static_cast<float>(x0) + sway * std::sin(t * 6.f) + 0.3f * sway * t;
            float py = static_cast<float>(y0) + static_cast<float>(y1 - y0) * t;
            root->positions.push_back(World(static_cast<int>(px), static_cast<int>(py)));
        }
        root->widthMultiplier = 0.06f;
        root->widthCurve = AnimationCurve::Linear(0.f, 1.f, 1.f, 0.45f);
        root->colorGradient = Gradient::Bands({{live, 0.55f}, {dead, 0.8f}, {tip, 1.f}});
        root->outline = 1;
        root->sortingOrder = 20;
    }
};

// The surface page: sky, hills, the ground with the avatar and a tree, the first soil under it;
// over it the interface: a level panel (nine-sliced) with its stars and buttons, a hint, the
// steering stick with the tutorial hand on its knob.
void SurfaceInPlace(InPlaceKit& k) {
    Scene& scene = k.scene;
    const int ground = 250;
    if (const Sprite* sky = Assets::Sprite("sky"))
        AddSprite(scene, sky, 0, ground - sky->height, {kPageW / 100.f, sky->height / 100.f})
            ->sortingOrder = -20;
    k.Put("cloud_1", 20, 170);
    k.Put("cloud_0", 96, 160);
    k.Strip("parallax_far", ground - 70, 44, -15);
    k.Strip("parallax_mid", ground - 48, 40, -14);
    k.Strip("parallax_near", ground - 28, 30, -13);
    if (const Sprite* tree = Assets::Sprite("tree_oak_4_0"))
        k.Put("tree_oak_4_0", 200 - tree->width / 2, ground - tree->height);
    k.Put("avatar_oak_plant_4", 60, ground - 26);
    k.Put("seed_oak", 92, ground - 60);
    k.Put("tree_oak_sapling_0", 130, ground - 18);
    k.Put("grass_tuft_0", 30, ground - 7);
    k.Put("grass_tuft_1", 150, ground - 7);
    k.Strip("ground_grass", ground - 7, 22, -10);
    const int soilTop = ground + 15;
    k.Soils(soilTop, {{"topsoil", 0}});
    k.Put("stone_round_m", 180, soilTop + 20, k.tints.stone);
    k.Put("clod_m", 36, soilTop + 70, k.tints.dirt);
    for (int level = 1; level <= 4; ++level) {
        const std::string water = "water_" + std::to_string(level) + "_0";
        k.Tinted(water.c_str(), 120 + level * 14, soilTop + 40);
    }
    k.Put("mineral_2", 60, soilTop + 120);
    k.Put("mycelium", 150, soilTop + 150);
    k.Root(72, ground + 4, kPageH + 10, 16.f);
    if (SpriteRenderer* r = k.Put("ui_stick_ring", 190, 380)) r->sortingOrder = 40;
    if (SpriteRenderer* r = k.Put("ui_stick_knob", 206, 393)) r->sortingOrder = 41;
    if (SpriteRenderer* r = k.Put("hand_slide_1", 212, 400)) r->sortingOrder = 42;

    auto sliced = [&](const char* name, int x, int y, int w, int h, int order) {
        if (SpriteRenderer* r = k.Put(name, x, y, Color::White(), false, {w / 100.f, h / 100.f})) {
            r->tiled = false;
            r->sliced = true;
            r->sortingOrder = order;
        }
    };
    const BitmapFont* big = Assets::Font("default_outlined_2x");
    const BitmapFont* small = Assets::Font("default_outlined");
    sliced("ui_panel_dark", 12, 22, 246, 134, 40);
    AddText(scene, "LEVEL 3", 26, 33, look.levelText, big, 50);
    for (int i = 0; i < 3; ++i)
        if (SpriteRenderer* r = k.Put(i < 2 ? "ui_star_on" : "ui_star_off", 176 + i * 22, 33))
            r->sortingOrder = 41;
    AddText(scene, "Best: 4250  Depth: 1250 cm", 26, 60, look.bestText, small, 50);
    const char* buttons[] = {"ui_button_normal", "ui_button_pressed", "ui_button_disabled"};
    const char* words[] = {"PLANT", "PLANT", "SHOP"};
    for (int i = 0; i < 3; ++i) {
        int bx = 24 + i * 76, by = 86 + (i == 1 ? 2 : 0);
        sliced(buttons[i], bx, 80, 70, 28, 41);
        AddText(scene, words[i], bx + 35 - (small ? small->MeasureLine(words[i]) / 2 : 0), by + 6,
                Color::White(), small, 50);
    }
    sliced("ui_panel", 24, 114, 222, 32, 41);
    AddText(scene, "Hold to grow the root!", 40, 125, look.panelText, Assets::Font("default"), 50);
}

// The underground page: loam running into clay, as a view a few slices down shows it, with the
// collectibles and the lighter obstacles tinted as the game tints them and a root through them.
void UndergroundInPlace(InPlaceKit& k) {
    k.Soils(0, {{"loam", 1, 120}, {"loam_clay", 2}});
    k.Put("stone_big_l", 170, 40, k.tints.stone);
    k.Put("stone_flat_m", 180, 150, k.tints.stone);
    k.Put("stone_round_m", 200, 330, k.tints.stone);
    k.Put("stone_pebbles", 130, 270, k.tints.stone);
    k.Put("clod_l", 190, 100, k.tints.dirt);
    k.Put("clod_m", 60, 300, k.tints.dirt);
    k.Put("clod_s", 40, 160, k.tints.dirt);
    k.Put("cave_m", 140, 190);
    const char* kinds[] = {"water", "poison", "oil"};
    for (int kind = 0; kind < 3; ++kind)
        for (int level = 1; level <= 4; ++level)
            for (int style = 0; style < 3; ++style) {
                const std::string name = std::string(kinds[kind]) + "_" + std::to_string(level) +
                                         "_" + std::to_string(style);
                const int x = 18 + level * 14, y = 22 + kind * 44 + style * 14;
                SpriteRenderer* drop = k.Tinted(name.c_str(), x, y);
                // Oil's glint and sheen lie untinted over the black droplet, as in the game.
                const std::string sheen =
                    "oilsheen_" + std::to_string(level) + "_" + std::to_string(style);
                if (kind == 2 && drop)
                    if (SpriteRenderer* r = k.Put(sheen.c_str(), x, y))
                        r->sortingOrder = drop->sortingOrder + 1;
            }
    for (int level = 1; level <= 6; ++level)
        k.Put(("mineral_" + std::to_string(level)).c_str(), 28 + level * 22, 400 + (level % 2) * 6);
    k.Put("mycelium", 200, 240);
    k.Put("saphire", 226, 256);
    k.Root(128, -10, kPageH + 10, 20.f);
}

// The deep page: clay running into rock over the aquifer, with metal, pipes, the heavy stones
// and a big cave, and a root's tip reaching the water.
void DeepInPlace(InPlaceKit& k) {
    const int bottom = k.Soils(0, {{"clay", 0, 200}, {"clay_rock", 1}});
    k.Soils(bottom, {{"rock", 2}});
    const int water = 430;
    k.Strip("aquifer_bg", water + 8, kPageH - water - 8, -4);
    for (int i = 0; i * 64 < kPageW; ++i)
        if (SpriteRenderer* r = k.Put("aquifer_surface_1", i * 64, water - 4)) r->sortingOrder = -3;
    k.Put("stone_slab_l", 120, 360, k.tints.stone);
    k.Put("stone_tall_m", 210, 300, k.tints.stone);
    k.Put("stone_jag_m", 60, 230, k.tints.stone);
    k.Put("cave_l", 150, 120);
    k.Put("metal_plate_l", 30, 330);
    k.Put("metal_plate_rusty_s", 180, 60);
    k.Put("pipe_h", 36, 390);
    k.Put("pipe_elbow", 100, 390);
    k.Put("pipe_v", 102, 408, Color::White(), false, {0.1f, 0.2f});
    k.Put("mineral_5", 70, 150);
    k.Put("mineral_6", 220, 200);
    k.Root(96, -10, water + 6, 18.f);
}

void BuildGallery(app::AppContext& ctx) {
    Scene& scene = ctx.scene;
    const app::ArtColours colours = app::ArtColours::Load(ctx.contentDir);
    look = {colours("ink-soft"), colours("cream"), colours("grey-4"), colours("white"),
            colours("loam-1"),   colours("cream"), colours("grey-5")};
    GameObject* camObject = scene.CreateObject("Camera");
    camObject->transform().localPosition = {0.f, 0.f, -10.f};
    auto* cam = camObject->AddComponent<Camera>();
    // The portrait view in either window shape: a landscape window shows it between bars.
    cam->referencePortrait = {kPageW, kPageH};
    cam->referenceLandscape = {kPageW, kPageH};
    cam->backgroundColor = look.background;

    const BitmapFont* font = Assets::Font("default");
    const BitmapFont* outlined = Assets::Font("default_outlined");
    const SpriteAtlas& atlas = Assets::Atlas();
    std::string wanted = ctx.args.Value("--gallery-page");
    if (!font || atlas.spriteNames().empty()) {
        if (font)
            AddText(scene, "No atlas: build the pk_atlas target first.", kMargin, kMargin,
                    look.label);
        return;
    }

    // The font sample takes the top of the first page; the sprites follow.
    int fontSampleBottom = kTop + 4 * kFontSampleRow + kGap;
    std::vector<Item> items = Items(atlas, *font);
    int pages = 1;
    std::vector<Placed> placed = Layout(items, fontSampleBottom, pages);
    pages += 3;  // the last three pages put the set together
    int page = 1;
    if (!wanted.empty()) {
        auto [end, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), page);
        if (ec != std::errc() || end != wanted.data() + wanted.size() || page < 1 || page > pages) {
            ctx.error = "--gallery-page " + wanted + ": the gallery has pages 1 to " +
                        std::to_string(pages);
            return;
        }
    }
    const std::string number = std::to_string(page) + "/" + std::to_string(pages);
    if (page >= pages - 2) {
        InPlaceKit kit(scene, ctx.contentDir);
        const char* what = ": surface";
        if (page == pages - 2) {
            SurfaceInPlace(kit);
        } else if (page == pages - 1) {
            UndergroundInPlace(kit);
            what = ": underground";
        } else {
            DeepInPlace(kit);
            what = ": deep";
        }
        AddText(scene, "Gallery " + number + what, kMargin, kMargin - 2, look.text, outlined, 60);
        return;
    }
    AddText(scene,
            "Gallery " + number + ": " + std::to_string(atlas.spriteNames().size()) + " sprites, " +
                std::to_string(atlas.animationNames().size()) + " lists",
            kMargin, kMargin - 2, look.dim);
    if (page == 1) FontSample(scene, kTop);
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
        AddText(scene, item.label, std::max(p.x, kMargin), p.y + item.artH + kLabelGap, look.label);
    }
}

app::AppModeRegistration gallery{app::SceneMode{
    "--gallery", "every sprite and frame list with its name (pages: --gallery-page N)",
    BuildGallery}};
// So "--gallery-page N" is understood on its own as well as after --gallery.
app::AppModeRegistration galleryPage{
    app::SceneMode{"--gallery-page", "page N of the gallery", BuildGallery}};

}  // namespace

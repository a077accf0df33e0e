/*
 * Turns an atlas index in JSON and its PNG pages into sprites and frame lists that callers look up
 * by name. Loading from disk parses the text twice: once for the page names, so that the images
 * can be read, and once in LoadFromJson, which checks and builds the rest. Sprites are built
 * before animations, because each frame is stored as a pointer found through Find. A failed load
 * leaves the atlas empty and puts the reason in error.
 */
#include "engine/assets/SpriteAtlas.hpp"

#include <simdjson.h>

#include <filesystem>

#include "engine/assets/ImageIO.hpp"

namespace pk {

namespace {

// Appends the file names under 'pages' to names in index order, the order in which sprites refer
// to them by number.
bool ReadPageNames(const std::string& json, std::vector<std::string>& names, std::string& error) {
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (auto err = parser.parse(simdjson::padded_string(json)).get(doc)) {
        error = std::string("not JSON: ") + simdjson::error_message(err);
        return false;
    }
    simdjson::dom::array pages;
    if (doc["pages"].get(pages)) {
        error = "missing 'pages'";
        return false;
    }
    for (simdjson::dom::element page : pages) {
        std::string_view name;
        if (page.get(name)) {
            error = "'pages' must list file names";
            return false;
        }
        // The view points into memory owned by the local parser, so the name is copied before the
        // function returns.
        names.emplace_back(name);
    }
    return true;
}

}  // namespace

// Animations hold raw pointers to the sprites, so both maps are emptied together. Sprite and
// animation pointers handed out earlier are no longer valid after this, and both loads start with
// it.
void SpriteAtlas::Clear() {
    pages_.clear();
    sprites_.clear();
    animations_.clear();
    spriteOrder_.clear();
    animationOrder_.clear();
}

bool SpriteAtlas::Load(const std::string& jsonPath, std::string& error) {
    Clear();
    simdjson::padded_string text;
    if (simdjson::padded_string::load(jsonPath).get(text)) {
        error = jsonPath + ": cannot read";
        return false;
    }
    std::string json(text.data(), text.size());
    std::vector<std::string> names;
    if (!ReadPageNames(json, names, error)) {
        error = jsonPath + ": " + error;
        return false;
    }
    std::filesystem::path folder = std::filesystem::path(jsonPath).parent_path();
    std::vector<std::shared_ptr<const Image>> pages;
    for (const std::string& name : names) {
        auto image = std::make_shared<Image>();
        if (!LoadPng((folder / name).string(), *image)) {
            error = jsonPath + ": page " + LastImageError();
            return false;
        }
        pages.push_back(std::move(image));
    }
    if (!LoadFromJson(json, std::move(pages), error)) {
        error = jsonPath + ": " + error;
        return false;
    }
    return true;
}

bool SpriteAtlas::LoadFromJson(const std::string& json,
                               std::vector<std::shared_ptr<const Image>> pages,
                               std::string& error) {
    Clear();
    // Errors can come after some sprites are stored, so each exit through here drops the
    // half-built atlas first.
    auto fail = [&](std::string message) {
        Clear();
        error = std::move(message);
        return false;
    };
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (auto err = parser.parse(simdjson::padded_string(json)).get(doc))
        return fail(std::string("not JSON: ") + simdjson::error_message(err));
    pages_ = std::move(pages);

    simdjson::dom::array sprites;
    if (doc["sprites"].get(sprites)) return fail("missing 'sprites'");
    for (simdjson::dom::element s : sprites) {
        std::string_view name;
        int64_t page = 0, x = 0, y = 0, w = 0, h = 0;
        double px = 0.5, py = 0.5;
        if (s["name"].get(name) || s["page"].get(page) || s["x"].get(x) || s["y"].get(y) ||
            s["w"].get(w) || s["h"].get(h))
            return fail("sprite " + std::string(name) + ": needs name, page, x, y, w, h");
        // Only a wrong type is an error: a missing px or py keeps the 0.5 set above. Whole numbers
        // such as 0 or 1 count as numbers here too.
        if (s["px"].get(px) == simdjson::INCORRECT_TYPE ||
            s["py"].get(py) == simdjson::INCORRECT_TYPE)
            return fail("sprite " + std::string(name) + ": pivot must be numbers");
        std::string key(name);
        if (page < 0 || page >= static_cast<int64_t>(pages_.size()))
            return fail("sprite " + key + ": page " + std::to_string(page) + " does not exist");
        const Image& sheet = *pages_[page];
        // On a page 64 pixels wide, x 60 with w 4 ends at 64 and fits, while w 5 is refused.
        if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > sheet.width || y + h > sheet.height)
            return fail("sprite " + key + ": region lies outside its page");
        if (sprites_.count(key)) return fail("sprite " + key + ": named twice");
        // Each sprite sits on the heap behind its own pointer, so its address holds when the map
        // grows or rehashes; frame lists depend on that.
        auto sprite = std::make_unique<Sprite>();
        sprite->name = key;
        sprite->sheet = pages_[page];
        sprite->x = static_cast<int>(x);
        sprite->y = static_cast<int>(y);
        sprite->width = static_cast<int>(w);
        sprite->height = static_cast<int>(h);
        sprite->pivot = {static_cast<float>(px), static_cast<float>(py)};
        simdjson::dom::array border;
        if (!s["border"].get(border)) {
            // Margins come as left, bottom, right, top. Three numbers stop n at 3, and five leave
            // n at 4 but fail the size test. On a sprite 10 wide, left 6 and right 5 are refused,
            // as 11 exceeds 10.
            int64_t v[4] = {0, 0, 0, 0};
            std::size_t n = 0;
            for (simdjson::dom::element e : border)
                if (n < 4 && !e.get(v[n])) ++n;
            if (n != 4 || border.size() != 4 || v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0 ||
                v[0] + v[2] > w || v[1] + v[3] > h)
                return fail("sprite " + key + ": border must be four margins within the sprite");
            sprite->border = {static_cast<int>(v[0]), static_cast<int>(v[1]),
                              static_cast<int>(v[2]), static_cast<int>(v[3])};
        }
        sprites_.emplace(key, std::move(sprite));
        spriteOrder_.push_back(key);
    }

    simdjson::dom::array animations;
    if (doc["animations"].get(animations)) return fail("missing 'animations'");
    for (simdjson::dom::element a : animations) {
        std::string_view name;
        simdjson::dom::array frames;
        if (a["name"].get(name) || a["frames"].get(frames))
            return fail("animation " + std::string(name) + ": needs name and frames");
        SpriteAnimation anim;
        anim.name = std::string(name);
        double fps = 10;
        // Without fps the animation keeps the 10 set above.
        if (a["fps"].get(fps) == simdjson::INCORRECT_TYPE)
            return fail("animation " + anim.name + ": fps must be a number");
        anim.fps = static_cast<float>(fps);
        for (simdjson::dom::element f : frames) {
            std::string_view frame;
            if (f.get(frame)) return fail("animation " + anim.name + ": frames must be names");
            const Sprite* sprite = Find(std::string(frame));
            if (!sprite)
                return fail("animation " + anim.name + ": frame " + std::string(frame) +
                            " is not a sprite");
            anim.frames.push_back(sprite);
        }
        if (anim.frames.empty()) return fail("animation " + anim.name + ": no frames");
        if (animations_.count(anim.name)) return fail("animation " + anim.name + ": named twice");
        // The name is copied to the order list before the next line moves anim into the map.
        animationOrder_.push_back(anim.name);
        animations_.emplace(anim.name, std::move(anim));
    }
    return true;
}

const Sprite* SpriteAtlas::Find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

// Points at the list inside the stored animation, so it lasts until the atlas is cleared; null for
// an unknown name.
const std::vector<const Sprite*>* SpriteAtlas::Animation(const std::string& name) const {
    const SpriteAnimation* a = AnimationInfo(name);
    return a ? &a->frames : nullptr;
}

const SpriteAnimation* SpriteAtlas::AnimationInfo(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

}  // namespace pk

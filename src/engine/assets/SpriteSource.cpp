/*
 * Turns sprite text files and PNGs into checked sprites, and packs those into atlas pages with a
 * JSON index. LoadSpriteSources reads the palette first, since the rows are spelled in its keys,
 * then parses the files in sorted order into one set, checks colours and names across it and
 * resolves frame lists. It collects faults and carries on where it can, while the parsers stop at
 * their first error. PackAtlas expects a set that came through without faults: it writes names and
 * frame lists into the JSON as they stand.
 */
#include "engine/assets/SpriteSource.hpp"

#include <simdjson.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/ImageIO.hpp"

namespace pk {

namespace {

// Strips the carriage return of Windows line endings along with outer blanks, so a line holding
// only spaces counts as empty and ends a sprite.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The views point into the caller's text and hold only as long as it does. Runs of blanks give no
// empty words.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// from_chars stops at the first character it cannot use, so the end check makes the whole word
// count: '0.5x' fails with x left over. A leading plus sign is refused as well.
bool ParseFloat(std::string_view s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

// Names become JSON strings and look-up keys, so keep them plain.
bool ValidName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ok tells an unreadable file from an empty one, as both return an empty string.
std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream file(path, std::ios::binary);
    ok = static_cast<bool>(file);
    std::stringstream text;
    if (ok) text << file.rdbuf();
    return text.str();
}

}  // namespace

const ArtPalette::Entry* ArtPalette::Find(char key) const {
    for (const Entry& e : entries)
        if (e.key == key) return &e;
    return nullptr;
}

// On failure out keeps the colours read before the bad one, so callers must go by the return
// value.
bool ParseArtPalette(const std::string& json, ArtPalette& out, std::string& error) {
    out.entries.clear();
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (auto err = parser.parse(simdjson::padded_string(json)).get(doc)) {
        error = std::string("not JSON: ") + simdjson::error_message(err);
        return false;
    }
    simdjson::dom::array colors;
    if (doc["colors"].get(colors)) {
        error = "missing 'colors'";
        return false;
    }
    for (simdjson::dom::element c : colors) {
        std::string_view key, name, hex;
        if (c["key"].get(key) || c["name"].get(name) || c["hex"].get(hex)) {
            error = "every colour needs key, name and hex";
            return false;
        }
        // Size counts bytes, so a character that takes several bytes in UTF-8 is refused. '.'
        // already means clear, ';' starts a note, and spaces at the ends of a row are trimmed
        // away; Find catches a key used by an earlier colour.
        if (key.size() != 1 || key[0] == '.' || key[0] == ';' || key[0] == ' ' ||
            out.Find(key[0])) {
            error =
                "colour " + std::string(name) + ": key must be one new character, not '.' or ';'";
            return false;
        }
        ArtPalette::Entry e;
        e.key = key[0];
        e.name = std::string(name);
        e.rgba = {0, 0, 0, 255};
        bool ok = (hex.size() == 7 || hex.size() == 9) && hex[0] == '#';
        // Each step turns two digits into one byte. '#1b1420' has i at 0, 2 and 4, giving 27, 20
        // and 32, and alpha stays at the 255 set above; nine characters add a step at i 6 that
        // fills alpha.
        for (std::size_t i = 0; ok && i + 1 < hex.size(); i += 2) {
            int hi = HexDigit(hex[i + 1]), lo = i + 2 < hex.size() ? HexDigit(hex[i + 2]) : -1;
            ok = hi >= 0 && lo >= 0;
            if (ok) e.rgba[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        if (!ok) {
            error = "colour " + e.name + ": hex must be #RRGGBB or #RRGGBBAA";
            return false;
        }
        out.entries.push_back(std::move(e));
    }
    return true;
}

// Works line by line with at most one sprite in progress: a header opens pending, the following
// lines collect in rows, and finish turns them into an image. Sprites and animations completed
// before an error stay in into.
bool ParseSpriteSource(const std::string& text, const std::string& fileName,
                       const ArtPalette& palette, SpriteSourceSet& into, std::string& error) {
    std::vector<std::string> rows;
    SpriteSource pending;
    bool open = false;
    int lineNo = 0;
    auto where = [&](int line) { return fileName + ":" + std::to_string(line) + ": "; };

    auto borderFits = [&](const SpriteSource& s) {
        const SpriteBorder& b = s.border;
        if (b.left + b.right <= s.image.width && b.bottom + b.top <= s.image.height) return true;
        error = where(s.line) + "the border of " + s.name + " is wider than the sprite";
        return false;
    };

    // Closes the sprite in progress, if there is one, so calling it on each of several blank lines
    // does no harm. The first row sets the width that the others must match.
    auto finish = [&]() -> bool {
        if (!open) return true;
        open = false;
        if (rows.empty()) {
            error = where(pending.line) + "sprite " + pending.name + " has no rows";
            return false;
        }
        int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
        pending.image = Image(w, h);
        for (int y = 0; y < h; ++y) {
            if (static_cast<int>(rows[y].size()) != w) {
                error = where(pending.line + 1 + y) + "row length differs from the first row of " +
                        pending.name;
                return false;
            }
            for (int x = 0; x < w; ++x) {
                char k = rows[y][x];
                if (k == '.') continue;
                const ArtPalette::Entry* e = palette.Find(k);
                if (!e) {
                    error = where(pending.line + 1 + y) + "'" + std::string(1, k) +
                            "' is not a palette key";
                    return false;
                }
                std::copy(e->rgba.begin(), e->rgba.end(), pending.image.At(x, y));
            }
        }
        rows.clear();
        if (!borderFits(pending)) return false;
        into.sprites.push_back(std::move(pending));
        pending = SpriteSource{};
        return true;
    };

    // The rest of a sprite's header: [pivotX pivotY] [border L B R T].
    auto readPivot = [&](const std::vector<std::string_view>& w, std::size_t at,
                         SpriteSource& s) -> bool {
        // For 'sprite panel 0.5 0 border 4 4 4 4' at starts at 2; the pivot takes words 2 and 3,
        // at moves to 4, and the line's 9 words equal at + 5. One pivot number alone is an error.
        if (at < w.size() && w[at] != "border") {
            if (at + 1 >= w.size() || !ParseFloat(w[at], s.pivot.x) ||
                !ParseFloat(w[at + 1], s.pivot.y)) {
                error = where(lineNo) + "pivot must be two numbers";
                return false;
            }
            at += 2;
        }
        if (at == w.size()) return true;
        int* sides[] = {&s.border.left, &s.border.bottom, &s.border.right, &s.border.top};
        bool ok = w[at] == "border" && w.size() == at + 5;
        for (int i = 0; ok && i < 4; ++i) {
            std::string_view v = w[at + 1 + i];
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), *sides[i]);
            ok = ec == std::errc{} && p == v.data() + v.size() && *sides[i] >= 0;
        }
        if (!ok) error = where(lineNo) + "expected 'border LEFT BOTTOM RIGHT TOP' in pixels";
        return ok;
    };

    std::size_t pos = 0;
    // The test is <= so that the empty piece after a final newline is still visited; an end
    // without a newline sets pos to size + 1 and stops the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        // Notes are skipped ahead of the empty-line test, so one between two rows does not end the
        // sprite.
        if (!line.empty() && line[0] == ';') continue;
        if (line.empty()) {
            if (!finish()) return false;
            continue;
        }
        // Inside a sprite each remaining line is a row, even one that reads like a header, so a
        // blank line is needed before the next entry.
        if (open) {
            rows.emplace_back(line);
            continue;
        }
        std::vector<std::string_view> w = Words(line);
        if (w[0] == "sprite" || w[0] == "image") {
            bool isImage = w[0] == "image";
            if (w.size() < (isImage ? 3u : 2u) || !ValidName(w[1])) {
                error = where(lineNo) + "expected '" + std::string(w[0]) + " NAME" +
                        (isImage ? " FILE" : "") + "' with a name of letters, digits, _ and -";
                return false;
            }
            pending = SpriteSource{};
            pending.name = std::string(w[1]);
            pending.file = fileName;
            pending.line = lineNo;
            if (!readPivot(w, isImage ? 3 : 2, pending)) return false;
            if (!isImage) {
                open = true;
                continue;
            }
            std::filesystem::path png = std::filesystem::path(fileName).parent_path() / w[2];
            if (!LoadPng(png.string(), pending.image)) {
                error = where(lineNo) + LastImageError();
                return false;
            }
            if (!borderFits(pending)) return false;
            into.sprites.push_back(std::move(pending));
            pending = SpriteSource{};
        } else if (w[0] == "animation") {
            AnimationSource a;
            if (w.size() < 3 || !ValidName(w[1]) || !ParseFloat(w[2], a.fps) || a.fps <= 0) {
                error = where(lineNo) + "expected 'animation NAME FPS [FRAME ...]'";
                return false;
            }
            a.name = std::string(w[1]);
            // With no words after the rate the list stays empty, which ResolveAnimations takes as
            // a request to fill it.
            for (std::size_t i = 3; i < w.size(); ++i) a.frames.emplace_back(w[i]);
            a.file = fileName;
            a.line = lineNo;
            into.animations.push_back(std::move(a));
        } else {
            error = where(lineNo) + "unknown entry '" + std::string(w[0]) + "'";
            return false;
        }
    }
    // When the text ends without a newline after the last row, no empty line has closed that
    // sprite, so it is closed here.
    return finish();
}

// Needs the sprites of all files in set, as a frame may come from another file than its animation.
// A second run leaves filled lists as they are.
std::vector<std::string> ResolveAnimations(SpriteSourceSet& set) {
    std::vector<std::string> faults;
    std::set<std::string> names;
    for (const SpriteSource& s : set.sprites) names.insert(s.name);
    std::set<std::string> seen;
    for (AnimationSource& a : set.animations) {
        std::string at = a.file + ":" + std::to_string(a.line) + ": ";
        if (!seen.insert(a.name).second)
            faults.push_back(at + "frame list " + a.name + " named twice");
        // Counts up until a number is missing: with walk_0, walk_1 and walk_3, the list for walk
        // is walk_0 and walk_1.
        if (a.frames.empty())
            for (int i = 0; names.count(a.name + "_" + std::to_string(i)); ++i)
                a.frames.push_back(a.name + "_" + std::to_string(i));
        if (a.frames.empty())
            faults.push_back(at + "frame list " + a.name + " is empty (no sprite " + a.name +
                             "_0)");
        for (const std::string& f : a.frames)
            if (!names.count(f))
                faults.push_back(at + "frame list " + a.name + " names missing sprite " + f);
    }
    return faults;
}

std::vector<std::string> LoadSpriteSources(const std::string& contentDir, SpriteSourceSet& out) {
    namespace fs = std::filesystem;
    out = SpriteSourceSet{};
    std::vector<std::string> faults;
    std::string palettePath = (fs::path(contentDir) / "art-palette.json").string();
    bool ok = false;
    std::string json = ReadFile(palettePath, ok);
    ArtPalette palette;
    std::string error;
    // Without a palette no row can be read, so these two faults end the run; later ones are
    // collected.
    if (!ok) return {palettePath + ": cannot read"};
    if (!ParseArtPalette(json, palette, error)) return {palettePath + ": " + error};

    std::vector<fs::path> files;
    std::error_code ec;
    // Passing ec turns a folder that cannot be opened into a fault instead of an exception.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(contentDir) / "sprites", ec))
        if (entry.path().extension() == ".spr") files.push_back(entry.path());
    if (ec) faults.push_back((fs::path(contentDir) / "sprites").string() + ": " + ec.message());
    // Directory order is unspecified; sorting fixes the order of sprites in the index and which of
    // two same-named sprites counts as the first.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string text = ReadFile(file.string(), ok);
        if (!ok) {
            faults.push_back(file.string() + ": cannot read");
            continue;
        }
        if (!ParseSpriteSource(text, file.string(), palette, out, error)) faults.push_back(error);
    }
    // One palette for the whole game: PNG sources may use only its colours (clear pixels aside).
    std::set<std::uint32_t> colours;
    // Packs the four bytes into one number to compare: '#1b1420' becomes 0x1b1420ff. Alpha is part
    // of it, so a half-clear version of a palette colour is a fault unless the palette lists that
    // too.
    auto pack = [](const std::uint8_t* p) {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
               (std::uint32_t(p[2]) << 8) | p[3];
    };
    for (const ArtPalette::Entry& e : palette.entries) colours.insert(pack(e.rgba.data()));
    for (const SpriteSource& s : out.sprites) {
        // Reports just the first bad pixel of a sprite. Byte offset 40 is pixel 10, which at width
        // 4 lies at (2, 2).
        for (std::size_t i = 0; i + 3 < s.image.pixels.size(); i += 4) {
            const std::uint8_t* p = &s.image.pixels[i];
            if (p[3] == 0 || colours.count(pack(p))) continue;
            std::size_t at = i / 4;
            char hex[16];
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
            faults.push_back(s.file + ":" + std::to_string(s.line) + ": sprite " + s.name +
                             " uses " + hex + " at (" + std::to_string(at % s.image.width) + ", " +
                             std::to_string(at / s.image.width) + "), not a palette colour");
            break;
        }
    }
    std::map<std::string, const SpriteSource*> byName;
    for (const SpriteSource& s : out.sprites) {
        std::string at = s.file + ":" + std::to_string(s.line) + ": ";
        auto [it, fresh] = byName.emplace(s.name, &s);
        if (!fresh)
            faults.push_back(at + "sprite " + s.name + " already defined at " + it->second->file +
                             ":" + std::to_string(it->second->line));
        bool ink = false;
        // Starts at byte 3 and steps by 4 to read alpha alone; one pixel that is not fully clear
        // is enough.
        for (std::size_t i = 3; i < s.image.pixels.size() && !ink; i += 4) ink = s.image.pixels[i];
        if (!ink) faults.push_back(at + "sprite " + s.name + " is fully transparent");
    }
    std::vector<std::string> more = ResolveAnimations(out);
    faults.insert(faults.end(), more.begin(), more.end());
    return faults;
}

std::vector<std::string> CheckAtlasSources(const std::string& contentDir) {
    SpriteSourceSet set;
    return LoadSpriteSources(contentDir, set);
}

// Fills one page per round with whatever fits and carries the rest to the next, then trims the
// last page and writes the index. json is set only on success, while pages may hold partial
// results on failure.
bool PackAtlas(const SpriteSourceSet& set, int pageSize, std::vector<Image>& pages,
               std::string& json, std::string& error) {
    pages.clear();
    struct Placed {
        int page, x, y;
    };
    std::vector<Placed> placed(set.sprites.size(), {-1, 0, 0});
    std::vector<std::size_t> waiting;
    for (std::size_t i = 0; i < set.sprites.size(); ++i) {
        const Image& img = set.sprites[i].image;
        // The 2 is a gutter pixel on each side: a page of 64 takes a sprite up to 62 wide or high.
        if (img.width + 2 > pageSize || img.height + 2 > pageSize) {
            error = "sprite " + set.sprites[i].name + " is larger than an atlas page";
            return false;
        }
        waiting.push_back(i);
    }
    // One node per pixel of width lets the packer place widths exactly instead of rounding them.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(pageSize));
    while (!waiting.empty()) {
        std::vector<stbrp_rect> rects(waiting.size());
        for (std::size_t k = 0; k < waiting.size(); ++k) {
            const Image& img = set.sprites[waiting[k]].image;
            rects[k].id = static_cast<int>(k);
            rects[k].w = img.width + 2;
            rects[k].h = img.height + 2;
        }
        stbrp_context ctx;
        stbrp_init_target(&ctx, pageSize, pageSize, nodes.data(), static_cast<int>(nodes.size()));
        stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
        int page = static_cast<int>(pages.size());
        pages.emplace_back(pageSize, pageSize);
        std::vector<std::size_t> rest;
        for (const stbrp_rect& r : rects) {
            std::size_t i = waiting[r.id];
            if (!r.was_packed) {
                rest.push_back(i);
                continue;
            }
            // The packed rectangle includes the gutter, so the pixels start one in from its
            // corner.
            placed[i] = {page, r.x + 1, r.y + 1};
            const Image& img = set.sprites[i].image;
            for (int y = 0; y < img.height; ++y)
                std::copy_n(img.At(0, y), img.width * 4, pages[page].At(r.x + 1, r.y + 1 + y));
        }
        // A round that places nothing would repeat forever with the same list.
        if (rest.size() == waiting.size()) {
            error = "atlas packing made no progress";
            return false;
        }
        waiting = std::move(rest);
    }
    // Trim the last page to what it holds, so a small set makes a small file.
    if (!pages.empty()) {
        // Rows run the full page width, so cutting the height keeps each row at its offset. A lone
        // sprite 16 high placed at y 1 gives used = 1 + 16 + 1 = 18, bottom gutter included.
        int used = 0, last = static_cast<int>(pages.size()) - 1;
        for (std::size_t i = 0; i < placed.size(); ++i)
            if (placed[i].page == last)
                used = std::max(used, placed[i].y + set.sprites[i].image.height + 1);
        Image trimmed(pageSize, used);
        std::copy_n(pages[last].pixels.begin(), trimmed.pixels.size(), trimmed.pixels.begin());
        pages[last] = std::move(trimmed);
    }

    std::ostringstream out;
    out << "{\n  \"pages\": [";
    for (std::size_t p = 0; p < pages.size(); ++p)
        out << (p ? ", " : "") << "\"atlas_" << p << ".png\"";
    out << "],\n  \"sprites\": [\n";
    char number[64];
    for (std::size_t i = 0; i < set.sprites.size(); ++i) {
        const SpriteSource& s = set.sprites[i];
        std::snprintf(number, sizeof number, "%g, \"py\": %g", s.pivot.x, s.pivot.y);
        out << "    {\"name\": \"" << s.name << "\", \"page\": " << placed[i].page
            << ", \"x\": " << placed[i].x << ", \"y\": " << placed[i].y
            << ", \"w\": " << s.image.width << ", \"h\": " << s.image.height
            << ", \"px\": " << number;
        // The order is the one SpriteAtlas reads back, and a sprite without margins omits the
        // field, which reads as all zero.
        if (s.border.any())
            out << ", \"border\": [" << s.border.left << ", " << s.border.bottom << ", "
                << s.border.right << ", " << s.border.top << "]";
        out << "}" << (i + 1 < set.sprites.size() ? "," : "") << "\n";
    }
    out << "  ],\n  \"animations\": [\n";
    for (std::size_t i = 0; i < set.animations.size(); ++i) {
        const AnimationSource& a = set.animations[i];
        out << "    {\"name\": \"" << a.name << "\", \"fps\": " << a.fps << ", \"frames\": [";
        for (std::size_t f = 0; f < a.frames.size(); ++f)
            out << (f ? ", " : "") << "\"" << a.frames[f] << "\"";
        out << "]}" << (i + 1 < set.animations.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    json = out.str();
    return true;
}

}  // namespace pk

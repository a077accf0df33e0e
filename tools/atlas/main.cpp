// pelkira-atlas: packs the sprite sources of content/ into atlas pages and their index.
//
//   pelkira-atlas --content DIR --out DIR [--page-size N] [--contact-sheet PNG [--scale N]]
//
// Fails (exit 1, every fault listed) when a source is malformed, a sprite is named twice or
// has no ink, or a frame list is empty or names a missing sprite, so broken art stops the build.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ContactSheet.hpp"
#include "engine/assets/ImageIO.hpp"
#include "engine/assets/SpriteSource.hpp"

namespace fs = std::filesystem;

// pelkira-atlas --zoom IN.png OUT.png FACTOR [X Y W H]: a crop of a picture blown up, for
// looking closely at a screenshot.
int Zoom(int argc, char** argv) {
    if (argc < 5) return 2;
    pk::Image in;
    if (!pk::LoadPng(argv[2], in)) {
        std::fprintf(stderr, "pelkira-atlas: %s\n", pk::LastImageError().c_str());
        return 1;
    }
    int x = 0, y = 0, w = in.width, h = in.height;
    if (argc >= 9) {
        x = std::stoi(argv[5]);
        y = std::stoi(argv[6]);
        w = std::min(std::stoi(argv[7]), in.width - x);
        h = std::min(std::stoi(argv[8]), in.height - y);
    }
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return 2;
    pk::Image crop(w, h);
    for (int row = 0; row < h; ++row) std::copy_n(in.At(x, y + row), w * 4, crop.At(0, row));
    return pk::SavePng(argv[3], pk::ScaleNearest(crop, std::stoi(argv[4]))) ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--zoom") return Zoom(argc, argv);
    std::string content, out, sheet, filter;
    int pageSize = 1024, scale = 2;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--content")
            content = next();
        else if (arg == "--out")
            out = next();
        else if (arg == "--page-size")
            pageSize = std::stoi(next());
        else if (arg == "--contact-sheet")
            sheet = next();
        else if (arg == "--only")
            filter = next();
        else if (arg == "--scale")
            scale = std::stoi(next());
        else {
            std::fprintf(stderr, "pelkira-atlas: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (content.empty() || (out.empty() && sheet.empty())) {
        std::fprintf(stderr,
                     "usage: pelkira-atlas --content DIR --out DIR [--page-size N] "
                     "[--contact-sheet PNG [--scale N] [--only TEXT]]\n");
        return 2;
    }

    pk::SpriteSourceSet set;
    std::vector<std::string> faults = pk::LoadSpriteSources(content, set);
    for (const std::string& f : faults) std::fprintf(stderr, "pelkira-atlas: %s\n", f.c_str());
    if (!faults.empty()) return 1;

    if (!out.empty()) {
        std::vector<pk::Image> pages;
        std::string json, error;
        if (!pk::PackAtlas(set, pageSize, pages, json, error)) {
            std::fprintf(stderr, "pelkira-atlas: %s\n", error.c_str());
            return 1;
        }
        fs::create_directories(out);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            std::string path = (fs::path(out) / ("atlas_" + std::to_string(p) + ".png")).string();
            if (!pk::SavePng(path, pages[p])) {
                std::fprintf(stderr, "pelkira-atlas: %s\n", pk::LastImageError().c_str());
                return 1;
            }
        }
        // The index goes last: the build treats it as the sign that the atlas is complete.
        std::ofstream index(fs::path(out) / "atlas.json", std::ios::binary);
        index << json;
        if (!index) {
            std::fprintf(stderr, "pelkira-atlas: cannot write %s/atlas.json\n", out.c_str());
            return 1;
        }
        std::printf("pelkira-atlas: %zu sprites, %zu frame lists, %zu page(s)\n",
                    set.sprites.size(), set.animations.size(), pages.size());
    }
    if (!sheet.empty()) {
        std::string error;
        if (!filter.empty()) {
            // Review a part of the set: keep what the text names (in its name or its file).
            auto drop = [&](const std::string& name, const std::string& file) {
                return name.find(filter) == std::string::npos &&
                       fs::path(file).filename().string().find(filter) == std::string::npos;
            };
            std::erase_if(set.animations,
                          [&](const pk::AnimationSource& a) { return drop(a.name, a.file); });
            std::erase_if(set.sprites,
                          [&](const pk::SpriteSource& s) { return drop(s.name, s.file); });
        }
        if (!pelkira_atlas::WriteContactSheet(
                set, (fs::path(content) / "fonts" / "pixel.font").string(), scale, sheet, error)) {
            std::fprintf(stderr, "pelkira-atlas: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

// pelkira-slicebake --content DIR --out DIR [--manifest FILE]
//
// Bakes the slice layouts of DIR/level/slices/*.json into complete slice data files in OUT (one
// per layout, same name): the zones and placements as authored, the soil type as its index, and
// the collision map rasterised from them. The manifest lists what was baked; files it listed
// from an earlier bake whose layout is gone are removed, so the game lists only real slices. A
// layout with a bad reference fails the bake (exit 1), each fault on a line naming the file and
// the field.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/Storage.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/level/LevelSliceData.hpp"
#include "game/level/LevelTemplates.hpp"
#include "game/level/SliceLayout.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string content, out, manifest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--manifest" && i + 1 < argc) {
            manifest = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: pelkira-slicebake --content DIR --out DIR [--manifest FILE]\n");
            return 2;
        }
    }
    if (content.empty() || out.empty()) {
        std::fprintf(stderr, "usage: pelkira-slicebake --content DIR --out DIR\n");
        return 2;
    }
    pk::DataLibrary library;
    std::string error;
    if (!pk::LoadContent(content, library, error) || !pk::RegisterLevelTemplates(content, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const fs::path layouts = fs::path(content) / "level" / "slices";
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(layouts, ec))
        for (const auto& e : fs::directory_iterator(layouts, ec))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());

    fs::create_directories(out, ec);
    int failed = 0;
    std::set<std::string> written;
    for (const fs::path& f : files) {
        const std::string name = f.stem().string();
        const std::string shown = "level/slices/" + f.filename().string();
        std::optional<std::string> text = pk::Storage::ReadFile(f.string());
        pk::LevelSliceData layout, baked;
        if (!text) {
            std::fprintf(stderr, "%s: cannot be read\n", shown.c_str());
            ++failed;
            continue;
        }
        if (!pk::ReadSliceLayout(*text, shown, library, layout, error) ||
            !pk::BakeSlice(layout, library, baked, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failed;
            continue;
        }
        const fs::path target = fs::path(out) / (name + ".json");
        const std::string doc = pk::WriteLevelSliceData(baked);
        // Rewrite only what changed, so the game's resources keep their times.
        std::optional<std::string> old = pk::Storage::ReadFile(target.string());
        if ((!old || *old != doc) && !pk::Storage::WriteFileAtomic(target.string(), doc)) {
            std::fprintf(stderr, "%s: cannot write %s\n", shown.c_str(), target.c_str());
            ++failed;
            continue;
        }
        written.insert(name);
    }
    if (!manifest.empty()) {
        if (std::optional<std::string> before = pk::Storage::ReadFile(manifest)) {
            std::size_t at = 0;
            while (at < before->size()) {
                std::size_t end = before->find('\n', at);
                if (end == std::string::npos) end = before->size();
                const std::string name = before->substr(at, end - at);
                if (!name.empty() && !written.count(name) &&
                    name.find_first_of("/\\.") == std::string::npos)
                    fs::remove(fs::path(out) / (name + ".json"), ec);
                at = end + 1;
            }
        }
        std::string list;
        for (const std::string& n : written) list += n + "\n";
        pk::Storage::WriteFileAtomic(manifest, list);
    }
    if (failed) {
        std::fprintf(stderr, "%d slice layout(s) could not be baked\n", failed);
        return 1;
    }
    std::printf("baked %zu slices into %s\n", written.size(), out.c_str());
    return 0;
}

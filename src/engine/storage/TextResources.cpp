/*
 * Maps extensionless names to files under an ordered list of roots. Names lists what the roots
 * hold, while Read and Exists look up one name through FileFor, root by root. The folders are
 * scanned again on each call, so files added or removed later are noticed.
 */
#include "engine/storage/TextResources.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/storage/Storage.hpp"

namespace pk {

namespace fs = std::filesystem;

void TextResources::AddRoot(const std::string& dir) {
    // A repeated folder keeps its first place, and with it its priority.
    if (std::find(roots_.begin(), roots_.end(), dir) == roots_.end()) roots_.push_back(dir);
}

void TextResources::ClearRoots() {
    roots_.clear();
}

std::vector<std::string> TextResources::Names(const std::string& folder) {
    // The set sorts the names and merges those found in several roots or under several extensions.
    std::set<std::string> names;
    for (auto& root : roots_) {
        fs::path base = folder.empty() ? fs::path(root) : fs::path(root) / folder;
        std::error_code ec;
        if (!fs::is_directory(base, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(base, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Relative to the root rather than to the base, so names listed for "slices" still
            // begin with "slices/" and can be passed to Read.
            fs::path rel = fs::relative(it->path(), root, ec);
            if (ec) continue;
            rel.replace_extension();
            names.insert(rel.generic_string());
        }
    }
    return {names.begin(), names.end()};
}

namespace {
// The file for a name in one root: any extension, the first in name order.
std::optional<fs::path> FileFor(const std::string& root, const std::string& name) {
    fs::path want = fs::path(root) / name;
    std::error_code ec;
    // The name may contain folders: "slices/meadow_03" searches the root's "slices" for the stem
    // "meadow_03".
    fs::path dir = want.parent_path();
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    std::optional<fs::path> best;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        fs::path p = entry.path();
        fs::path stem = p;
        stem.replace_extension();
        if (stem.filename() != want.filename()) continue;
        // Directory order is unspecified, so the smallest path is kept: "a.json" is chosen over
        // "a.txt" every time.
        if (!best || p < *best) best = p;
    }
    return best;
}
}  // namespace

std::optional<std::string> TextResources::Read(const std::string& name) {
    // Two dots in a row are refused anywhere, even within a file name such as "a..b".
    if (name.find("..") != std::string::npos) return std::nullopt;
    // The first root with a match decides; if its file cannot be read, later roots are not tried.
    for (auto& root : roots_)
        if (auto file = FileFor(root, name)) return Storage::ReadFile(file->string());
    return std::nullopt;
}

bool TextResources::Exists(const std::string& name) {
    if (name.find("..") != std::string::npos) return false;
    for (auto& root : roots_)
        if (FileFor(root, name)) return true;
    return false;
}

}  // namespace pk

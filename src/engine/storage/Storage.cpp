/*
 * Reads and writes whole files and holds the data folder's path, which ends in a slash so that
 * PathFor can simply append a name. Paths built before SetDataPath keep pointing at the old
 * folder.
 */
#include "engine/storage/Storage.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log/Log.hpp"

namespace pk {

namespace fs = std::filesystem;

bool Storage::SetDataPath(std::string dir) {
    // Must precede back(), which is undefined on an empty string. An empty folder thus ends up as
    // "./".
    if (dir.empty()) dir = ".";
    if (dir.back() != '/') dir += '/';
    // The folder is kept even when it cannot be made, so that nothing meant for it lands in the
    // working folder instead; the caller says so.
    std::error_code ec;
    fs::create_directories(dir, ec);
    // An error is forgiven when the folder exists all the same.
    const bool ok = !ec || fs::is_directory(dir);
    dataPath_ = std::move(dir);
    return ok;
}

std::optional<std::string> Storage::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives nullopt, while an empty one gives an empty string.
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool Storage::WriteFileAtomic(const std::string& path, std::string_view bytes) {
    std::string tmp = path + ".tmp";
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) {
            LogError("Cannot write " + tmp);
            return false;
        }
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // The call stands before the && so that it runs even after a failed write; likewise the
        // close below, which must release the handle in either case.
        ok = std::fflush(f) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok) {
            LogError("Writing " + tmp + " failed");
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        LogError("Cannot replace " + path + ": " + ec.message());
        std::remove(tmp.c_str());
        return false;
    }
    // Runs after the rename, so the hook finds the new contents at the path.
    if (afterWrite) afterWrite(path);
    return true;
}

}  // namespace pk

#include "platform/sdl/Platform.hpp"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/log/Log.hpp"
#include "engine/storage/Application.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/storage/Storage.hpp"

namespace pk::platform {

namespace {

class SdlUrlOpener : public UrlOpener {
  public:
    bool Open(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        LogWarning("Cannot open " + url + ": " + SDL_GetError());
        return false;
    }
};

struct LogFile {
    std::mutex mutex;
    std::FILE* file = nullptr;
};
LogFile gLog;

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        default:
            return "error";
    }
}

// Whether a file can be made in the data folder; `why` says what stops it.
bool DataFolderWritable(std::string& why) {
    std::error_code ec;
    const std::filesystem::path folder(Storage::dataPath());
    if (!std::filesystem::is_directory(folder, ec)) {
        why = std::filesystem::exists(folder, ec) ? "not a folder" : "it cannot be created";
        return false;
    }
    const std::string probe = Storage::PathFor(".pelkira-write-test");
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

}  // namespace

bool InitPlatform(const PlatformOptions& options, std::string* error) {
    Application::SetHeadless(options.headless);
    // Headless runs never need a display; dummy video also keeps SDL off the desktop.
    if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    // The log goes to stderr from here on, and to the file once the data folder is known.
    SetLogSink([](LogLevel level, std::string_view message) {
        std::lock_guard lock(gLog.mutex);
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                     message.data());
        if (gLog.file) {
            std::fprintf(gLog.file, "[%s] %.*s\n", LevelName(level),
                         static_cast<int>(message.size()), message.data());
            std::fflush(gLog.file);
        }
    });

    std::string dir = options.dataDir;
#ifdef __EMSCRIPTEN__
    // In a page the data folder is the one the page keeps in the browser's storage (web/storage.js
    // mounts it and reads it back before the game starts). Each finished write is copied there at
    // once: the file system holds the file already renamed into place, and the copy goes in one
    // storage transaction, so a closed tab keeps either the old save or the new one.
    if (dir.empty()) dir = "/data";
    Storage::afterWrite = [](const std::string&) {
        EM_ASM({
            if (Module.pelkiraPersist) Module.pelkiraPersist();
        });
    };
#endif
    if (dir.empty()) {
        // One folder of the game's own in the user's data folder (~/.local/share/Pelkira).
        if (char* pref = SDL_GetPrefPath("", "Pelkira")) {
            dir = pref;
            SDL_free(pref);
        } else {
            if (error) *error = std::string("No data folder: ") + SDL_GetError();
            return false;
        }
    }
    // A folder that cannot be made or written leaves the game playable, without saving: the
    // player is told once, here, rather than by every save that fails.
    Storage::SetDataPath(dir);
    std::string why;
    if (!DataFolderWritable(why)) {
        LogWarning("The data folder " + Storage::dataPath() + " cannot be written (" + why +
                   "): progress will not be saved. Choose another one with --data-dir DIR.");
    } else if (!options.logFile.empty()) {
        std::lock_guard lock(gLog.mutex);
        gLog.file = std::fopen(Storage::PathFor(options.logFile).c_str(), "w");
    }
    Preferences::Load();

    Application::SetUrlOpener(std::make_unique<SdlUrlOpener>());
    return true;
}

void ShutdownPlatform() {
    SetLogSink(nullptr);
    {
        std::lock_guard lock(gLog.mutex);
        if (gLog.file) std::fclose(gLog.file);
        gLog.file = nullptr;
    }
    Application::SetUrlOpener(nullptr);
    SDL_Quit();
}

bool HasThreads() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

}  // namespace pk::platform

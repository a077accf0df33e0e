#include "platform/sdl/Platform.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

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

}  // namespace

bool InitPlatform(const PlatformOptions& options, std::string* error) {
    Application::SetHeadless(options.headless);
    // Headless runs never need a display; dummy video also keeps SDL off the desktop.
    if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    std::string dir = options.dataDir;
    if (dir.empty()) {
        if (char* pref = SDL_GetPrefPath("Pelkira", "Pelkira")) {
            dir = pref;
            SDL_free(pref);
        } else {
            if (error) *error = std::string("No data folder: ") + SDL_GetError();
            return false;
        }
    }
    if (!Storage::SetDataPath(dir)) {
        if (error) *error = "Cannot use the data folder " + dir;
        return false;
    }
    Preferences::Load();

    if (!options.logFile.empty()) {
        std::lock_guard lock(gLog.mutex);
        gLog.file = std::fopen(Storage::PathFor(options.logFile).c_str(), "w");
    }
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

}  // namespace pk::platform

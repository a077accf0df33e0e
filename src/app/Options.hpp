#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMode.hpp"
#include "engine/input/InputScript.hpp"
#include "platform/sdl/Runner.hpp"

namespace pk::app {

// How this run of the executable goes, from its command line.
struct Options {
    bool headless = false;
    int frames = 0;  // headless default: 1
    std::vector<platform::Screenshot> screenshots;
    std::vector<platform::StateDumpRequest> dumps;
    std::optional<std::uint32_t> seed;
    bool fixedDt = false;
    std::vector<ScriptEvent> script;
    std::string dataDir;
    std::string contentDir;
    std::string generatedDir;
    bool dev = false;
    int width = 540;  // the window (or headless picture) size
    int height = 960;
};

// False with the reason in `error`. Reads the --input file.
bool ParseOptions(const AppModeArgs& args, Options& out, std::string& error);
std::string UsageText();

}  // namespace pk::app

#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pk::app {

// A mode of the game executable chosen by a command-line flag (--gallery, --toolkit-demo,
// --render-audio DIR, --scenario root, ...). Each mode lives in its own file under src/app/modes/
// and registers itself with PK_APP_MODE, so adding one needs no edit elsewhere.
struct AppModeArgs {
    std::vector<std::string> args;  // every command-line argument, program name excluded
    // The value following `flag` ("" when absent), e.g. Value("--render-audio").
    std::string Value(const std::string& flag) const {
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == flag) return args[i + 1];
        return {};
    }
    bool Has(const std::string& flag) const {
        for (auto& a : args)
            if (a == flag) return true;
        return false;
    }
};

struct AppModeInfo {
    std::string flag;         // e.g. "--gallery"
    std::string description;  // one line for --help
};

}  // namespace pk::app

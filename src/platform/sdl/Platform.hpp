#pragma once

#include <string>

namespace pk::platform {

struct PlatformOptions {
    std::string dataDir;  // empty: SDL_GetPrefPath
    bool headless = false;
    std::string logFile = "pelkira.log";  // in the data folder; empty: no file
};

// Starts SDL (video and events; the audio device is started by its own module), sets the data
// folder, loads the stored preferences, installs the text log (stderr and a file in the data
// folder) and the browser opener.
bool InitPlatform(const PlatformOptions& options, std::string* error);
void ShutdownPlatform();

// Whether the platform runs threads of the game's own (the browser build has none: work that
// would go to a worker is done in slices from the frame loop instead).
bool HasThreads();

}  // namespace pk::platform

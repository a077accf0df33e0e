#pragma once

#include <functional>
#include <string_view>

namespace pk {

enum class LogLevel { Info, Warning, Error };

// The text log. Until the platform installs its sink, messages go to stderr.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void SetLogSink(LogSink sink);
void Log(LogLevel level, std::string_view message);
// How many entries were logged at `level` since the program started (or the last reset).
long LogCount(LogLevel level);
void ResetLogCounts();
inline void LogInfo(std::string_view m) {
    Log(LogLevel::Info, m);
}
inline void LogWarning(std::string_view m) {
    Log(LogLevel::Warning, m);
}
inline void LogError(std::string_view m) {
    Log(LogLevel::Error, m);
}

}  // namespace pk

/*
 * Counts each message by level, then hands it to the installed sink or, without one, prints it to
 * stderr.
 */
#include "engine/log/Log.hpp"

#include <atomic>
#include <cstdio>
#include <string>

namespace pk {

namespace {
// Created on first use, so logging works even while other files' statics are being set up.
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
// Counted from any thread (the music renders on its own).
std::atomic<long> counts[3] = {0, 0, 0};
}  // namespace

long LogCount(LogLevel level) {
    return counts[static_cast<int>(level)];
}

void ResetLogCounts() {
    for (auto& c : counts) c = 0;
}

void SetLogSink(LogSink sink) {
    Sink() = std::move(sink);
}

void Log(LogLevel level, std::string_view message) {
    ++counts[static_cast<int>(level)];
    if (Sink()) {
        Sink()(level, message);
        return;
    }
    const char* tag = level == LogLevel::Error     ? "error"
                      : level == LogLevel::Warning ? "warning"
                                                   : "info";
    // The precision limits the output to the view's length, as a string_view need not end in a
    // null character.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

}  // namespace pk

/*
 * Turns the command-line arguments into an Options value and produces the usage text, both drawing
 * on the registered modes and the scenario list. Parsing walks the arguments once, checking each
 * value as it is read, then makes the checks that depend on several options together, since those
 * may come in any order. The first problem stops it with false and a message in error, by which
 * time the options may be partly filled. The mode registries must be complete before either
 * function is called.
 */
#include "app/Options.hpp"

#include <set>

#include "app/modes/Scenarios.hpp"

#include "engine/storage/Application.hpp"
#include "engine/storage/Storage.hpp"

#ifndef PELKIRA_CONTENT_DIR
// Fallbacks for a build that does not define the folders. They are relative, so they resolve
// against the working directory.
#define PELKIRA_CONTENT_DIR "content"
#endif
#ifndef PELKIRA_GENERATED_DIR
#define PELKIRA_GENERATED_DIR "build/generated"
#endif

namespace pk::app {

namespace {

// Accepts a whole decimal number within lo to hi, and writes out only on success. stoll stops at
// the first character it cannot use, so "12x" gives used 2 against size 3 and is refused. Empty
// text, words and numbers too large for long long make it throw, which the catch turns into false.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    try {
        std::size_t used = 0;
        long long v = std::stoll(s, &used);
        if (used != s.size() || v < lo || v > hi) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string UsageText() {
    std::string s =
        "Usage: pelkira [options] [mode]\n"
        "  (no mode)            the game\n"
        "  --headless           no window: the software renderer draws the same picture\n"
        "  --frames N           frames to run (headless; default 1). In a window: quit after N\n"
        "  --screenshot PATH    PNG of the screen after the last frame (a window: needs --frames)\n"
        "  --screenshot F:PATH  PNG after frame F (frames count from 1); may be repeated\n"
        "  --seed S             seed the random generator\n"
        "  --fixed-dt           every frame lasts 1/90 s of game time (always so headless)\n"
        "  --input FILE         scripted input, one event a line:\n"
        "                         FRAME down|move|up X Y   (X, Y: fractions of the picture)\n"
        "                         FRAME key NAME           (Escape, Space, A, Alpha1, F1 ...)\n"
        "                         FRAME tap NAME           (press and release on a control)\n"
        "                         FRAME await NAME [SECONDS]\n"
        "                           wait until the control NAME is shown and input is on\n"
        "                           (the game runs on; after SECONDS of game time, 60 when\n"
        "                           omitted, the run fails); later lines count their frames\n"
        "                           from the frame the wait ended, 0 being that frame\n"
        "  --dump-state FILE    JSON snapshot of the game after the last frame: frame, screen,\n"
        "                       player, run, level, log and what else the game registers\n"
        "  --dump-state F:FILE  the snapshot after frame F; may be repeated\n"
        "  --data-dir DIR       where saves and preferences live\n"
        "  --content-dir DIR    the authored content (default: the source tree's)\n"
        "  --size WxH           window / picture size in pixels (default 540x960)\n"
        "  --dev                development environment (cheats, developer modes)\n"
        "  --version            print the version\n"
        "Modes:\n";
    // Read from the registries at each call, so a newly registered mode is listed without touching
    // this text.
    for (auto& m : SceneModes())
        s += "  " + m.flag + (m.devOnly ? " (dev)" : "") + "  " + m.description + "\n";
    for (auto& m : CommandModes()) s += "  " + m.flag + "  " + m.description + "\n";
    s += "Scenarios (--dev --scenario NAME):\n";
    for (auto& sc : Scenarios()) s += "  " + sc.name + "  " + sc.description + "\n";
    return s;
}

bool ParseOptions(const AppModeArgs& args, Options& o, std::string& error) {
    o.contentDir = PELKIRA_CONTENT_DIR;
    o.generatedDir = PELKIRA_GENERATED_DIR;
    // The build's own setting is the starting point; --dev can only switch it on, never off.
    o.dev = Application::isDevelopment();
    std::set<std::string> modeFlags;
    for (auto& m : SceneModes()) modeFlags.insert(m.flag);
    const auto& a = args.args;
    bool modeChosen = false;
    std::string unknown;
    // Moves the caller's index onto the value, so the loop does not see it again as an option. The
    // next argument is taken whatever it looks like: in "--frames --headless" the value is
    // "--headless", which the number check then refuses.
    auto value = [&](std::size_t& i, const std::string& flag, std::string& out) {
        if (i + 1 >= a.size()) {
            error = flag + " needs a value";
            return false;
        }
        out = a[++i];
        return true;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& f = a[i];
        std::string v;
        long long n = 0;
        if (f == "--headless") {
            o.headless = true;
        } else if (f == "--fixed-dt") {
            o.fixedDt = true;
        } else if (f == "--dev") {
            o.dev = true;
        } else if (f == "--frames") {
            if (!value(i, f, v)) return false;
            // The lower bound of 1 keeps 0 free to mean that no count was given, and the upper
            // bound fits an int.
            if (!ParseInt(v, 1, 100000000, n))
                return (error = "--frames wants a count >= 1"), false;
            o.frames = static_cast<int>(n);
        } else if (f == "--seed") {
            if (!value(i, f, v)) return false;
            // The upper bound is the largest 32-bit unsigned value, so the cast below loses
            // nothing.
            if (!ParseInt(v, 0, 0xFFFFFFFFll, n))
                return (error = "--seed wants 0 to 4294967295"), false;
            o.seed = static_cast<std::uint32_t>(n);
        } else if (f == "--screenshot") {
            if (!value(i, f, v)) return false;
            platform::Screenshot shot;
            shot.path = v;
            std::size_t colon = v.find(':');
            // A prefix counts as a frame only if it is a number from 1 up: "12:a.png" is frame 12
            // and file a.png, while "C:a.png" and "0:a.png" are whole file names. "12:" leaves an
            // empty path and is refused. A file really called "12:a.png" can be given as
            // "./12:a.png".
            if (colon != std::string::npos && colon > 0 &&
                ParseInt(v.substr(0, colon), 1, 100000000, n)) {
                shot.frame = static_cast<int>(n);
                shot.path = v.substr(colon + 1);
            }
            if (shot.path.empty()) return (error = "--screenshot wants a file name"), false;
            o.screenshots.push_back(shot);
        } else if (f == "--dump-state") {
            if (!value(i, f, v)) return false;
            platform::StateDumpRequest dump;
            dump.path = v;
            std::size_t colon = v.find(':');
            // Same split as for screenshots, so "30:s.json" asks for a snapshot after frame 30.
            if (colon != std::string::npos && colon > 0 &&
                ParseInt(v.substr(0, colon), 1, 100000000, n)) {
                dump.frame = static_cast<int>(n);
                dump.path = v.substr(colon + 1);
            }
            if (dump.path.empty()) return (error = "--dump-state wants a file name"), false;
            o.dumps.push_back(dump);
        } else if (f == "--input") {
            if (!value(i, f, v)) return false;
            // Read and parsed right here, so a missing file or a bad script line is reported
            // before the game starts.
            auto text = Storage::ReadFile(v);
            if (!text) return (error = "cannot read the input file " + v), false;
            std::string why;
            if (!ParseInputScript(*text, o.script, why)) return (error = v + ": " + why), false;
        } else if (f == "--data-dir") {
            if (!value(i, f, o.dataDir)) return false;
        } else if (f == "--content-dir") {
            if (!value(i, f, o.contentDir)) return false;
        } else if (f == "--size") {
            if (!value(i, f, v)) return false;
            // Splits at the first lower-case x: "540x960" gives 540 and 960. In "540x960x2" the
            // second part is "960x2", which ParseInt refuses. Width and height are stored only
            // once both are valid.
            std::size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 16384, w) ||
                !ParseInt(v.substr(x + 1), 16, 16384, h))
                return (error = "--size wants WIDTHxHEIGHT, e.g. 540x960"), false;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (modeFlags.count(f)) {
            // A mode; one that takes a value reads the next argument itself.
            modeChosen = true;
            // rfind from position 0 is a starts-with test. In "--scenario root" the word root is
            // stepped over here and so not reported as unknown. The parser does not know which
            // modes take a value, so one plain word is skipped after any of them.
            if (i + 1 < a.size() && a[i + 1].rfind("--", 0) != 0) ++i;
        } else if (unknown.empty()) {
            // Only the first is remembered, and it is judged after the loop because the mode that
            // makes it acceptable may come later.
            unknown = f;
        }
    }
    // A scenario that does not exist is refused before anything starts.
    if (args.Has("--scenario")) {
        const std::string name = args.Value("--scenario");
        // Value gives an empty string when nothing follows the flag. A following option counts as
        // a missing name too, as in "--scenario --headless".
        if (name.empty() || name.rfind("--", 0) == 0)
            return (error = "--scenario needs a name: " + ScenarioNames()), false;
        if (!FindScenario(name))
            return (error = "no scenario \"" + name + "\"; the scenarios are: " + ScenarioNames()),
                   false;
    }
    // A mode may read options of its own; the game takes none but these.
    if (!unknown.empty() && !modeChosen) {
        error = "unknown option " + unknown;
        return false;
    }
    // Must come before the frame checks below: a headless run with "5:a.png" and no --frames then
    // has 1 frame and is refused. In a window the count stays 0, meaning no limit, and both checks
    // are skipped.
    if (o.headless && o.frames == 0) o.frames = 1;
    // Done after the loop because --frames may follow the dump option: "--dump-state 5:s.json
    // --frames 3" is refused, since frame 5 would never come.
    for (auto& d : o.dumps)
        if (o.frames > 0 && d.frame > o.frames)
            return (error = "a state dump after frame " + std::to_string(d.frame) + " but only " +
                            std::to_string(o.frames) + " frames run"),
                   false;
    for (auto& s : o.screenshots)
        if (o.frames > 0 && s.frame > o.frames)
            return (error = "a screenshot after frame " + std::to_string(s.frame) + " but only " +
                            std::to_string(o.frames) + " frames run"),
                   false;
    return true;
}

}  // namespace pk::app

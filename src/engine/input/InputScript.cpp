#include "engine/input/InputScript.hpp"

#include <algorithm>
#include <sstream>

#include "engine/input/Key.hpp"

namespace pk {

bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why + " (\"" + line + "\")";
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::string first;
        if (!(ls >> first) || first[0] == '#') continue;
        ScriptEvent ev;
        ev.line = lineNo;
        try {
            std::size_t used = 0;
            ev.frame = std::stoi(first, &used);
            if (used != first.size()) return fail("the frame is not a whole number");
        } catch (...) {
            return fail("the frame is not a whole number");
        }
        if (ev.frame < 1) return fail("frames count from 1");
        std::string verb;
        if (!(ls >> verb)) return fail("an event is missing after the frame");
        if (verb == "down" || verb == "move" || verb == "up") {
            ev.kind = verb == "down"   ? ScriptEvent::Kind::Down
                      : verb == "move" ? ScriptEvent::Kind::Move
                                       : ScriptEvent::Kind::Up;
            if (!(ls >> ev.x >> ev.y)) return fail("X and Y are needed, as fractions 0 to 1");
            if (ev.x < 0.f || ev.x > 1.f || ev.y < 0.f || ev.y > 1.f)
                return fail("X and Y are fractions of the screen, 0 to 1");
        } else if (verb == "key" || verb == "tap") {
            ev.kind = verb == "key" ? ScriptEvent::Kind::Key : ScriptEvent::Kind::Tap;
            if (!(ls >> ev.name)) return fail("a name is needed");
            if (ev.kind == ScriptEvent::Kind::Key && KeyFromName(ev.name) == Key::None)
                return fail("no key is called " + ev.name);
        } else {
            return fail("unknown event \"" + verb + "\" (down, move, up, key, tap)");
        }
        std::string extra;
        if (ls >> extra) return fail("unexpected \"" + extra + "\" at the end");
        out.push_back(ev);
    }
    // Lines may come in any order; within a frame they keep the order written.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

}  // namespace pk

/*
 * Turns the text of an input script into a list of events in running order. Each line is split
 * into words, checked and appended to the output. An await closes the segment of lines before it:
 * that segment is sorted by frame and a new count of frames begins. The first bad line ends the
 * parse, with its number and text in the error.
 */
#include "engine/input/InputScript.hpp"

#include <algorithm>
#include <sstream>

#include "engine/input/Key.hpp"

namespace pk {

namespace {
// Lines since the last await may come in any order; within a frame they keep the order written.
void SortSegment(std::vector<ScriptEvent>& events, std::size_t from) {
    // Events before `from` belong to finished segments, whose frames count from another start, so
    // they must stay out of this sort.
    std::stable_sort(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}
}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Where the lines since the last await start in `out`, and the first frame they may name.
    std::size_t segment = 0;
    int firstFrame = 1;
    // Captures by reference, so the message quotes whichever line is being read when it is called.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why + " (\"" + line + "\")";
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::string first;
        // Extraction skips leading blanks, so an empty line yields no word and an indented '#'
        // still marks a comment.
        if (!(ls >> first) || first[0] == '#') continue;
        ScriptEvent ev;
        ev.line = lineNo;
        try {
            std::size_t used = 0;
            ev.frame = std::stoi(first, &used);
            // stoi stops at the first character that is no digit: "12x" gives 12 with 2 of 3
            // characters used, and is refused here.
            if (used != first.size()) return fail("the frame is not a whole number");
        } catch (...) {
            return fail("the frame is not a whole number");
        }
        if (ev.frame < firstFrame)
            return fail(firstFrame == 1 ? "frames count from 1"
                                        : "frames after an await count from 0");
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
        } else if (verb == "await") {
            ev.kind = ScriptEvent::Kind::Await;
            if (!(ls >> ev.name)) return fail("a control name is needed");
            std::string secs;
            if (ls >> secs) {
                try {
                    std::size_t used = 0;
                    ev.seconds = std::stof(secs, &used);
                    // Joins the failures of stof in the catch below, so "5s" and "abc" get the
                    // same message.
                    if (used != secs.size()) throw 0;
                } catch (...) {
                    return fail("the longest wait is a number of seconds");
                }
                // Written as a negated test so that a NaN, which compares false with everything,
                // is refused too.
                if (!(ev.seconds > 0.f)) return fail("the longest wait must be above 0 seconds");
            }
        } else {
            return fail("unknown event \"" + verb + "\" (down, move, up, key, tap, await)");
        }
        std::string extra;
        if (ls >> extra) return fail("unexpected \"" + extra + "\" at the end");
        if (ev.kind == ScriptEvent::Kind::Await) {
            // With a line at frame 5 already in the segment, an await at 4 fails and one at 5
            // passes. The await therefore has the highest frame of its segment, and the stable
            // sort leaves it last.
            for (std::size_t i = segment; i < out.size(); ++i)
                if (out[i].frame > ev.frame)
                    return fail("the await's frame is before line " + std::to_string(out[i].line) +
                                "'s; frames never go down between two awaits");
        }
        out.push_back(ev);
        if (ev.kind == ScriptEvent::Kind::Await) {
            SortSegment(out, segment);
            segment = out.size();
            firstFrame = 0;
        }
    }
    // The lines after the last await have no await to close them, so they are sorted here.
    SortSegment(out, segment);
    return true;
}

}  // namespace pk

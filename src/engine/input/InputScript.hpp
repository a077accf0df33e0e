#pragma once

#include <string>
#include <vector>

namespace pk {

// Scripted pointer and key input for headless runs, one event a line:
//   FRAME down X Y     press at (X, Y), fractions of the screen from the top left (0 to 1)
//   FRAME move X Y     move there
//   FRAME up X Y       release there
//   FRAME key NAME     press a key (released the next frame): Escape, Space, A, Alpha1, F1 ...
//   FRAME tap NAME     press and release on the centre of the shown control named NAME
//   FRAME await NAME [SECONDS]
//                      from FRAME on, wait (the game running) until the control named NAME is
//                      shown and interface input is on; after SECONDS of game time (60 when
//                      omitted) the run fails naming the control
// Frames count from 1 (the first frame run); events of a frame happen before its update, in
// the order written. Each await starts a new count: the lines after it give their frames from
// the frame where the wait ended, 0 being that frame. Between two awaits lines may come in any
// order (they run sorted by frame), but an await may not name a frame earlier than a line
// written before it since the previous await. Blank lines and lines starting with '#' are
// skipped.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Key, Tap, Await };
    int frame = 1;  // counted from the start of the run, or from the end of the previous await
    Kind kind = Kind::Move;
    float x = 0.f, y = 0.f;
    std::string name;
    float seconds = 60.f;  // an await's longest wait, in game time
    int line = 0;
};

// False with the line and what is wrong in `error`.
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace pk

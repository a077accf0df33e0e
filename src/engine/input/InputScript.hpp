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
// Frames count from 1 (the first frame run); events of a frame happen before its update, in
// the order written. Blank lines and lines starting with '#' are skipped.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Key, Tap };
    int frame = 1;
    Kind kind = Kind::Move;
    float x = 0.f, y = 0.f;
    std::string name;
    int line = 0;
};

// False with the line and what is wrong in `error`.
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace pk

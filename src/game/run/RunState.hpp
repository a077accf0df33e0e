#pragma once

namespace pk {

// Puts the player record, the run and the level into the game's state dump (`player`, `run`,
// `level`; engine/log/StateDump.hpp). The player manager does so when it wakes; calling it again
// does nothing.
void RegisterRunStateSections();

}  // namespace pk

#pragma once

namespace pk {

// Whether the player steers a root (a run in progress) or nothing (menus, seed throw, tree growth).
enum class PlayerControlState { ROOT = 0, NONE = 1 };

}  // namespace pk

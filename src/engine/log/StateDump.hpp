#pragma once

#include <functional>
#include <string>

#include "engine/log/JsonValue.hpp"

namespace pk {

// The game's state as one JSON object, for scripted runs to check (`--dump-state`). It always
// holds `frame`, `screen` (the screen on top, see below) and `log` (`errors`, `warnings`: the
// entries logged at those levels so far); every other key comes from a section that the
// subsystem owning the state registers, usually from a static object in its own .cpp:
//
//   static StateSection section{"player", [] { JsonValue v; v.Set("money", ...); return v; }};
//
// A dotted key ("run.collectibles") adds a member to the object another section made, so a
// later subsystem extends `run` without touching the code that writes it. Sections are written
// in the order of their keys' depth, then by name. A section registered as a fallback
// is used only while no ordinary section holds the same key.
namespace StateDump {

using Section = std::function<JsonValue()>;

void Register(const std::string& key, Section section, bool fallback = false);
void Unregister(const std::string& key, bool fallback = false);

// The screen on top: the most recently shown of the screens still shown, "None" when there is
// none. A screen is known by any pointer its owner picks (usually the component itself).
void ScreenShown(const void* owner, const std::string& name);
void ScreenHidden(const void* owner);
std::string TopScreen();

JsonValue Snapshot(int frame);

}  // namespace StateDump

// Registers a section for the life of the object (a static one: for the life of the program).
struct StateSection {
    StateSection(std::string key, StateDump::Section section, bool fallback = false);
    ~StateSection();
    StateSection(const StateSection&) = delete;
    StateSection& operator=(const StateSection&) = delete;

  private:
    std::string key_;
    bool fallback_;
};

}  // namespace pk

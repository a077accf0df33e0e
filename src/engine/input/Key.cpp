/*
 * Converts between keys and their names through one table indexed by the value of the key.
 * KeyFromName tries single characters first, then two aliases, then the table; KeyName reads the
 * table directly.
 */
#include "engine/input/Key.hpp"

#include <array>
#include <cctype>

namespace pk {

namespace {

// Must list the names in the order of the Key enum, since position is the only link between them.
// One name too few would still compile and leave a null pointer at the end, which the comparison
// in KeyFromName would then read.
constexpr std::array<const char*, static_cast<std::size_t>(Key::Count)> kNames = {
    "None",       "A",           "B",
    "C",          "D",           "E",
    "F",          "G",           "H",
    "I",          "J",           "K",
    "L",          "M",           "N",
    "O",          "P",           "Q",
    "R",          "S",           "T",
    "U",          "V",           "W",
    "X",          "Y",           "Z",
    "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",     "Alpha4",      "Alpha5",
    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",     "Space",       "Return",
    "Escape",     "Backspace",   "Tab",
    "Delete",     "UpArrow",     "DownArrow",
    "LeftArrow",  "RightArrow",  "F1",
    "F2",         "F3",          "F4",
    "F5",         "F6",          "F7",
    "F8",         "F9",          "F10",
    "F11",        "F12",         "LeftShift",
    "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",    "BackQuote",
    "Minus",      "Equals",      "Period",
    "Comma",      "Slash",       "Semicolon",
    "Quote",      "LeftBracket", "RightBracket",
    "Backslash",
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Adds the character's offset to the first key of its range: "c" is 2 past A and gives Key::C, "7"
// gives Alpha7. This needs the letters and the digits to stay consecutive in Key.
Key KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        if (c >= '0' && c <= '9')
            return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'));
    }
    // Aliases work in this direction only: KeyName gives "Return" and "Escape" back.
    if (EqualsIgnoreCase(name, "Enter")) return Key::Return;
    if (EqualsIgnoreCase(name, "Esc")) return Key::Escape;
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (EqualsIgnoreCase(name, kNames[i])) return static_cast<Key>(i);
    return Key::None;
}

// A value past the table, Key::Count included, reads as "None".
std::string KeyName(Key k) {
    auto i = static_cast<std::size_t>(k);
    return i < kNames.size() ? kNames[i] : "None";
}

}  // namespace pk

/*
 * Collects named sections of program state and builds one JSON snapshot from them on request.
 * Sections are registered as callbacks under dotted keys and run only when Snapshot is called.
 * Alongside them runs a list of shown screens, the latest last, whose top one is reported too.
 * StateSection ties a registration to the lifetime of an object.
 */
#include "engine/log/StateDump.hpp"

#include <algorithm>
#include <vector>

#include "engine/log/Log.hpp"

namespace pk {

namespace {

struct Entry {
    std::string key;
    StateDump::Section section;
    bool fallback = false;
};

// A StateSection at file scope makes this list inside its own constructor, so the list outlives it
// and is still there for its destructor.
std::vector<Entry>& Sections() {
    static std::vector<Entry> sections;
    return sections;
}

struct Shown {
    const void* owner;
    std::string name;
};

std::vector<Shown>& Screens() {
    static std::vector<Shown> screens;
    return screens;
}

std::size_t Depth(const std::string& key) {
    return static_cast<std::size_t>(std::count(key.begin(), key.end(), '.'));
}

// Puts `value` at the dotted `key` inside `root`, making the objects on the way.
void Place(JsonValue& root, const std::string& key, JsonValue value) {
    // For "a.b.c" this finds or makes a, then b inside it, and sets c there. A value on the way
    // that is not an object is replaced by an empty one.
    JsonValue* at = &root;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = key.find('.', start);
        std::string part = key.substr(start, dot == std::string::npos ? dot : dot - start);
        if (dot == std::string::npos) {
            at->Set(part, std::move(value));
            return;
        }
        JsonValue* next = at->Find(part);
        if (!next || !next->isObject()) next = &at->Set(part, JsonValue::MakeObject());
        at = next;
        start = dot + 1;
    }
}

}  // namespace

namespace StateDump {

void Register(const std::string& key, Section section, bool fallback) {
    auto& all = Sections();
    // Key and fallback flag together identify an entry, so a key can have one regular section and
    // one fallback side by side.
    for (Entry& e : all)
        if (e.key == key && e.fallback == fallback) {
            e.section = std::move(section);
            return;
        }
    all.push_back({key, std::move(section), fallback});
}

void Unregister(const std::string& key, bool fallback) {
    auto& all = Sections();
    all.erase(
        std::remove_if(all.begin(), all.end(),
                       [&](const Entry& e) { return e.key == key && e.fallback == fallback; }),
        all.end());
}

void ScreenShown(const void* owner, const std::string& name) {
    // Removing the owner first keeps one entry for each and moves a screen shown again to the top:
    // A, B, then A again leaves B, A.
    ScreenHidden(owner);
    Screens().push_back({owner, name});
}

void ScreenHidden(const void* owner) {
    auto& s = Screens();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const Shown& x) { return x.owner == owner; }),
            s.end());
}

std::string TopScreen() {
    return Screens().empty() ? std::string("None") : Screens().back().name;
}

JsonValue Snapshot(int frame) {
    JsonValue root = JsonValue::MakeObject();
    root.Set("frame", frame);
    root.Set("screen", TopScreen());
    std::vector<const Entry*> order;
    for (const Entry& e : Sections()) {
        if (e.fallback) {
            // A fallback is skipped only while a regular section holds its key; once that one
            // unregisters, the next snapshot uses the fallback again.
            bool taken = std::any_of(Sections().begin(), Sections().end(),
                                     [&](const Entry& o) { return !o.fallback && o.key == e.key; });
            if (taken) continue;
        }
        // These pointers go into the registered list, so a section's callback must not register or
        // unregister anything while the snapshot runs.
        order.push_back(&e);
    }
    // Outer keys before the dotted ones that extend them; otherwise by name, so a dump reads the
    // same whatever order the sections registered in.
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        std::size_t da = Depth(a->key), db = Depth(b->key);
        return da != db ? da < db : a->key < b->key;
    });
    // Order matters here: placing "a" after "a.b" would replace the whole object and lose b. An
    // empty callback is written as null.
    for (const Entry* e : order) Place(root, e->key, e->section ? e->section() : JsonValue());
    JsonValue log = JsonValue::MakeObject();
    log.Set("errors", LogCount(LogLevel::Error));
    log.Set("warnings", LogCount(LogLevel::Warning));
    // Set last, so these counts include what the sections logged while running, and they replace
    // any section registered as "log".
    root.Set("log", std::move(log));
    return root;
}

}  // namespace StateDump

StateSection::StateSection(std::string key, StateDump::Section section, bool fallback)
    : key_(std::move(key)), fallback_(fallback) {
    // Uses key_ because the parameter has already been moved from.
    StateDump::Register(key_, std::move(section), fallback);
}

StateSection::~StateSection() {
    StateDump::Unregister(key_, fallback_);
}

}  // namespace pk

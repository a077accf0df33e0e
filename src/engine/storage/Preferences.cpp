/*
 * Holds preferences as strings in a map and mirrors them to a text file. Getters answer from the
 * map alone, and setters change it and then rewrite the whole file through Save. Load must come
 * before the first change, since Save writes just what the map holds and would drop entries not
 * yet read.
 */
#include "engine/storage/Preferences.hpp"

#include <cstdlib>

#include "engine/storage/Storage.hpp"

namespace pk {

namespace {

// Line breaks become a backslash and a letter, so an entry stays on one line and Load can split at
// raw newlines. Key "a=b" with value "c" is written as a\=b=c.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '=') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Splits an escaped "key=value" line at its first unescaped '='.
bool ParseLine(const std::string& line, std::string& key, std::string& value) {
    std::string* cur = &key;
    bool sawEquals = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // The escaped character is consumed here, so an escaped '=' never reaches the separator
        // test below. A backslash that ends the line has nothing to escape and is kept as it is.
        if (c == '\\' && i + 1 < line.size()) {
            char n = line[++i];
            *cur += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else if (c == '=' && !sawEquals) {
            sawEquals = true;
            cur = &value;
        } else {
            *cur += c;
        }
    }
    // "a=" passes with an empty value, while "a" and "=b" are rejected and Load skips them.
    return sawEquals && !key.empty();
}

}  // namespace

std::string Preferences::FilePath() {
    return Storage::PathFor("prefs.txt");
}

void Preferences::Load() {
    values_.clear();
    auto text = Storage::ReadFile(FilePath());
    if (!text) return;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        // A last line without a newline runs to the end of the text.
        if (end == std::string::npos) end = text->size();
        std::string key, value;
        // When a key occurs twice, the later line wins.
        if (ParseLine(text->substr(start, end - start), key, value)) values_[key] = value;
        start = end + 1;
    }
}

void Preferences::Save() {
    std::string out;
    // The map is ordered by key, so equal contents give an identical file.
    for (auto& [k, v] : values_) out += Escape(k) + "=" + Escape(v) + "\n";
    Storage::WriteFileAtomic(FilePath(), out);
}

bool Preferences::HasKey(const std::string& key) {
    return values_.count(key) > 0;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int Preferences::GetInt(const std::string& key, int fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The whole text must be a number: "12px" gives the fallback. Empty text needs its own test,
    // because there the parse ends at the terminator without having read a digit.
    return end && *end == '\0' && !it->second.empty() ? static_cast<int>(v) : fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    float v = std::strtof(it->second.c_str(), &end);
    return end && *end == '\0' && !it->second.empty() ? v : fallback;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Save();
}

void Preferences::SetInt(const std::string& key, int value) {
    SetString(key, std::to_string(value));
}

void Preferences::SetFloat(const std::string& key, float value) {
    char buf[32];
    // Nine significant digits bring back every finite float exactly; 0.1f is stored as
    // 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", value);
    SetString(key, buf);
}

void Preferences::DeleteKey(const std::string& key) {
    // Deleting an absent key leaves the file unwritten.
    if (values_.erase(key)) Save();
}

void Preferences::DeleteAll() {
    values_.clear();
    Save();
}

}  // namespace pk

#pragma once

#include <map>
#include <string>

namespace pk {

// Stored preferences: a small key/value file ("prefs.txt" in the data folder, one
// "key=value" a line, '\' escapes for '\', '=' and line breaks). Every change is written at
// once.
class Preferences {
  public:
    // Reads the file (missing: empty). Called by the platform after the data folder is known.
    static void Load();
    static bool HasKey(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.f);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void DeleteKey(const std::string& key);
    // Forgets every key and empties the file.
    static void DeleteAll();
    static std::string FilePath();

  private:
    static void Save();
    static inline std::map<std::string, std::string> values_;
};

}  // namespace pk

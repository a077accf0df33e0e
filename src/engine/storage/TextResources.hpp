#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pk {

// Text files the game reads by name (the slice data files). Names are paths relative to a
// resource folder without the extension: "slices/meadow_03" for <root>/slices/meadow_03.json.
// Folders are searched in the order they were added; the first holding a name wins.
class TextResources {
  public:
    static void AddRoot(const std::string& dir);
    static void ClearRoots();
    static const std::vector<std::string>& roots() { return roots_; }

    // Every name, sorted, each once. `folder` keeps those under it ("slices").
    static std::vector<std::string> Names(const std::string& folder = "");
    static std::optional<std::string> Read(const std::string& name);
    static bool Exists(const std::string& name);

  private:
    static inline std::vector<std::string> roots_;
};

}  // namespace pk

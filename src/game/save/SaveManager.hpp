#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Component.hpp"
#include "game/save/SaveData.hpp"
#include "game/save/SaveFile.hpp"
#include "game/save/SaveLinks.hpp"

namespace pk {

// Writes the one save file from the live game and reads it back (GM::Save()).
class SaveManager : public Component {
  public:
    static constexpr std::string_view savefileExtension = ".pelkira";

    // The folder of the save: the platform's per-user data folder (Storage::dataPath(), set by
    // the platform at start-up), unless a folder is set here (tests, tools). Read when the
    // component wakes.
    static void SetDataFolder(std::string folder);
    static std::string DataFolder();

    std::string savefileName = "pelkira";  // authored

    std::string savefilePath() const;
    bool HasSaveFile() const;

    void Connect(PlayerSaveLink* link) { player_ = link; }
    void Connect(TownSaveLink* link) { town_ = link; }
    void Connect(ZoneSaveLink* link) { zone_ = link; }
    void Connect(LevelSaveLink* link) { level_ = link; }

    // Builds a SaveData from the live state and writes it. A failure is logged and leaves the
    // previous file as it was; the game goes on.
    bool Save();
    // Reads the file and applies it to the live state step by step. False (with the reason in
    // `error` and in the log) when there is no file, it cannot be read, a table holds an id
    // twice, or it has no world map; the whole file is checked first, so a failed load changes
    // nothing.
    bool Load(std::string* error = nullptr);

    // Whether Load() would go through with `data` (its tables and its world map); the reason if
    // not.
    static bool Loadable(const SaveData& data, std::string* why = nullptr);

    // What Save() writes, from the connected links.
    SaveData BuildSaveData() const;

    // Refuses (and keeps the old file) a save the reader would turn down, such as one over
    // savefile::kMaxFileBytes.
    static bool WriteToBinaryFile(const SaveData& objectToWrite, const std::string& savePath,
                                  std::string* error = nullptr,
                                  const savefile::WriteFaultHook& fault = {});
    // None when no file exists or it is not a valid save (`error` then says which).
    static std::optional<SaveData> ReadFromBinaryFile(const std::string& filePath,
                                                      std::string* error = nullptr);

    // For tests: makes the next saves fail or stop at a chosen step.
    void SetWriteFaultHook(savefile::WriteFaultHook hook) { fault_ = std::move(hook); }

  protected:
    void Awake() override;

  private:
    bool Fail(std::string message, std::string* error) const;

    std::string _folderPath;
    PlayerSaveLink* player_ = nullptr;
    TownSaveLink* town_ = nullptr;
    ZoneSaveLink* zone_ = nullptr;
    LevelSaveLink* level_ = nullptr;
    savefile::WriteFaultHook fault_;
};

}  // namespace pk

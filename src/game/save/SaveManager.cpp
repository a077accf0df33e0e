#include "game/save/SaveManager.hpp"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "engine/log/Log.hpp"
#include "engine/storage/Storage.hpp"
#include "game/save/SaveFormat.hpp"

namespace pk {

namespace {

// Set by SetDataFolder; empty means the platform's per-user folder (engine/storage).
std::string& DataFolderOverride() {
    static std::string folder;
    return folder;
}

// Pairs keys[i] with values[i] up to the shorter list, in list order.
bool BuildTable(const SaveData::StringList& keys, const SaveData::IntList& values, const char* what,
                OrderedTable& out, std::string& why) {
    if (!keys || !values) {
        why = std::string("the save holds no ") + what + " table";
        return false;
    }
    std::size_t n = std::min(keys->size(), values->size());
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < n; ++i) {
        if (!seen.insert((*keys)[i]).second) {
            why = std::string("the ") + what + " table holds \"" + (*keys)[i] + "\" twice";
            return false;
        }
        out.emplace_back((*keys)[i], (*values)[i]);
    }
    return true;
}

std::string Describe(const char* missing[], int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (s.empty() ? "" : ", ") + std::string(missing[i]);
    return s;
}

}  // namespace

void SaveManager::SetDataFolder(std::string folder) {
    DataFolderOverride() = std::move(folder);
}

std::string SaveManager::DataFolder() {
    std::string folder = DataFolderOverride().empty() ? Storage::dataPath() : DataFolderOverride();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? std::string(".") : folder;
}

void SaveManager::Awake() {
    _folderPath = DataFolder();
}

std::string SaveManager::savefilePath() const {
    const std::string& folder = _folderPath.empty() ? DataFolder() : _folderPath;
    return folder + "/" + savefileName + std::string(savefileExtension);
}

bool SaveManager::HasSaveFile() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(savefilePath(), ec);
}

SaveData SaveManager::BuildSaveData() const {
    SaveData d;  // version and seed stay 0
    if (player_) {
        PlayerProgress p = player_->SaveProgress();
        const PlayerCounters& c = p.counters;
        d.money = c.money;
        d.stars = c.stars;
        d.fossilesCollected = c.fossilesCollected;
        d.wormsCollected = c.wormsCollected;
        d.waterCollected = c.waterCollected;
        d.fungusCollected = c.fungusCollected;
        d.mineralCollected = c.mineralCollected;
        d.allTimeMaxDepth = c.allTimeMaxDepth;
        d.allTimeMaxScore = c.allTimeMaxScore;
        d.allTimeScore = c.allTimeScore;
        d.trees = std::move(p.trees);
        d.museumItems = std::move(p.museumItems);
        for (auto& [id, level] : p.upgrades) {
            d.upgrade->push_back(id);
            d.upgradeValues->push_back(level);
        }
        for (auto& [id, level] : p.buildings) {
            d.buildings->push_back(id);
            d.buildingLevels->push_back(level);
        }
    }
    if (level_) d.currentLevel = level_->currentLevel();
    if (town_) d.purchases = town_->purchasesMade();
    if (zone_)
        if (const ZoneData* z = zone_->data()) d.zoneData = *z;
    return d;
}

bool SaveManager::Save() {
    const char* missing[4];
    int count = 0;
    if (!player_) missing[count++] = "player";
    if (!town_) missing[count++] = "town";
    if (!zone_) missing[count++] = "world map";
    if (!level_) missing[count++] = "level";
    if (count) LogWarning("Saving without " + Describe(missing, count) + ": written as new");
    std::string error;
    if (!WriteToBinaryFile(BuildSaveData(), savefilePath(), &error, fault_)) {
        LogError("The game could not be saved: " + error);
        return false;
    }
    return true;
}

bool SaveManager::Fail(std::string message, std::string* error) const {
    LogError("The save could not be loaded: " + message);
    if (error) *error = std::move(message);
    return false;
}

bool SaveManager::Load(std::string* error) {
    // 1. Read the file. A file that exists but cannot be read falls back on the backup, the
    //    save before it, rather than losing everything to a new game.
    const std::string path = savefilePath();
    std::string why;
    std::optional<SaveData> read = ReadFromBinaryFile(path, &why);
    if (!read) {
        if (!HasSaveFile()) return Fail(why, error);
        std::string backupWhy;
        read = ReadFromBinaryFile(savefile::BackupPathFor(path), &backupWhy);
        if (!read) return Fail(why, error);
        LogWarning("The save " + path + " is damaged (" + why + "); loading its backup");
    }
    const SaveData& d = *read;
    // The whole file is checked before anything is applied: a load that failed halfway would
    // leave the old game mixed into the new one that the menu then starts and saves.
    if (!Loadable(d, &why)) return Fail(why, error);

    // 2. The player's numbers.
    if (player_) {
        PlayerCounters c;
        c.money = d.money;
        c.stars = d.stars;
        c.fossilesCollected = d.fossilesCollected;
        c.wormsCollected = d.wormsCollected;
        c.waterCollected = d.waterCollected;
        c.fungusCollected = d.fungusCollected;
        c.mineralCollected = d.mineralCollected;
        c.allTimeMaxDepth = d.allTimeMaxDepth;
        c.allTimeMaxScore = d.allTimeMaxScore;
        c.allTimeScore = d.allTimeScore;
        player_->LoadCounters(c);
    }
    // 3. The town's purchase counts. 4. The museum items and seeds. (A list the file holds as
    //    null is taken as empty: the live lists always exist.)
    if (town_) town_->SetPurchasesMade(d.purchases.value_or(std::vector<std::int32_t>{}));
    if (player_)
        player_->LoadItems(d.museumItems.value_or(std::vector<std::string>{}),
                           d.trees.value_or(std::vector<std::string>{}));
    // 5. The building table. 6. The skill table. (Loadable has checked both.)
    OrderedTable buildings, upgrades;
    BuildTable(d.buildings, d.buildingLevels, "building", buildings, why);
    BuildTable(d.upgrade, d.upgradeValues, "skill", upgrades, why);
    if (player_) player_->LoadBuildings(std::move(buildings));
    if (player_) player_->LoadUpgrades(std::move(upgrades));
    // 7. The world map, shown without growth.
    if (zone_) {
        zone_->SetData(*d.zoneData);
        zone_->Display(false);
    }
    // 8. The current level. 9. The town's buildings.
    if (level_) level_->SetCurrentLevel(d.currentLevel);
    if (town_) town_->LoadTown();
    return true;
}

bool SaveManager::Loadable(const SaveData& d, std::string* why) {
    OrderedTable buildings, upgrades;
    std::string reason;
    bool ok = BuildTable(d.buildings, d.buildingLevels, "building", buildings, reason) &&
              BuildTable(d.upgrade, d.upgradeValues, "skill", upgrades, reason);
    if (ok && !d.zoneData) {
        reason = "the save was made before the world map existed";
        ok = false;
    }
    if (!ok && why) *why = reason;
    return ok;
}

bool SaveManager::WriteToBinaryFile(const SaveData& objectToWrite, const std::string& savePath,
                                    std::string* error, const savefile::WriteFaultHook& fault) {
    std::vector<std::uint8_t> bytes = savefile::WriteSaveData(objectToWrite);
    std::string why;
    // Nothing is written that the game would refuse to read: the old file stays instead.
    if (bytes.size() > savefile::kMaxFileBytes) {
        why = "the save would be " + std::to_string(bytes.size()) + " bytes, more than the " +
              std::to_string(savefile::kMaxFileBytes) + " the game reads; the old file is kept";
    } else if (SaveData check; !savefile::ReadSaveData(bytes, check, why)) {
        why = "the save would not read back (" + why + "); the old file is kept";
    } else {
        // A file that no longer reads (damaged on disk) does not replace the backup, which is
        // then the last save that loads.
        auto readable = [](const std::string& path) {
            return ReadFromBinaryFile(path).has_value();
        };
        if (savefile::ReplaceFile(savePath, bytes, why, fault, readable)) return true;
    }
    if (error) *error = std::move(why);
    return false;
}

std::optional<SaveData> SaveManager::ReadFromBinaryFile(const std::string& filePath,
                                                        std::string* error) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    switch (savefile::ReadWholeFile(filePath, bytes, why)) {
        case savefile::ReadStatus::NoFile:
            if (error) *error = "there is no save file at " + filePath;
            return std::nullopt;
        case savefile::ReadStatus::Failed:
            if (error) *error = why;
            return std::nullopt;
        case savefile::ReadStatus::Ok:
            break;
    }
    SaveData data;
    if (!savefile::ReadSaveData(bytes, data, why)) {
        if (error) *error = filePath + " is not a valid save: " + why;
        return std::nullopt;
    }
    return data;
}

}  // namespace pk

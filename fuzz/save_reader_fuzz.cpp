// libFuzzer target for the save reader. Any input must give a clean answer: a decoded graph or
// a reason, never a crash, a hang or a leak. And whatever reads as a save must be stable: written
// again, it reads back the same, and so it does through its JSON form.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "game/save/Nrbf.hpp"
#include "game/save/SaveFormat.hpp"
#include "game/save/SaveJson.hpp"

using namespace pk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    nrbf::Graph graph;
    std::string error;
    if (!nrbf::Decode(bytes, graph, error)) {
        if (error.empty() || !graph.objects.empty()) __builtin_trap();
        return 0;
    }
    (void)savefile::GraphToJson(graph);

    SaveData save;
    if (savefile::BindSaveData(graph, size, save, error)) {
        SaveData again;
        if (!savefile::ReadSaveData(savefile::WriteSaveData(save), again, error)) __builtin_trap();
        if (!(again == save)) __builtin_trap();
        SaveData fromJson;
        if (!savefile::SaveDataFromJson(savefile::SaveDataToJson(save), fromJson, error))
            __builtin_trap();
        if (!(fromJson == save)) __builtin_trap();
    }
    ZoneData zone;
    if (savefile::ReadZoneData(bytes, zone, error)) {
        ZoneData again;
        if (!savefile::ReadZoneData(savefile::WriteZoneData(zone), again, error)) __builtin_trap();
        if (!(again == zone)) __builtin_trap();
    }
    LevelData level;
    if (savefile::ReadLevelData(bytes, level, error)) {
        LevelData again;
        if (!savefile::ReadLevelData(savefile::WriteLevelData(level), again, error))
            __builtin_trap();
        if (!(again == level)) __builtin_trap();
    }
    return 0;
}

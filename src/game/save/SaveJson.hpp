#pragma once

// The save as JSON, for people: support looking into a player's save, a player carrying progress
// to another device, tests building fixtures. The keys are the file's own member names.

#include <string>
#include <string_view>

#include "game/save/Nrbf.hpp"
#include "game/save/SaveData.hpp"

namespace pk::savefile {

// Floats are written as the shortest decimal that reads back to the same value; NaN and the
// infinities, which JSON lacks, as the strings "NaN" (.NET's float.NaN), "Infinity" and
// "-Infinity"; a NaN of other bits as "NaN:0x" and its eight hex digits, so nothing is lost.
std::string SaveDataToJson(const SaveData& data);

// Every key must be present and no other; numbers must fit their types.
bool SaveDataFromJson(std::string_view json, SaveData& out, std::string& error);

// Any decoded stream, object by object in id order, references as {"$ref": id}: what a file
// holds when it is not a save the game can read.
std::string GraphToJson(const nrbf::Graph& graph);

}  // namespace pk::savefile

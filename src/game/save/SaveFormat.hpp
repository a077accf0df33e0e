#pragma once

// The save file's stream: SaveData (and its ZoneData and LevelData) to and from MS-NRBF bytes,
// laid out exactly as .NET's BinaryFormatter lays out this graph, so the file stays readable by
// the .NET build of the game and by its tools.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/Nrbf.hpp"
#include "game/save/SaveData.hpp"

namespace pk::savefile {

// The names the stream carries.
inline constexpr std::string_view kLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kStringListType =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kIntListType =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kLevelListType =
    "System.Collections.Generic.List`1[[LevelData, Assembly-CSharp, Version=0.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";

// The class records as BinaryFormatter writes them for the game's classes and lists.
const nrbf::ClassLayout& SaveDataLayout();
const nrbf::ClassLayout& ZoneDataLayout();
const nrbf::ClassLayout& LevelDataLayout();
const nrbf::ClassLayout& StringListLayout();
const nrbf::ClassLayout& IntListLayout();
const nrbf::ClassLayout& LevelListLayout();

// Writing. The graph written is the one the game builds: every list filled by Add (so its
// backing array has the capacity Add grows to and `_version` equals its count, and empty lists
// share one empty array per element type), equal strings as one string object.
std::vector<std::uint8_t> WriteSaveData(const SaveData& data);
std::vector<std::uint8_t> WriteZoneData(const ZoneData& zone);     // a stream rooted at ZoneData
std::vector<std::uint8_t> WriteLevelData(const LevelData& level);  // a stream rooted at LevelData

// Reading. Each returns false, with a sentence in `error` and `out` untouched, unless the
// whole stream is a valid graph rooted at that class. A null string (a slot's treeId, a list
// entry) reads as "".
bool ReadSaveData(std::span<const std::uint8_t> bytes, SaveData& out, std::string& error);
bool ReadZoneData(std::span<const std::uint8_t> bytes, ZoneData& out, std::string& error);
bool ReadLevelData(std::span<const std::uint8_t> bytes, LevelData& out, std::string& error);

// The same from an already decoded graph; `inputSize` bounds how far shared objects may expand.
bool BindSaveData(const nrbf::Graph& graph, std::size_t inputSize, SaveData& out,
                  std::string& error);

}  // namespace pk::savefile

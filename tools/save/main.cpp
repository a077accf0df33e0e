// pelkira-save: look into, make and check save files.
//
//   pelkira-save dump FILE             the save as JSON (keys are the file's member names)
//   pelkira-save write JSON_FILE FILE  a save from such JSON, written as the game writes it
//   pelkira-save check FILE            whether the game could load FILE, and why not
//
// Exit status: 0 done; 1 the file is not a save the game can load (dump then prints whatever
// the stream holds, object by object); 2 a usage or file error (no such file, not a regular
// file, a JSON that does not describe a save, a save the game would not read back, output that
// cannot be written). Only regular files are read as saves: a named pipe is turned down at once.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/save/Nrbf.hpp"
#include "game/save/SaveFile.hpp"
#include "game/save/SaveFormat.hpp"
#include "game/save/SaveJson.hpp"
#include "game/save/SaveManager.hpp"

namespace {

using namespace pk;

int Usage() {
    std::cerr << "usage: pelkira-save dump FILE\n"
                 "       pelkira-save write JSON_FILE FILE\n"
                 "       pelkira-save check FILE\n";
    return 2;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::string error;
    switch (savefile::ReadWholeFile(path, bytes, error)) {
        case savefile::ReadStatus::Ok:
            return true;
        case savefile::ReadStatus::NoFile:
            std::cerr << path << ": no such file\n";
            return false;
        case savefile::ReadStatus::Failed:
            std::cerr << error << "\n";
            return false;
    }
    return false;
}

int Dump(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes)) return 2;
    SaveData data;
    std::string error;
    if (savefile::ReadSaveData(bytes, data, error)) {
        std::cout << savefile::SaveDataToJson(data);
        return 0;
    }
    std::cerr << path << " is not a save the game can read: " << error << "\n";
    nrbf::Graph graph;
    std::string streamError;
    if (nrbf::Decode(bytes, graph, streamError)) {
        std::cerr << "what the stream holds follows\n";
        std::cout << savefile::GraphToJson(graph);
    }
    return 1;
}

int Write(const std::string& jsonPath, const std::string& path) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        std::cerr << jsonPath << ": cannot open\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    SaveData data;
    std::string error;
    if (!savefile::SaveDataFromJson(text.str(), data, error)) {
        std::cerr << jsonPath << ": " << error << "\n";
        return 2;
    }
    if (!SaveManager::WriteToBinaryFile(data, path, &error)) {
        std::cerr << error << "\n";
        return 2;
    }
    std::string why;
    if (!SaveManager::Loadable(data, &why))
        std::cerr << "written, but the game will not load it: " << why << "\n";
    return 0;
}

int Check(const std::string& path) {
    std::string why;
    std::optional<SaveData> data = SaveManager::ReadFromBinaryFile(path, &why);
    if (data && SaveManager::Loadable(*data, &why)) {
        std::cout << path << ": the game can load it\n";
        return 0;
    }
    std::cout << path << ": the game cannot load it: " << why << "\n";
    return 1;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2]);
    if (args.size() == 2 && args[0] == "check") return Check(args[1]);
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    int status = Run(std::vector<std::string>(argv + 1, argv + argc));
    // A dump that did not reach its reader (a full disk, a closed pipe) is no success.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "pelkira-save: cannot write the output\n";
        return 2;
    }
    return status;
}

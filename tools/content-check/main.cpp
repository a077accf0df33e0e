// pelkira-content-check [CONTENT_DIR]
//
// Loads every content record and checks what the game assumes of it. Prints one line per
// problem and exits 1 when there is any, 0 otherwise; notes tell what is pending.
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/ContentCheck.hpp"

int main(int argc, char** argv) {
    std::string content = PELKIRA_CONTENT_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::printf("usage: pelkira-content-check [CONTENT_DIR]\n");
            return 0;
        } else {
            content = a;
        }
    }
    std::vector<std::string> notes;
    std::vector<std::string> problems = pk::CheckContent(content, &notes);
    for (auto& n : notes) std::printf("note: %s\n", n.c_str());
    for (auto& p : problems) std::printf("%s\n", p.c_str());
    if (!problems.empty()) {
        std::printf("%zu problem(s) in %s\n", problems.size(), content.c_str());
        return 1;
    }
    std::printf("content ok: %s\n", content.c_str());
    return 0;
}

// The game executable run as a player or a script runs it: what it says, what it exits with, and
// what a scripted run leaves in its state dump.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string output;  // stdout and stderr together
};

// Runs the game with `args` (and `env` before it, "NAME=value ..."), headless.
Outcome Launch(const std::string& args, const std::string& env = "") {
    const std::string cmd = "env " + env + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                            std::string(PELKIRA_EXE) + "' " + args + " 2>&1";
    Outcome out;
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.output.append(buf, n);
    const int status = pclose(p);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A folder of its own for one test, made empty and removed at the end; named after the process
// too, since test programs of several builds may run at once on one machine.
struct Scratch {
    fs::path dir;
    explicit Scratch(const std::string& name)
        : dir(fs::path(::testing::TempDir()) /
              ("pelkira_app_" + name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    fs::path operator/(const std::string& name) const { return dir / name; }
    std::string string() const { return dir.string(); }
};

// A number the state dump holds under `key` ("lengthTotal": 12.5), or NaN.
double DumpNumber(const fs::path& file, const std::string& key) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("\"" + key + "\": *(-?[0-9.eE+-]+)")))
        return std::nan("");
    return std::stod(m[1]);
}

TEST(Executable, RefusesWhatItCannotDoWithTheReasonAndAFailingCode) {
    const Scratch data("refuses");
    struct Case {
        std::string args;
        std::string says;
    };
    const Case cases[] = {
        {"--headless --dev --scenario nope",
         "no scenario \"nope\"; the scenarios are: root, "
         "root-stick, run"},
        {"--headless --dev --scenario", "--scenario needs a name: root, root-stick, run"},
        {"--headless --dev --scenario --frames 3", "--scenario needs a name"},
        {"--headless --frames 0", "--frames wants a count"},
        {"--headless --gallery-page 99 --frames 3",
         "--gallery-page 99: the gallery has pages 1 to "},
        {"--headless --gallery --gallery-page 0 --frames 3",
         "--gallery-page 0: the gallery has pages 1 to "},
        {"--headless --gallery-page 2x --frames 3",
         "--gallery-page 2x: the gallery has pages 1 to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = Launch(c.args + " --data-dir '" + data.string() + "'");
        EXPECT_EQ(o.code, 1) << o.output;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << o.output;
    }
}

// The review pages build from the game's own art and palette without a complaint: the first
// gallery page, the three that put the set together, and the toolkit page.
TEST(Executable, TheReviewPagesDrawWithoutComplaint) {
    const Scratch data("review");
    const Outcome refused =
        Launch("--headless --gallery-page 0 --data-dir '" + data.string() + "'");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(refused.output, m, std::regex("pages 1 to ([0-9]+)")))
        << refused.output;
    const int pages = std::stoi(m[1]);
    ASSERT_GE(pages, 3);
    std::vector<std::string> runs = {"--gallery-page 1", "--toolkit-demo"};
    for (int page = pages - 2; page <= pages; ++page)
        runs.push_back("--gallery-page " + std::to_string(page));
    for (const std::string& run : runs) {
        SCOPED_TRACE(run);
        const fs::path shot = data / "shot.png";
        fs::remove(shot);
        const Outcome o = Launch("--headless " + run + " --frames 3 --screenshot '" +
                                 shot.string() + "' --data-dir '" + data.string() + "'");
        EXPECT_EQ(o.code, 0) << o.output;
        EXPECT_EQ(Count(o.output, "[error]"), 0) << o.output;
        EXPECT_EQ(Count(o.output, "[warning]"), 0) << o.output;
        EXPECT_TRUE(fs::exists(shot));
    }
}

// A player's start says nothing about the game's own content; the data folder, unless given, is
// one folder named after the game in the user's data folder.
TEST(Executable, APlayersStartIsQuietAndKeepsItsDataInOneFolder) {
    const Scratch home("quiet");
    const Outcome o = Launch("--headless --frames 3", "XDG_DATA_HOME='" + home.string() + "'");
    EXPECT_EQ(o.code, 0) << o.output;
    EXPECT_EQ(Count(o.output, "[warning]"), 0) << o.output;
    EXPECT_EQ(Count(o.output, "[error]"), 0) << o.output;
    EXPECT_TRUE(fs::exists(home / "Pelkira" / "pelkira.log"));
    EXPECT_FALSE(fs::exists(home / "Pelkira" / "Pelkira"));
}

// A data folder that cannot be made or written is reported once, and the game still runs.
TEST(Executable, AnUnwritableDataFolderIsReportedOnceAndTheGameRuns) {
    const Scratch dir("unwritable");
    std::ofstream(dir / "a_file") << "not a folder";
    std::vector<fs::path> folders = {dir / "a_file" / "saves", dir / "a_file"};
    // Permissions stop everyone but the superuser.
    if (geteuid() != 0) {
        fs::create_directories(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(dir / "locked");
    }
    for (const fs::path& f : folders) {
        SCOPED_TRACE(f.string());
        const Outcome o = Launch("--headless --frames 3 --data-dir '" + f.string() + "'");
        EXPECT_EQ(o.code, 0) << o.output;
        EXPECT_EQ(Count(o.output, "cannot be written"), 1) << o.output;
        EXPECT_NE(o.output.find("progress will not be saved"), std::string::npos) << o.output;
    }
}

// Headless, the root scenarios play a built-in sweep of the pointer, unless an input script is
// given: then the script alone plays the player (here it never presses, so nothing grows).
TEST(Executable, AnInputScriptReplacesTheBuiltInSweep) {
    const Scratch dir("sweep");
    std::ofstream(dir / "still.txt") << "1 move 0.5 0.5\n";
    std::ofstream(dir / "hold.txt") << "1 down 0.8 0.5\n";
    struct Case {
        std::string scenario;
        std::string input;  // none: the built-in sweep
        bool grows;
    };
    const Case cases[] = {
        {"root", "", true},       {"root", "still.txt", false},       {"root", "hold.txt", true},
        {"root-stick", "", true}, {"root-stick", "still.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario + " " + (c.input.empty() ? "(sweep)" : c.input));
        const fs::path dump = dir / "state.json";
        fs::remove(dump);
        std::string args = "--headless --dev --scenario " + c.scenario +
                           " --frames 90 --data-dir '" + dir.string() + "' --dump-state '" +
                           dump.string() + "'";
        if (!c.input.empty()) args += " --input '" + (dir / c.input).string() + "'";
        const Outcome o = Launch(args);
        ASSERT_EQ(o.code, 0) << o.output;
        const double length = DumpNumber(dump, "lengthTotal");
        ASSERT_FALSE(std::isnan(length)) << "no lengthTotal in the dump";
        if (c.grows)
            EXPECT_GT(length, 1.0);
        else
            EXPECT_LT(length, 0.2);
    }
}

}  // namespace

/*
 * Runs the content checker as a separate program and judges it by its exit code and its printed
 * text. The real content must pass, while copies with a deliberate mistake must fail with code 1
 * and a message that names the mistake. BrokenContent copies the content to the temporary folder
 * and edits it as plain text, and RunChecker then starts the program on that folder. The edits
 * must come before the run, since the checker is given only the folder's path.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the checker could not be started or was ended by a signal, so it matches
// neither the 0 nor the 1 the tests expect.
struct CheckerRun {
    int exitCode = -1;
    std::string output;
};

CheckerRun RunChecker(const std::string& contentDir) {
    // popen hands this to a shell: the quotes keep a path with spaces in one piece, and 2>&1
    // brings error messages into the pipe that is read.
    std::string cmd = std::string("\"") + CONTENT_CHECK_EXE + "\" \"" + contentDir + "\" 2>&1";
    CheckerRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    // pclose waits for the checker and returns a wait status, from which the exit code has to be
    // extracted.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(ContentCheck, RealContentPasses) {
    CheckerRun r = RunChecker(PELKIRA_CONTENT_DIR);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("content ok"), std::string::npos) << r.output;
}

// A copy of the real content with one file rewritten.
class BrokenContent {
  public:
    explicit BrokenContent(const std::string& tag) {
        // The process id keeps test processes running side by side apart, and the tag does so for
        // copies within one process.
        dir_ = fs::temp_directory_path() / ("pk_check_" + tag + "_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::copy(PELKIRA_CONTENT_DIR, dir_, fs::copy_options::recursive);
    }
    ~BrokenContent() { fs::remove_all(dir_); }
    // Changes the first occurrence only. When the text is not found, the assertion fails the test
    // and leaves this function before the file is written, but the caller carries on.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(dir_ / file);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir_ / file) << text;
    }
    // Replaces every occurrence; fails the test when there is none.
    void ReplaceAll(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(dir_ / file);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        std::size_t n = 0;
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text is not matched again.
        for (auto at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to), ++n;
        ASSERT_GT(n, 0u) << from;
        std::ofstream(dir_ / file) << text;
    }
    std::string dir() const { return dir_.string(); }

  private:
    fs::path dir_;
};

// The from text must match the file byte for byte, line breaks and indentation included; expected
// need only be a part of the output.
struct Case {
    const char* tag;
    const char* file;
    const char* from;
    const char* to;
    const char* expected;
};

TEST(ContentCheck, NamesEachProblemAndFails) {
    const Case cases[] = {
        {"icons", "library.json", "\"icon_objective_max_score\",", "", "objectiveIcons"},
        {"badref", "records/trees.json", "\"subRootTemplate\": \"oak_sub\"",
         "\"subRootTemplate\": \"nope\"", "records/trees.json: trees[0].subRootTemplate"},
        {"range", "records/levels.json", "\"lengthMax\": 2", "\"lengthMax\": 1", "lengthMin"},
        {"health", "roots/roots.json", "\"maxHealth\": 5", "\"maxHealth\": 0", "maxHealth"},
        {"seed", "records/breakables.json", "\"T_pine\"", "\"T_spruce\"", "a seed is named"},
        {"dup", "records/trees.json", "\"id\": \"pine\"", "\"id\": \"oak\"", "listed twice"},
        {"hard", "records/zones.json", "\"hardLevels\": [\n        \"meadow_hard\"\n      ]",
         "\"hardLevels\": []", "zones[0].hardLevels"},
        {"art", "records/trees.json", "\"seedIcon\": \"seed_oak\"", "\"seedIcon\": \"seed_ok\"",
         "sprite \"seed_ok\" is not drawn"},
        {"clip", "roots/roots.json", "\"digSound\": \"dig\"", "\"digSound\": \"dug\"",
         "no sound \"dug\""},
        {"chime", "library.json", "\"treeLevel7\"", "\"treeLevel8\"", "no sound \"treeLevel8\""},
        {"field", "records/collectibles.json", "\"poolSize\": [\n      23,",
         "\"poolSize\": [\n      24,", "collectibleField.poolSize"},
        {"praise", "library.json", "LEGENDARY\",\n    \"PERFECT,PRISTINE, A WORLD TREE\"",
         "LEGENDARY\"", "successTexts"},
    };
    for (const Case& c : cases) {
        BrokenContent copy(c.tag);
        copy.Replace(c.file, c.from, c.to);
        CheckerRun r = RunChecker(copy.dir());
        EXPECT_EQ(r.exitCode, 1) << c.tag << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.tag << "\n" << r.output;
    }
}

// The skills of the content are the game's skills: a record with an id the code does not know,
// or a skill of the game that no building sells, fails the check.
TEST(ContentCheck, SkillsAreTheGamesAndEachIsSold) {
    {
        BrokenContent copy("skill_unknown");
        // The new record goes in front of the others, which is why the message must say
        // upgrades[0]; its trailing comma joins it to the record that follows.
        copy.Replace("records/upgrades.json", "\"upgrades\": [",
                     "\"upgrades\": [{\"id\": \"wormSise\", \"displayName\": \"X\", "
                     "\"description\": \"X\", \"sprite\": \"skill_worm_size\"},");
        CheckerRun r = RunChecker(copy.dir());
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("upgrades[0].id: \"wormSise\" is not a skill of the game"),
                  std::string::npos)
            << r.output;
    }
    {
        BrokenContent copy("skill_unsold");
        // The comma before the name goes too, so the list stays valid JSON.
        copy.ReplaceAll("records/buildings.json", ",\n        \"nutStar\"", "");
        CheckerRun r = RunChecker(copy.dir());
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("no building sells the skill \"nutStar\""), std::string::npos)
            << r.output;
        // Only the unsold skill is named.
        EXPECT_EQ(r.output.find("no building sells the skill \"drill\""), std::string::npos)
            << r.output;
    }
}

}  // namespace

/*
 * Runs the slice baker as a separate program three times on a cut-down copy of the real content,
 * with the same output folder each time. The first run must write a file for both layouts kept,
 * the second must remove the file of a layout deleted in between, and the third must fail on a
 * layout with a bad prefab id. The runs build on each other, so their order matters.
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

struct BakeRun {
    int exitCode = -1;
    std::string output;
};

BakeRun Bake(const fs::path& content, const fs::path& out) {
    const std::string cmd = std::string("\"") + SLICEBAKE_EXE + "\" --content \"" +
                            content.string() + "\" --out \"" + out.string() + "\" --manifest \"" +
                            (out / "baked.list").string() + "\" 2>&1";
    BakeRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    const int status = pclose(p);
    // A baker ended by a signal has no exit code; -1 then fails both the check for 0 and the check
    // for 1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The baker over a copy of the real content: it bakes every layout, removes the files of layouts
// that are gone, and fails on a layout with a bad reference, naming the file and the field.
TEST(SliceBake, BakesTheLayoutsAndFailsOnABadReference) {
    const fs::path dir = fs::temp_directory_path() / ("pk_bake_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(PELKIRA_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    const fs::path layouts = dir / "content/level/slices";
    // Two layouts are enough here.
    for (const auto& e : fs::directory_iterator(layouts))
        if (e.path().filename() != "meadow_topsoil_01.json" &&
            e.path().filename() != "meadow_loamcave_02.json")
            fs::remove(e.path());
    // The folder is not created here, so the first run also shows that the baker can start without
    // it.
    const fs::path out = dir / "text";

    BakeRun ok = Bake(dir / "content", out);
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_TRUE(fs::exists(out / "meadow_topsoil_01.json"));
    EXPECT_TRUE(fs::exists(out / "meadow_loamcave_02.json"));
    {
        std::ifstream in(out / "meadow_loamcave_02.json");
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_NE(s.str().find("\"collisionMap\""), std::string::npos);
    }

    // A layout gone: its file goes with it.
    fs::remove(layouts / "meadow_loamcave_02.json");
    ok = Bake(dir / "content", out);
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_FALSE(fs::exists(out / "meadow_loamcave_02.json"));

    // The temporary stream closes with this statement, so the file is written out before the baker
    // reads it.
    std::ofstream(layouts / "meadow_bad_01.json")
        << R"({"soilType": "loam", "prefabs": [{"id": "rock_huge", "position": [0, -1]}]})";
    const BakeRun bad = Bake(dir / "content", out);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("level/slices/meadow_bad_01.json: prefabs[0].id"), std::string::npos)
        << bad.output;
    EXPECT_NE(bad.output.find("rock_huge"), std::string::npos) << bad.output;
    // The checks above are EXPECT, which carry on after a failure, so a failed check does not skip
    // this clean-up.
    fs::remove_all(dir);
}

}  // namespace

// The writer must write what .NET's BinaryFormatter writes for the same graph, byte for byte:
// the worked LevelData example of the format notes and three saves that Mono's BinaryFormatter
// serialised from the game's own classes (tools/save/mono/SaveCheck.cs).

#include <gtest/gtest.h>

#include "SaveTestUtil.hpp"
#include "game/save/SaveFormat.hpp"

namespace pk {
namespace {

using test::ReadBytes;

// Reports the first differing offset, which says far more than two long byte dumps.
::testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& got,
                                     const std::vector<std::uint8_t>& want) {
    std::size_t n = std::min(got.size(), want.size());
    for (std::size_t i = 0; i < n; ++i)
        if (got[i] != want[i])
            return ::testing::AssertionFailure()
                   << "first difference at byte " << i << ": got " << int(got[i]) << ", want "
                   << int(want[i]) << " (sizes " << got.size() << " and " << want.size() << ")";
    if (got.size() != want.size())
        return ::testing::AssertionFailure()
               << "sizes differ: got " << got.size() << ", want " << want.size();
    return ::testing::AssertionSuccess();
}

TEST(SaveWriter, ReproducesTheWorkedLevelDataExample) {
    LevelData l;
    l.unlocked = true;
    l.Completion = 3;
    l.difficulty = 1;
    l.slices = {"a_b_0", "a_c_1"};
    l.treeId = "oak";
    auto want = ReadBytes(test::VectorPath("gen_leveldata_minimal.bin"));
    ASSERT_EQ(want.size(), 531u);
    EXPECT_TRUE(SameBytes(savefile::WriteLevelData(l), want));
}

TEST(SaveWriter, ReproducesBinaryFormatterSaves) {
    struct Case {
        const char* fixture;
        SaveData data;
    };
    for (const Case& c : {Case{"mono_midgame.pelkira", test::MidGame()},
                          Case{"mono_newgame.pelkira", test::NewGame()}}) {
        SCOPED_TRACE(c.fixture);
        EXPECT_TRUE(
            SameBytes(savefile::WriteSaveData(c.data), ReadBytes(test::FixturePath(c.fixture))));
    }
}

TEST(SaveWriter, WritesTheStreamShapeOfTheGame) {
    SaveData d = test::NewGame();
    auto bytes = savefile::WriteSaveData(d);
    nrbf::Graph g;
    std::string error;
    ASSERT_TRUE(nrbf::Decode(bytes, g, error)) << error;
    EXPECT_EQ(g.libraries.at(2), savefile::kLibraryName);
    const nrbf::Object& root = *g.root();
    EXPECT_EQ(g.rootId, 1);
    EXPECT_EQ(root.layout->name, "SaveData");
    ASSERT_EQ(root.layout->memberNames.size(), 21u);
    EXPECT_EQ(root.layout->memberNames[20], "zoneData");
    EXPECT_TRUE(root.Member("zoneData")->isNull());  // a save before the world map
    // Every empty string list shares one zero-length array, as `new List<string>()` does.
    const nrbf::Object& museum = *g.Find(root.Member("museumItems")->ref);
    const nrbf::Object& upgrade = *g.Find(root.Member("upgrade")->ref);
    EXPECT_EQ(museum.Member("_items")->ref, upgrade.Member("_items")->ref);
    EXPECT_EQ(g.Find(museum.Member("_items")->ref)->length, 0);
    // A list with one entry has the capacity Add gives it.
    const nrbf::Object& trees = *g.Find(root.Member("trees")->ref);
    EXPECT_EQ(g.Find(trees.Member("_items")->ref)->length, 4);
    EXPECT_EQ(bytes.back(), 0x0B);
}

}  // namespace
}  // namespace pk

/*
 * Checks LoadContent against the real content folder and against temporary copies with one text
 * edit each. Unedited content must fill a DataLibrary whose records point at each other; a broken
 * copy must be refused with a message naming the file and the field. ContentCopy makes the copy
 * and applies the edit, and a test loads from its dir() while the object is alive, since the
 * destructor deletes the folder. A table of bad edits feeds one parameterised test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RootTraitsProbe.hpp"
#include "engine/math/Curve.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/DataLibrary.hpp"

namespace pk {
namespace {

namespace fs = std::filesystem;

// A file that is empty or cannot be opened gives an empty string, not an error; Replace then fails
// on its search for the text.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the real content in a temporary folder, with one text replacement in one file.
class ContentCopy {
  public:
    // The folder name is built from the random seed and the running test's name, so two copies
    // made in one test share one folder and the later one wipes the earlier. A parameterised name
    // such as FailsNamingFileAndField/TreeRoot holds a slash, so the path can be two levels deep
    // and needs create_directories.
    ContentCopy() {
        dir_ = fs::temp_directory_path() /
               ("pk_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended without its destructors may have left the folder behind, and copy_file
        // refuses to overwrite an existing file.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* f : {"palette.json", "curves.json", "templates.json", "library.json"})
            fs::copy_file(fs::path(PELKIRA_CONTENT_DIR) / f, dir_ / f);
        for (const char* d : {"records", "roots"})
            fs::copy(fs::path(PELKIRA_CONTENT_DIR) / d, dir_ / d, fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(dir_); }

    // Replaces the first occurrence; fails the test when the text is not there.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = ReadText(dir_ / file);
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        text.replace(at, from.size(), to);
        // The temporary stream closes at the end of the statement, so the edited text is written
        // out before LoadContent opens the file.
        std::ofstream(dir_ / file) << text;
    }
    std::string dir() const { return dir_.string(); }

  private:
    fs::path dir_;
};

TEST(ContentLoad, RealContentLoads) {
    DataLibrary lib;
    std::string error;
    ASSERT_TRUE(LoadContent(PELKIRA_CONTENT_DIR, lib, error)) << error;
    EXPECT_EQ(lib.objectiveIcons.size(), static_cast<std::size_t>(kLevelObjectiveTypeCount));
    const TreeData* oak = lib.Tree("oak");
    ASSERT_NE(oak, nullptr);
    ASSERT_NE(oak->pivotRootTemplate, nullptr);
    EXPECT_EQ(oak->pivotRootTemplate->name, "oak_main");
    EXPECT_FALSE(oak->pivotRootTemplate->points.empty());
    ASSERT_NE(lib.Building("tree", 0), nullptr);
    EXPECT_EQ(lib.Building("tree", 0)->upgrade, lib.Building("tree", 1));
    EXPECT_EQ(lib.Building("tree", 7), nullptr);
    EXPECT_NE(lib.Upgrade("drillMetal"), nullptr);
    EXPECT_EQ(lib.Upgrade("DrillMetal"), nullptr);  // exact, case-sensitive
    ASSERT_FALSE(lib.zones.empty());
    EXPECT_FALSE(lib.zones[0].easyLevels.empty());
    EXPECT_NE(lib.Curve("rootWidth"), nullptr);
    EXPECT_FALSE(lib.palette.comboColors.empty());
}

struct BadCase {
    const char* name;  // the case's name in test output
    const char* file;
    const char* from;
    const char* to;
    const char* expected;  // the message must name the file and this field
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentLoadBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ContentLoadBad, FailsNamingFileAndField) {
    const BadCase& c = GetParam();
    ContentCopy copy;
    copy.Replace(c.file, c.from, c.to);
    DataLibrary lib;
    lib.trees.emplace_back().id = "kept";
    std::string error;
    EXPECT_FALSE(LoadContent(copy.dir(), lib, error));
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // A failed load leaves the catalogue it was given alone.
    ASSERT_EQ(lib.trees.size(), 1u);
    EXPECT_EQ(lib.trees[0].id, "kept");
}

// The indexed paths all say [0] because Replace edits the first match, so the first record holding
// that text must also be the first record in its file; reordering the content can break a case.
// The lambda's result becomes part of the test name, so case names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLoadBad,
    ::testing::Values(
        BadCase{"TreeRoot", "records/trees.json", "\"pivotRootTemplate\": \"oak_main\"",
                "\"pivotRootTemplate\": \"giant_root\"", "trees[0].pivotRootTemplate"},
        BadCase{"BuildingSkill", "records/buildings.json", "\"waterCapacity\"", "\"waterCapasity\"",
                "buildings[0].skills"},
        BadCase{"BuildingUpgrade", "records/buildings.json", "\"upgrade\": 1", "\"upgrade\": 5",
                "buildings[0].upgrade"},
        BadCase{"ZoneLevel", "records/zones.json", "\"meadow_hard\"", "\"meadow_harder\"",
                "zones[0].hardLevels"},
        BadCase{"RootSubroot", "roots/roots.json", "\"subrootTemplate\": \"oak_sub\"",
                "\"subrootTemplate\": \"sub_rot\"", "roots[0].subrootTemplate"},
        BadCase{"RootCurve", "roots/roots.json", "\"widthCurve\": \"rootWidth\"",
                "\"widthCurve\": \"rootWidht\"", "roots[0].widthCurve"},
        BadCase{"RewardTemplate", "records/breakables.json",
                "\"rewardTemplate\": \"breakable_reward\"", "\"rewardTemplate\": \"chest\"",
                "breakableItems[0].rewardTemplate"},
        BadCase{"MissingId", "records/upgrades.json", "\"id\": \"wormSize\",", "",
                "upgrades[0].id"},
        BadCase{"UnknownField", "records/trees.json", "\"id\": \"oak\"", "\"idd\": \"oak\"",
                "trees[0].idd"},
        BadCase{"ObjectiveType", "records/buildings.json", "\"type\": \"TreePlanted\"",
                "\"type\": \"Planted\"", "buildings[0].mission.type"},
        BadCase{"WrongType", "records/soilTypes.json", "\"mineralLevel\": 0",
                "\"mineralLevel\": \"zero\"", "soilTypes[0].mineralLevel"},
        BadCase{"BadColour", "palette.json", "\"green\": \"#82b846\"", "\"green\": \"#82b84\"",
                "palette.green"},
        BadCase{"BadJson", "records/levels.json", "{", "{,", "not valid JSON"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(ContentLoad, RootWidthCurveMayBeWrittenInPlace) {
    ContentCopy copy;
    copy.Replace("roots/roots.json", "\"widthCurve\": \"rootWidth\"",
                 "\"widthCurve\": [[0, 0.5], [1, 2]]");
    DataLibrary lib;
    std::string error;
    ASSERT_TRUE(LoadContent(copy.dir(), lib, error)) << error;
    const RootTemplateData* main = lib.RootTemplate("oak_main");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->widthCurve.get(), nullptr);
    EXPECT_EQ(main->widthCurve.get()->keys.size(), 2u);
    // This copy takes over the folder of the first one, so everything read from that one must be
    // done by now. The curve may be a name or a list of pairs; an object is neither and is
    // refused.
    ContentCopy bad;
    bad.Replace("roots/roots.json", "\"widthCurve\": \"rootWidth\"", "\"widthCurve\": {\"k\": 1}");
    EXPECT_FALSE(LoadContent(bad.dir(), lib, error));
    EXPECT_NE(error.find("roots[0].widthCurve"), std::string::npos) << error;
}

// Every trait of a root record is read under its own name: a root written with a value of its
// own in each loads with all of them.
TEST(ContentLoad, EveryRootTraitIsRead) {
    RootTraits probe;
    test::FillTraits(probe);
    ContentCopy copy;
    // The probe goes in front of the existing roots, hence the comma after its closing brace. The
    // edit relies on the exact spacing of the searched text in the file.
    copy.Replace(
        "roots/roots.json", "\"roots\": [",
        "\"roots\": [{\"name\": \"probe\",\n" + test::TraitsJson(probe) + "\"points\": [[0, 0]]},");
    DataLibrary lib;
    std::string error;
    ASSERT_TRUE(LoadContent(copy.dir(), lib, error)) << error;
    const RootTemplateData* loaded = lib.RootTemplate("probe");
    ASSERT_NE(loaded, nullptr);
    // Both sides are compared as text dumps. The second check keeps this one meaningful: if the
    // probe equalled the defaults, a loader that read no trait at all would pass too.
    EXPECT_EQ(test::DumpTraits(*loaded), test::DumpTraits(probe));
    EXPECT_NE(test::DumpTraits(RootTraits{}),
              test::DumpTraits(probe));  // the probe is not the defaults
}

TEST(ContentLoad, MissingFileIsNamed) {
    ContentCopy copy;
    fs::remove(fs::path(copy.dir()) / "records/zones.json");
    DataLibrary lib;
    std::string error;
    EXPECT_FALSE(LoadContent(copy.dir(), lib, error));
    EXPECT_NE(error.find("records/zones.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace pk

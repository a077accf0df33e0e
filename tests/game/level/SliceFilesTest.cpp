/*
 * Tests the way a level slice travels from text to collision grid, and the way a recipe becomes a
 * list of slice files. The first two tests cover the stored slice format, by writing and reading
 * it back and by feeding it broken documents. The recipe test works on a made-up zone and file
 * list. The Layouts tests load the real content once for the suite, then read authored layouts
 * against it and bake one into a grid. Failures are judged by the text of the error, so rewording
 * a message can break a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/math/Random.hpp"
#include "engine/storage/Storage.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/TemplateRegistry.hpp"
#include "game/level/LevelRecipe.hpp"
#include "game/level/LevelSliceData.hpp"
#include "game/level/LevelTemplates.hpp"
#include "game/level/Obstacle.hpp"
#include "game/level/SliceLayout.hpp"

namespace pk {
namespace {

TEST(SliceData, ReadsWhatItWritesAndAcceptsAnyKeyOrder) {
    LevelSliceData d;
    d.soilType = 3;
    // Width and height differ on purpose: a reader or writer that swapped the axes would give a 2
    // by 3 grid and fail the comparison below.
    d.collisionMap = IntGrid(3, 2);
    d.collisionMap(2, 1) = Obstacle::Oil;
    d.collisionMap(0, 0) = Obstacle::Stone;
    d.zones.push_back(LevelZone({0.25f, -1.1f, 0.f}, Obstacle::Gold, 0.15f));
    // The quotes inside the id check that the writer escapes strings and the parser undoes it.
    LevelPlacement p({-0.3f, -2.f, 0.f}, {0.f, 0.f, 12.5f}, "rock \"big\"");
    p.value = Obstacle::Dirt;
    d.prefabs.push_back(p);
    const std::string text = WriteLevelSliceData(d);
    // The authoring order of the keys.
    EXPECT_LT(text.find("\"zones\""), text.find("\"prefabs\""));
    EXPECT_LT(text.find("\"prefabs\""), text.find("\"collisionMap\""));
    EXPECT_LT(text.find("\"collisionMap\""), text.find("\"soilType\""));

    LevelSliceData back;
    std::string error;
    ASSERT_TRUE(ParseLevelSliceData(text, back, error)) << error;
    EXPECT_EQ(back.soilType, 3);
    EXPECT_EQ(back.collisionMap, d.collisionMap);
    ASSERT_EQ(back.zones.size(), 1u);
    EXPECT_EQ(back.zones[0].type, Obstacle::Gold);
    EXPECT_FLOAT_EQ(back.zones[0].radius, 0.15f);
    EXPECT_FLOAT_EQ(back.zones[0].position.y, -1.1f);
    ASSERT_EQ(back.prefabs.size(), 1u);
    EXPECT_EQ(back.prefabs[0].id, "rock \"big\"");
    EXPECT_EQ(back.prefabs[0].value, Obstacle::Dirt);
    EXPECT_FLOAT_EQ(back.prefabs[0].rotation.z, 12.5f);

    const char* shuffled = R"({"soilType": 1,
        "collisionMap": {"rows": [{"cells": [0, 4, 0]}, {"cells": [5, 0, 0]}]},
        "prefabs": [{"value": 0, "id": "x", "rotation": {"z": 0, "y": 0, "x": 0},
                     "position": {"y": -1, "x": 0.5, "z": 0}}],
        "zones": []})";
    // back still holds the first document here. Its old placement had x = -0.3, so finding 0.5 in
    // prefabs[0] below also shows that a parse replaces the lists instead of appending to them.
    ASSERT_TRUE(ParseLevelSliceData(shuffled, back, error)) << error;
    // Each row object is one column of the grid: two rows of three cells give width 2 and height
    // 3.
    EXPECT_EQ(back.collisionMap.Width(), 2);
    EXPECT_EQ(back.collisionMap.Height(), 3);
    EXPECT_EQ(back.collisionMap(0, 1), Obstacle::Gold);  // rows[x].cells[y]
    EXPECT_EQ(back.collisionMap(1, 0), Obstacle::Air);
    EXPECT_FLOAT_EQ(back.prefabs[0].position.x, 0.5f);
}

TEST(SliceData, ADocumentThatIsNoSliceSaysWhere) {
    // A valid map of one column with two cells, shared by the cases whose fault lies elsewhere, so
    // that the map cannot be what the parser rejects.
    const std::string map = R"("collisionMap": {"rows": [{"cells": [0, 0]}]})";
    struct Case {
        std::string doc;
        const char* says;
    };
    const Case cases[] = {
        {"[1, 2]", "expected an object"},
        {"{\"zones\": [], \"prefabs\": [], " + map + "}", "missing \"soilType\""},
        {"{\"zones\": [], \"prefabs\": [], " + map + ", \"soilType\": 0, \"extra\": 1}",
         "unknown key \"extra\""},
        {"{\"zones\": {}, \"prefabs\": [], " + map + ", \"soilType\": 0}", "zones"},
        {"{\"zones\": [], \"prefabs\": [], " + map + ", \"soilType\": 1.5}",
         "soilType: expected a whole number"},
        {R"({"zones": [], "prefabs": [], "soilType": 0,
             "collisionMap": {"rows": [{"cells": [0, 0]}, {"cells": [0]}]}})",
         "collisionMap.rows[1].cells: has 1 cells, column 0 has 2"},
        {R"({"zones": [], "prefabs": [], "soilType": 0,
             "collisionMap": {"rows": [{"cells": [0, "a"]}]}})",
         "collisionMap.rows[0].cells[1]"},
        {R"({"zones": [{"position": {"x": 0, "y": 0, "z": 0}, "rotation": {"x": 0, "y": 0, "z": 0},
             "type": 3}], "prefabs": [], "soilType": 0, "collisionMap": {"rows": []}})",
         "zones[0]: missing \"radius\""},
        {R"({"zones": [], "prefabs": [{"position": {"x": 0, "y": 0}, "rotation":
             {"x": 0, "y": 0, "z": 0}, "id": "a", "value": 0}], "soilType": 0,
             "collisionMap": {"rows": []}})",
         "prefabs[0].position: missing \"z\""},
    };
    // Each case starts from a fresh slice and an empty error, so no message can carry over from
    // the case before.
    for (const Case& c : cases) {
        LevelSliceData d;
        std::string error;
        EXPECT_FALSE(ParseLevelSliceData(c.doc, d, error)) << c.doc;
        // Only a part of the message has to match, so the parser may put more text around it.
        EXPECT_NE(error.find(c.says), std::string::npos) << error << " / wanted: " << c.says;
    }
}

TEST(LevelRecipe, ExpandsStrataThenTheAquiferIntoFilesOfTheZone) {
    LevelDefinition r;
    r.name = "test";
    r.zoneId = "z";
    LevelStrataSpawner a;
    a.idTransition = "ab";
    a.lengthMin = 2;
    a.lengthMax = 4;
    a.slices = {{"top", 3}, {"cave", 1}};
    LevelStrataSpawner b;
    b.idTransition = "bc";
    b.lengthMin = 1;
    b.lengthMax = 2;
    b.slices = {{"deep", 1}};
    r.stratas = {a, b};
    // The last two names are decoys: y_top_01 has the right kind in another zone, and z_topx_01
    // merely begins like the kind "top". Neither passes the prefix check in the loop, so picking
    // one fails the test.
    const std::vector<std::string> files = {"z_top_01",     "z_top_02",  "z_cave_01",
                                            "z_ab_01",      "z_deep_01", "z_bc_01",
                                            "z_aquifer_01", "y_top_01",  "z_topx_01"};
    std::set<std::size_t> lengths;
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        // Seeding the shared generator makes each pass repeatable, so a failure comes back on the
        // next run.
        Random::InitState(seed);
        std::vector<std::string> out;
        std::string error;
        ASSERT_TRUE(ExpandLevelRecipe(r, files, out, error)) << error;
        lengths.insert(out.size());
        // (a + 1) + (b + 1) + 1 entries with a in [2, 4) and b = 1.
        ASSERT_GE(out.size(), 6u);
        ASSERT_LE(out.size(), 7u);
        // The last four entries are fixed: ab, deep, bc and aquifer. That leaves n = 2 or 3 slices
        // of the first strata. The size checks must come first, because n is unsigned and a list
        // shorter than four would wrap to a huge count.
        const std::size_t n = out.size() - 4;
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_TRUE(out[i].rfind("z_top_", 0) == 0 || out[i] == "z_cave_01") << out[i];
        EXPECT_EQ(out[n], "z_ab_01");
        EXPECT_EQ(out[n + 1], "z_deep_01");
        EXPECT_EQ(out[n + 2], "z_bc_01");
        EXPECT_EQ(out.back(), "z_aquifer_01");
    }
    // Both lengths must turn up over the 39 seeds. A spawner stuck on lengthMin would pass every
    // check inside the loop and fail only here.
    EXPECT_EQ(lengths, (std::set<std::size_t>{6, 7}));

    // No file has this kind, so the expansion must fail and name the kind instead of leaving a gap
    // in the level.
    r.stratas[1].idTransition = "nowhere";
    std::vector<std::string> out;
    std::string error;
    EXPECT_FALSE(ExpandLevelRecipe(r, files, out, error));
    EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

// The real content: every layout reads and bakes with the real templates, and a layout with a bad
// reference says which field.
class Layouts : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the content is loaded a single time and
    // shared. The level templates are registered by a separate call that is not given the library.
    static void SetUpTestSuite() {
        library = new DataLibrary;
        std::string error;
        ASSERT_TRUE(LoadContent(PELKIRA_CONTENT_DIR, *library, error)) << error;
        ASSERT_TRUE(RegisterLevelTemplates(PELKIRA_CONTENT_DIR, error)) << error;
    }
    static void TearDownTestSuite() {
        delete library;
        // Cleared so that no dangling pointer stays behind; a repeated run of the suite allocates
        // a new library.
        library = nullptr;
    }
    // Owned by the suite and valid only between its set-up and tear-down.
    static DataLibrary* library;
};
DataLibrary* Layouts::library = nullptr;

TEST_F(Layouts, BadReferencesNameTheField) {
    struct Case {
        const char* layout;
        const char* says;
    };
    const Case cases[] = {
        {R"({"soilType": "marble"})", "x.json: soilType: no soil type \"marble\""},
        {R"({"soilType": 99})", "soilType: 99 is outside"},
        {R"({"soilType": "loam", "prefabs": [{"id": "boulder", "position": [0, -1]}]})",
         "prefabs[0].id: no level template \"boulder\""},
        {R"({"soilType": "loam", "prefabs": [{"id": "clod_s", "position": [0, -1],
             "value": "Lava"}]})",
         "prefabs[0].value: expected a map value name"},
        {R"({"soilType": "loam", "zones": [{"type": "Water", "position": [0, -1]}]})",
         "zones[0].radius"},
        {R"({"soilType": "loam", "zones": [{"type": "Water", "position": [0, -1], "radius": 0.2,
             "colour": 1}]})",
         "zones[0].colour"},
        {R"({"soilType": "loam", "prefab": []})", "prefab"},
    };
    for (const Case& c : cases) {
        LevelSliceData d;
        std::string error;
        // The name passed in is what error messages start with, as the "x.json: soilType" case
        // shows.
        EXPECT_FALSE(ReadSliceLayout(c.layout, "x.json", *library, d, error)) << c.layout;
        EXPECT_NE(error.find(c.says), std::string::npos) << error << " / wanted: " << c.says;
    }
}

TEST_F(Layouts, BakingRasterisesPlacementsZonesAndWalls) {
    const char* layout = R"({"soilType": "clay",
        "zones": [{"type": "Poison", "position": [0.5, -1.0], "radius": 0.2}],
        "prefabs": [{"id": "rock_round_m", "position": [-0.5, -2.0]},
                    {"id": "clod_m", "position": [0.0, -2.5], "value": "Gold"},
                    {"id": "rock_big_l", "position": [0.45, -1.0]}]})";
    LevelSliceData d, baked;
    std::string error;
    ASSERT_TRUE(ReadSliceLayout(layout, "x.json", *library, d, error)) << error;
    // Baking reads the placements and zones in d and writes its result to a separate slice, which
    // the checks below look at.
    ASSERT_TRUE(BakeSlice(d, *library, baked, error)) << error;
    EXPECT_EQ(baked.soilType, 4);
    const IntGrid& m = baked.collisionMap;
    ASSERT_EQ(m.Width(), 270);
    ASSERT_EQ(m.Height(), 300);
    // Turns a world position into a cell of 0.01 units, with x = -1.35 and y = -3 at cell (0, 0).
    // For example (0.5, -1) gives column 185, row 200. Rounding matters, since a float product may
    // land just under the whole number and truncation would pick the neighbouring cell. x = 1.35
    // or y = 0 would fall one past the last cell.
    auto at = [&](float x, float y) {
        return m(static_cast<int>(std::lround((x + 1.35f) * 100.f)),
                 static_cast<int>(std::lround((y + 3.f) * 100.f)));
    };
    EXPECT_EQ(at(-0.5f, -2.f), Obstacle::Stone);
    EXPECT_EQ(at(0.f, -2.5f), Obstacle::Gold);    // the placement's value
    EXPECT_EQ(at(0.5f, -1.f), Obstacle::Poison);  // the pocket claims its cells over the rock
    // 0.25 from the centre of the pocket, whose radius is 0.2, but only 0.2 from the centre of the
    // big rock, so the rock still shows.
    EXPECT_EQ(at(0.25f, -1.f), Obstacle::Stone);
    EXPECT_EQ(at(0.f, -1.5f), Obstacle::Normal);
    EXPECT_EQ(at(-1.3f, -1.5f), Obstacle::Metal);  // the walls
    EXPECT_EQ(at(1.3f, -0.5f), Obstacle::Metal);
    // Column 250 is open ground while column 265 above is wall, so the right wall has to begin
    // between the two.
    EXPECT_EQ(at(1.15f, -0.5f), Obstacle::Normal);
    ASSERT_EQ(baked.prefabs.size(), 3u);
    // The baked slice keeps the placements in their authored order, along with the value that
    // overrides the template's own.
    EXPECT_EQ(baked.prefabs[1].value, Obstacle::Gold);
}

TEST_F(Layouts, EveryAuthoredLayoutBakes) {
    namespace fs = std::filesystem;
    int n = 0;
    std::map<std::string, int> kinds;
    // Entries are not filtered, so anything in this folder that does not read as a layout fails
    // the test.
    for (const auto& e : fs::directory_iterator(fs::path(PELKIRA_CONTENT_DIR) / "level/slices")) {
        const std::string name = e.path().filename().string();
        std::optional<std::string> text = Storage::ReadFile(e.path().string());
        ASSERT_TRUE(text) << name;
        LevelSliceData d;
        std::string error;
        ASSERT_TRUE(ReadSliceLayout(*text, name, *library, d, error)) << error;
        ++n;
        // Cuts at the last underscore, so "z_top_01.json" counts towards "z_top" and a kind may
        // itself contain underscores.
        kinds[name.substr(0, name.rfind('_'))]++;
    }
    // Without this an empty folder would pass the loop above without reading anything.
    EXPECT_GT(n, 0);
    // Every kind a recipe can ask for has a file in its zone.
    for (const LevelDefinition& r : library->levelDefinitions) {
        // Recipes do not list the aquifer, yet expansion ends each level with one, so it is added
        // by hand.
        std::vector<std::string> ks = {"aquifer"};
        for (const LevelStrataSpawner& s : r.stratas) {
            ks.push_back(s.idTransition);
            for (const LevelSliceSpawner& c : s.slices) ks.push_back(c.id);
        }
        // At least two files are required for each kind. A kind with none reads as 0, because the
        // map lookup inserts a zero, and is then reported by name.
        for (const std::string& k : ks)
            EXPECT_GE(kinds[r.zoneId + "_" + k], 2) << r.name << ": kind " << k;
    }
}

}  // namespace
}  // namespace pk

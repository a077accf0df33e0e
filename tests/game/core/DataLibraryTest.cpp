/*
 * Tests the in-memory catalogue and the hub without content files. Libraries are filled by hand to
 * pin down which record a lookup returns, and the objectives and GM's static accessors are asked
 * with and without a hub in a scene. The hub is reached through shared static state, so an earlier
 * scene must be gone before a check expects none.
 */
#include "game/core/DataLibrary.hpp"

#include <gtest/gtest.h>

#include "engine/assets/Sprite.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/GM.hpp"

namespace pk {
namespace {

TEST(DataLibrary, LookupsReturnFirstMatchOrNone) {
    DataLibrary lib;
    auto& a = lib.trees.emplace_back();
    a.id = "oak";
    a.displayName = "first";
    lib.trees.emplace_back().id = "pine";
    auto& b = lib.trees.emplace_back();
    b.id = "oak";
    b.displayName = "second";
    ASSERT_NE(lib.Tree("oak"), nullptr);
    EXPECT_EQ(lib.Tree("oak")->displayName, "first");
    EXPECT_EQ(lib.Tree("Oak"), nullptr);
    EXPECT_EQ(lib.Tree(""), nullptr);

    for (int lvl : {0, 1}) {
        auto& r = lib.buildings.emplace_back();
        r.id = "tree";
        r.level = lvl;
    }
    // Index 2 repeats the key of index 0, tree at level 0; the lookup must still return the
    // earlier record.
    auto& dup = lib.buildings.emplace_back();
    dup.id = "tree";
    dup.level = 0;
    dup.displayName = "later";
    EXPECT_EQ(lib.Building("tree", 0), &lib.buildings[0]);
    EXPECT_EQ(lib.Building("tree", 1), &lib.buildings[1]);
    EXPECT_EQ(lib.Building("tree", 7), nullptr);
    EXPECT_EQ(lib.Building("well", 0), nullptr);
}

TEST(DataLibrary, ObjectiveIconOutsideListIsNone) {
    DataLibrary lib;
    Sprite s;
    lib.objectiveIcons.resize(kLevelObjectiveTypeCount);
    lib.objectiveIcons[10].sprite = &s;
    EXPECT_EQ(lib.ObjectiveIcon(10), &s);
    EXPECT_EQ(lib.ObjectiveIcon(11), nullptr);
    EXPECT_EQ(lib.ObjectiveIcon(-1), nullptr);
}

TEST(LevelObjective, SentencesAndIconThroughTheHub) {
    LevelObjective o{LevelObjectiveType::MaxDepth, 1500};
    EXPECT_EQ(o.LongText(), "REACH A DEPTH OF -1500 cm");
    EXPECT_EQ((LevelObjective{LevelObjectiveType::ScoreTotal, 20}).LongText(),
              "SCORE A TOTAL OF 20 $");
    // A value outside the enum has no sentence and falls back to the bare number.
    EXPECT_EQ((LevelObjective{static_cast<LevelObjectiveType>(42), 7}).LongText(), "7");
    EXPECT_EQ(o.Icon(), nullptr);  // no hub

    Scene scene;
    DataLibrary lib;
    Sprite s;
    lib.objectiveIcons.resize(kLevelObjectiveTypeCount);
    // MaxDepth reads slot 1 here, so the icon list is indexed by the enum's value and must follow
    // its order.
    lib.objectiveIcons[1].sprite = &s;
    GM* gm = scene.CreateObject("GM")->AddComponent<GM>();
    gm->library = &lib;
    EXPECT_EQ(o.Icon(), &s);
}

TEST(GM, AccessorsAreNoneWithoutHubAndStartUpSetsFramePolicy) {
    EXPECT_EQ(GM::Library(), nullptr);
    EXPECT_EQ(GM::Player(), nullptr);
    // These values differ from the 0 and 90 expected below, which shows that adding the component
    // changes them, before any Step.
    Time::SetVSyncCount(1);
    Time::SetTargetFrameRate(30);
    {
        Scene scene;
        GM* gm = scene.CreateObject("GM")->AddComponent<GM>();
        EXPECT_EQ(GM::I(), gm);
        EXPECT_EQ(Time::vSyncCount(), 0);
        EXPECT_EQ(Time::targetFrameRate(), 90);
        EXPECT_EQ(GM::Cam(), nullptr);  // no manager set
    }
    // The destroyed hub is not returned by a later scene.
    Scene other;
    EXPECT_EQ(GM::I(), nullptr);
}

}  // namespace
}  // namespace pk

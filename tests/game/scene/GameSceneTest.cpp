/*
 * Builds the game scene from the content directory and checks that its managers can be reached
 * through GM, that the music crossfades and that the camera moves with its rig. The fixture gives
 * each test its own Scene and sets the global Time and Screen to known values before
 * BuildGameScene runs. The tests advance frames themselves with scene.Step, so what changes over
 * time is checked after a counted number of steps. A build from a missing directory must return
 * null and leave the scene empty.
 */
#include "game/scene/GameScene.hpp"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/AudioManager.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/core/SFX.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/InsectsManager.hpp"
#include "game/level/LevelManager.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/scene/GameUI.hpp"
#include "game/worldmap/ZoneManager.hpp"

namespace pk {
namespace {

struct GameSceneFixture : ::testing::Test {
    Scene scene;
    // Built from scene, so it has to be declared after it: members are constructed in declaration
    // order.
    GameSceneContext ctx{scene, PELKIRA_CONTENT_DIR, "", ::testing::TempDir()};

    void SetUp() override {
        Time::Reset();
        Time::SetFixedFrameTime(true, 1.f / 90.f);
        // Puts the centre of the screen at (270, 480), the point ScreensRideWithTheRig converts.
        Screen::SetSize(540, 960);
    }
};

TEST_F(GameSceneFixture, BuildsHubWithEveryManager) {
    // Starts from a rate other than the expected 90, so the check after the build proves that
    // BuildGameScene sets it.
    Time::SetTargetFrameRate(60);
    GM* gm = BuildGameScene(ctx);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(GM::I(), gm);
    EXPECT_EQ(Time::targetFrameRate(), 90);
    EXPECT_EQ(Time::vSyncCount(), 0);
    ASSERT_NE(GM::Library(), nullptr);
    EXPECT_NE(GM::Library()->Tree("oak"), nullptr);
    EXPECT_NE(GM::Cam(), nullptr);
    EXPECT_NE(GM::Player(), nullptr);
    EXPECT_NE(GM::Music(), nullptr);
    EXPECT_NE(GM::Sfx(), nullptr);
    EXPECT_NE(GM::Find<ZoneManager>(), nullptr);
    EXPECT_NE(GM::Save(), nullptr);
    EXPECT_NE(GM::Find<GameUI>(), nullptr);
    // The managers of the folders above the hub, and what each answers for the roots.
    auto* run = GM::Find<PlayerManager>();
    ASSERT_NE(run, nullptr);
    // Looking up the base type must give the very object found as PlayerManager, not a second one.
    // The cast yields the base's address within that object, which is what the lookup has to
    // return; the pairs below follow the same pattern.
    EXPECT_EQ(static_cast<PlayerRecord*>(run), GM::Player());
    EXPECT_EQ(static_cast<RootRun*>(run), GM::Find<RootRun>());
    auto* level = GM::Find<LevelManager>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(static_cast<RootSoil*>(level), GM::Find<RootSoil>());
    auto* collectibles = GM::Find<CollectibleManager>();
    ASSERT_NE(collectibles, nullptr);
    EXPECT_EQ(static_cast<RootCollection*>(collectibles), GM::Find<RootCollection>());
    auto* insects = GM::Find<InsectsManager>();
    ASSERT_NE(insects, nullptr);
    EXPECT_EQ(static_cast<RootCreatures*>(insects), GM::Find<RootCreatures>());
    EXPECT_NE(GM::Input(), nullptr);
    EXPECT_EQ(gm->water, GM::Library()->palette.water);
    for (int i = 0; i < 5; ++i) scene.Step(1.f / 90.f);
    AudioManager* music = GM::Music();
    EXPECT_EQ(music->musicWorld->volume, 1.f);
    EXPECT_EQ(music->musicGround->volume, 0.f);
    // The three loops play side by side from the start; only their volumes change.
    for (AudioSource* s : {music->musicWorld, music->musicGround, music->musicShop}) {
        ASSERT_NE(s->clip, nullptr);
        EXPECT_TRUE(s->loop);
        EXPECT_TRUE(s->isPlaying());
    }
    music->TransitionToGround();
    // 100 steps of 1/90 s are about 1.11 s, enough for the fade to finish: the volumes are
    // compared exactly, so it must land on 1 and 0.
    for (int i = 0; i < 100; ++i) scene.Step(1.f / 90.f);
    EXPECT_EQ(music->musicGround->volume, 1.f);
    EXPECT_EQ(music->musicWorld->volume, 0.f);
    EXPECT_TRUE(music->musicWorld->isPlaying());
}

TEST_F(GameSceneFixture, ScreensRideWithTheRig) {
    ASSERT_NE(BuildGameScene(ctx), nullptr);
    scene.Step(1.f / 90.f);
    CameraManager* cm = GM::Cam();
    Vec3 before = cm->ScreenToWorldPoint({270.f, 480.f, 0.f});
    GameObject* rig = cm->gameObject();
    // The rig rests above the avatar; move it by (0.5, -2) from there.
    rig->transform().SetPosition(rig->transform().position() + Vec3{0.5f, -2.f, 0.f});
    // Read again without a step in between, so the conversion must use the rig's new position at
    // once. The same screen point then shifts by just what the rig moved.
    Vec3 after = cm->ScreenToWorldPoint({270.f, 480.f, 0.f});
    EXPECT_NEAR(after.x - before.x, 0.5f, 1e-4f);
    EXPECT_NEAR(after.y - before.y, -2.f, 1e-4f);
    EXPECT_EQ(after.z, 0.f);
}

TEST_F(GameSceneFixture, BadContentBuildsNothing) {
    ctx.contentDir = ::testing::TempDir() + "/no_such_content";
    EXPECT_EQ(BuildGameScene(ctx), nullptr);
    // A failed build must not leave a partly built hierarchy behind in the caller's scene.
    EXPECT_TRUE(scene.roots().empty());
}

}  // namespace
}  // namespace pk

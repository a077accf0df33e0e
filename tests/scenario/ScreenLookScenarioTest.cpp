// How the game scene looks in portrait and in landscape, measured on what is drawn: the rest
// view frames the avatar in the middle with the ground, the first soil and room for the grown
// tree; and on every screen (the world map, the level start, the in-run display, the level end,
// the payout) each text is drawn on the picture's pixel grid, whole, clear of the others, and
// light words carry the font's dark rim.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/assets/BitmapFont.hpp"
#include "engine/assets/Sprite.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/core/PlayerControlState.hpp"
#include "game/root/RootController.hpp"
#include "game/run/GameplayUI.hpp"
#include "game/run/LevelEnd.hpp"
#include "game/run/LevelStart.hpp"
#include "game/run/ObjectiveUI.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/Tree.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scene/GameScene.hpp"
#include "game/scene/GameStart.hpp"
#include "game/scene/MadeUpRun.hpp"
#include "game/ui/SpriteAnimator.hpp"
#include "game/ui/TutorialHand.hpp"
#include "platform/sdl/HeadlessSession.hpp"

namespace pk {
namespace {

namespace fs = std::filesystem;

struct Size {
    int w, h;
};

void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

std::string Name(const ::testing::TestParamInfo<Size>& p) {
    return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
}

class ScreenLook : public ::testing::TestWithParam<Size> {
  protected:
    void SetUp() override {
        Time::Reset();
        Random::InitState(5);
        ASSERT_TRUE(Assets::Load(PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR));
        TextResources::ClearRoots();
        TextResources::AddRoot(PELKIRA_GENERATED_DIR "/text");
        folder = fs::path(::testing::TempDir()) /
                 ("pelkira-screen-look-" + std::to_string(GetParam().w) + "x" +
                  std::to_string(GetParam().h) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                  std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        SaveManager::SetDataFolder(folder.string());
    }
    void TearDown() override {
        SaveManager::SetDataFolder("");
        fs::remove_all(folder);
    }
    GameSceneContext Context(Scene& scene) const {
        return {scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR, folder.string()};
    }
    fs::path folder;
};

struct Rect {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(Vec2 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    bool Empty() const { return x1 < x0; }
    bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Every live text as the main camera draws it: its glyph quads must lie on whole pixels of the
// picture; a text that shows in the picture must show whole; and no two texts may cover each
// other (a shadow, the same words under a text, excepted). Texts being scaled by an effect are
// left out, as they are meant to leave the grid while they bop.
void ExpectTextsReadable(Scene& scene, const std::string& screen) {
    SCOPED_TRACE(screen);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const IntSize ref = cam->referenceResolution();
    struct Drawn {
        const TextRenderer* text;
        Rect box;
    };
    std::vector<Drawn> drawn;
    for (TextRenderer* t : scene.FindObjectsOfType<TextRenderer>()) {
        const Vec3 scale = t->transform().lossyScale();
        if (std::fabs(scale.x - 1.f) > 1e-4f || std::fabs(scale.y - 1.f) > 1e-4f) continue;
        if (t->color.a <= 0.f) continue;
        // Light words lie over the pale sky somewhere on these screens: they need the rim.
        const BitmapFont* font = t->font ? t->font : TextRenderer::defaultFont();
        const float light = 0.3f * t->color.r + 0.59f * t->color.g + 0.11f * t->color.b;
        if (light > 0.5f && font) {
            EXPECT_NE(font->name.find("outlined"), std::string::npos)
                << t->gameObject()->name() << " \"" << t->text << "\" is light without a rim";
        }
        DrawList list;
        DrawContext ctx{*cam, list};
        t->Draw(ctx);
        Rect box;
        for (std::size_t q = 0; q + 3 < list.vertices.size(); q += 4) {
            bool seen = false;
            for (int k = 0; k < 4; ++k) seen = seen || list.vertices[q + k].color.a > 0.f;
            if (!seen) continue;
            for (int k = 0; k < 4; ++k) {
                const Vec2 p = list.vertices[q + k].position;
                EXPECT_EQ(p.x, std::round(p.x)) << '"' << t->text << "\" off the pixel grid";
                EXPECT_EQ(p.y, std::round(p.y)) << '"' << t->text << "\" off the pixel grid";
                box.Add(p);
            }
        }
        if (box.Empty()) continue;
        const bool inPicture = box.x1 > 0.f && box.x0 < ref.x && box.y1 > 0.f && box.y0 < ref.y;
        if (!inPicture) continue;  // scrolled away (the map's far zones)
        EXPECT_TRUE(box.x0 >= 0.f && box.y0 >= 0.f && box.x1 <= ref.x && box.y1 <= ref.y)
            << '"' << t->text << "\" is cut by the picture's edge: " << box.x0 << "," << box.y0
            << " - " << box.x1 << "," << box.y1;
        drawn.push_back({t, box});
    }
    EXPECT_FALSE(drawn.empty());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            if (drawn[i].text->text == drawn[j].text->text) continue;  // a shadow
            EXPECT_FALSE(drawn[i].box.Overlaps(drawn[j].box))
                << '"' << drawn[i].text->text << "\" and \"" << drawn[j].text->text
                << "\" cover each other";
        }
}

TEST_P(ScreenLook, RestViewFramesTheAvatarWithTheGroundTheFirstSoilAndTheTree) {
    const Size size = GetParam();
    Scene scene;
    platform::HeadlessSession play(scene, size.w, size.h);
    play.drawEveryFrame = false;
    ASSERT_NE(BuildGameScene(Context(scene)), nullptr);
    play.Frames(3);
    auto* player = GM::Find<PlayerManager>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->avatar, nullptr);
    Camera* cam = Camera::main();
    const IntSize ref = cam->referenceResolution();
    ASSERT_EQ(ref.x > ref.y, size.w > size.h);

    // The avatar's feet stand on the ground line.
    const Vec2 feet = cam->WorldToTargetPoint(player->avatar->transform().position());
    EXPECT_NEAR(feet.x, ref.x / 2.f, 1.f) << "the avatar stands off the middle";
    // Soil under the ground: at least a fifth of the picture.
    EXPECT_GE(ref.y - feet.y, ref.y / 5.f) << "the first soil is cut off";
    // Room above the ground for the tallest tree a run can grow.
    int tallest = 0;
    for (const TreeData& tree : GM::Library()->trees)
        for (const TreeLvl& lvl : tree.levels)
            for (const Sprite* s : lvl.idleAnim.frames)
                if (s) tallest = std::max(tallest, s->height);
    ASSERT_GT(tallest, 0);
    EXPECT_GE(feet.y, static_cast<float>(tallest)) << "the grown tree would leave the picture";
}

TEST_P(ScreenLook, EveryScreensTextIsWholeOnThePixelGridAndClearOfTheOthers) {
    const Size size = GetParam();
    {
        // The world map of a new game.
        Scene scene;
        platform::HeadlessSession play(scene, size.w, size.h);
        play.drawEveryFrame = false;
        ASSERT_NE(BuildGame(Context(scene)), nullptr);
        ASSERT_TRUE(play.Await("LevelSelectButton", 10.f));
        play.Frames(30);
        ExpectTextsReadable(scene, "world map");
    }
    struct Moment {
        const char* screen;
        int frames;
    };
    const Moment moments[] = {{"levelstart", 240}, {"hud", 30},       {"levelend", 120},
                              {"levelend", 200},   {"levelend", 320}, {"payout", 0}};
    for (const Moment& m : moments) {
        Scene scene;
        platform::HeadlessSession play(scene, size.w, size.h);
        play.drawEveryFrame = false;
        ASSERT_NE(BuildGameScene(Context(scene)), nullptr);
        play.Frames(2);
        PlayerManager* player = StageMadeUpRun(scene);
        ASSERT_NE(player, nullptr);
        const std::string which = m.screen;
        ASSERT_TRUE(ShowRunScreen(scene, *player, which));
        if (which == "payout") {
            ASSERT_TRUE(play.Await("ObjectiveNextButton", 30.f));
            play.Frames(60);  // the last line has settled
        }
        play.Frames(m.frames);
        ExpectTextsReadable(scene, which + " after " + std::to_string(m.frames) + " frames");
    }
}

// When the root dies the camera leaves the tip for the tree above: it rises smoothly from where
// the run left it, in landscape too, where the rest views are shown from lower down.
TEST_P(ScreenLook, TheCameraRisesFromTheRunWithoutAJump) {
    const Size size = GetParam();
    Scene scene;
    platform::HeadlessSession play(scene, size.w, size.h);
    play.drawEveryFrame = false;
    ASSERT_NE(BuildGameScene(Context(scene)), nullptr);
    play.Frames(2);
    PlayerManager* player = StageMadeUpRun(scene);
    ASSERT_NE(player, nullptr);
    player->currentRoot->tipPosition = {0.f, -3.f, 0.f};
    player->SetControl(PlayerControlState::ROOT);
    play.Frames(180);  // the view has caught up with the tip
    Transform& rig = GM::Cam()->transform();
    EXPECT_LT(rig.position().y, -2.f);
    player->StopGrowth();
    float last = rig.position().y, biggest = 0.f;
    for (int i = 0; i < 150; ++i) {
        play.Frames(1);
        biggest = std::max(biggest, std::fabs(rig.position().y - last));
        last = rig.position().y;
    }
    EXPECT_GT(last, 0.f) << "the camera did not rise to the tree";
    EXPECT_LT(biggest, 0.2f) << "the camera jumped by " << biggest * 100.f << " pixels in a frame";
}

// A new game's first level: the hand points at the plant button, then, the seed thrown, shows
// the steering slide under the hint; hand and words stay whole in the picture.
TEST_P(ScreenLook, TheTutorialHandAndHintStayInThePicture) {
    const Size size = GetParam();
    Scene scene;
    platform::HeadlessSession play(scene, size.w, size.h);
    play.drawEveryFrame = false;
    ASSERT_NE(BuildGame(Context(scene)), nullptr);
    ASSERT_TRUE(play.Await("LevelSelectButton", 10.f));
    ASSERT_TRUE(play.Tap("LevelSelectButton"));
    ASSERT_TRUE(play.Await("PlantButton", 30.f));
    auto* player = GM::Find<PlayerManager>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->inTutorial);
    ASSERT_NE(player->tutorialHand, nullptr);
    auto handInPicture = [&](const std::string& when) {
        SCOPED_TRACE(when);
        GameObject* hand = player->tutorialHand->gameObject();
        ASSERT_TRUE(hand->activeInHierarchy());
        auto* look = hand->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(look && look->sprite);
        Vec2 lo, hi;
        look->LocalBounds(lo, hi);
        Camera* cam = Camera::main();
        const IntSize ref = cam->referenceResolution();
        for (Vec2 corner : {lo, hi}) {
            const Vec2 p = cam->WorldToTargetPoint(
                hand->transform().TransformPoint({corner.x, corner.y, 0.f}));
            EXPECT_TRUE(p.x >= 0.f && p.x <= ref.x && p.y >= 0.f && p.y <= ref.y)
                << "the hand leaves the picture at " << p.x << "," << p.y;
        }
    };
    play.Frames(300);  // the hand comes three seconds after the panel
    handInPicture("pointing at the plant button");
    ASSERT_TRUE(play.Tap("PlantButton"));
    play.Frames(200);  // the seed has landed; nobody holds yet
    handInPicture("showing the slide");
    ASSERT_FALSE(player->tutorialHand->tutorialText->text.empty());
    ExpectTextsReadable(scene, "the steering hint");
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScreenLook,
                         ::testing::Values(Size{540, 960}, Size{960, 540}), Name);

}  // namespace
}  // namespace pk

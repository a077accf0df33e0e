// The run's payout screen in the game scene, played headless at a portrait phone's size and in
// landscape: every bonus line and the OK button stand inside the picture without overlapping,
// and the OK button, pressed through the real dispatcher, pays the run into the money.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/root/RootController.hpp"
#include "game/run/ObjectiveBonusUI.hpp"
#include "game/run/ObjectiveUI.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scene/GameScene.hpp"
#include "platform/sdl/HeadlessSession.hpp"

namespace pk {
namespace {

// An axis-aligned rectangle in world units, with (x0, y0) as the minimum corner and (x1, y1) as
// the maximum; both tests rely on that order. The 1e-4 tolerance absorbs float rounding in the
// lenient direction each time: Inside accepts a tiny overhang, Overlaps ignores a tiny intrusion.
struct Box {
    float x0, y0, x1, y1;
    bool Inside(const Box& o) const {
        return x0 >= o.x0 - 1e-4f && y0 >= o.y0 - 1e-4f && x1 <= o.x1 + 1e-4f && y1 <= o.y1 + 1e-4f;
    }
    // Boxes that merely share an edge do not count as overlapping: with x ranges 0..1 and 1..2,
    // the second comparison asks 1 < 1 - 0.0001 and fails.
    bool Overlaps(const Box& o) const {
        return x0 < o.x1 - 1e-4f && o.x0 < x1 - 1e-4f && y0 < o.y1 - 1e-4f && o.y0 < y1 - 1e-4f;
    }
};

// Transforms two opposite corners of the sprite's local bounds and sorts the results, so a
// mirrored sprite with negative scale still yields an ordered box. Two corners suffice only while
// the sprite is not tilted.
Box WorldBox(const SpriteRenderer& r) {
    Vec2 lo, hi;
    r.LocalBounds(lo, hi);
    const Vec3 a = r.transform().TransformPoint({lo.x, lo.y, 0.f});
    const Vec3 b = r.transform().TransformPoint({hi.x, hi.y, 0.f});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The parameter is the window's width and height in pixels.
struct RunScreensScenario : ::testing::TestWithParam<std::pair<int, int>> {
    void SetUp() override {
        Time::Reset();
        Random::InitState(7);
        ASSERT_TRUE(Assets::Load(PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR));
        // Width and process id keep the two orientations, and test processes running side by side,
        // out of each other's saves.
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("pelkira_payout_scene_" + std::to_string(GetParam().first) + "_" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SaveManager::SetDataFolder(folder.string());
    }
    void TearDown() override {
        SaveManager::SetDataFolder("");
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_P(RunScreensScenario, PayoutFitsTheScreenAndOkPaysTheRun) {
    const auto [width, height] = GetParam();
    Scene scene;
    platform::HeadlessSession play(scene, width, height);
    play.drawEveryFrame = false;
    GameSceneContext ctx{scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR, folder.string()};
    ASSERT_NE(BuildGameScene(ctx), nullptr);
    play.Frames(2);

    // A spent main root worth 4321 and every money skill: the screen's longest list.
    auto* player = GM::Find<PlayerManager>();
    ASSERT_NE(player, nullptr);
    player->currentTree = &GM::Library()->trees.front();
    auto* root =
        scene.CreateObject("MainRoot", player->gameObject())->AddComponent<RootController>();
    root->length = 80.f;
    player->currentRoot = root;
    player->coins = 321;
    // The starting balance that the checks after the OK press measure against.
    player->money = 250;
    for (const char* s : {"prospection", "honey", "starMoney", "drillMoney", "fossileMoney",
                          "fungusMoney", "wormMoney"})
        player->AddUpgrade(s);
    auto* payout = GM::Find<ObjectiveUI>();
    ASSERT_NE(payout, nullptr);
    payout->gameObject()->SetActive(true);
    payout->Init({});

    ASSERT_TRUE(play.Await("ObjectiveNextButton", 30.f));
    play.Frames(60);  // the last line's reward has settled
    // Pins the number of lines, so the layout loop below cannot pass merely because some are
    // absent.
    ASSERT_EQ(payout->objectiveBonusUIs.size(), 8u);

    const Vec3 cam = Camera::main()->transform().position();
    const Vec2Int res = GM::Cam()->referenceResolution();
    // Dividing by 200 gives half the extent at 100 pixels per unit: a reference width of 1080
    // reaches 5.4 units to either side of the camera.
    const Box view{cam.x - res.x / 200.f, cam.y - res.y / 200.f, cam.x + res.x / 200.f,
                   cam.y + res.y / 200.f};
    std::vector<Box> boxes;
    for (auto& line : payout->objectiveBonusUIs) boxes.push_back(WorldBox(*line->bkg));
    boxes.push_back(WorldBox(*payout->okButton->GetComponent<SpriteRenderer>()));
    boxes.push_back(WorldBox(*payout->titleBkg));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(boxes[i].Inside(view)) << "box " << i << " leaves the screen";
        // Starting at i + 1 compares each pair once and never a box with itself; the ten boxes
        // make 45 pairs.
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << "boxes " << i << " and " << j;
    }

    std::int32_t total = 0;
    for (auto& line : payout->objectiveBonusUIs) total += line->rewardAmount;
    // A zero total would let the final money check pass with nothing paid.
    EXPECT_GT(total, 0);
    EXPECT_EQ(player->money, 250);
    ASSERT_TRUE(play.Tap("ObjectiveNextButton"));
    // Stops at the first frame that changes the money, so the whole total has to arrive in one
    // step. The 600-frame cap turns a missing payment into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 600 && player->money == 250; ++i) play.Frames(1);
    EXPECT_EQ(player->money, 250 + total);
    // No frame runs between the payment and this read, so the save must be on disk by the end of
    // the paying frame.
    auto saved = SaveManager::ReadFromBinaryFile(GM::Save()->savefilePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->money, 250 + total);
}

INSTANTIATE_TEST_SUITE_P(Orientations, RunScreensScenario,
                         ::testing::Values(std::pair{540, 960}, std::pair{960, 540}));

}  // namespace
}  // namespace pk

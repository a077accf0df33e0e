/*
 * Checks the payout after a run: which lines the money skills add and what each pays, and the
 * screen that counts them into the player's money. BonusLines is checked as a plain function over
 * a table of skills. For the screen, the fixture adds a camera and an event dispatcher, so that a
 * tap finds the OK button by its collider, and a SaveManager linked to the player, the level and a
 * small map. The screen test goes from the lines through the tap to the new money, the next level
 * and the written file, then loads that file back.
 */
#include <unistd.h>

#include <filesystem>

#include "RunScreensFixture.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Transform.hpp"
#include "game/run/LevelSaveConnection.hpp"
#include "game/run/ObjectiveBonusUI.hpp"
#include "game/run/ObjectiveUI.hpp"
#include "game/save/SaveManager.hpp"

namespace pk {
namespace {

TEST(PayoutLines, EachMoneySkillAddsItsLine) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> skills;
        float score;
        std::int32_t completion;
        std::vector<BonusLine> lines;
    };
    // Amounts count full units only, times the skill level. For honey 2, 12345 holds one full
    // 10000 and pays 2; for pruning 2, completion 3 pays 6.
    const std::vector<Case> cases = {
        {"score 999 pays nothing", {}, 999.f, 1, {{"SCORE", "1$ per 1000", 0}}},
        {"score 12 345 pays 12", {}, 12345.f, 1, {{"SCORE", "1$ per 1000", 12}}},
        {"honey 2",
         {{"honey", 2}},
         12345.f,
         1,
         {{"SCORE", "1$ per 1000", 12}, {"HONEY", "2$ per 10000", 2}}},
        {"truffles 3 at x3.5",
         {{"fungusMoney", 3}},
         0.f,
         1,
         {{"SCORE", "1$ per 1000", 0}, {"TRUFFLES", "x3.5 combo\n(3$ per 2x)", 3}}},
        {"worms 19",
         {{"wormMoney", 4}},
         0.f,
         1,
         {{"SCORE", "1$ per 1000", 0}, {"WORM SPAGHETTI", "19 worms\n(4$ per 10 worms)", 4}}},
        {"pruning 2 on tree level 3",
         {{"starMoney", 2}},
         0.f,
         3,
         {{"SCORE", "1$ per 1000", 0}, {"PRUNING", "2$ per star", 6}}},
        {"every line in order",
         {{"wormMoney", 1},
          {"fungusMoney", 1},
          {"fossileMoney", 5},
          {"drillMoney", 1},
          {"starMoney", 1},
          {"honey", 1},
          {"prospection", 1}},
         25000.f,
         4,
         {{"SCORE", "1$ per 1000", 25},
          {"MAX DEPTH", "14 m\n(1$ per m)", 14},
          {"HONEY", "1$ per 10000", 2},
          {"PRUNING", "1$ per star", 4},
          {"MONEY DRILL", "6 m\n(1$ per m)", 6},
          {"FOSSILE RESEARCH", "2 fossiles\n(5$ per fossile)", 10},
          {"TRUFFLES", "x3.5 combo\n(1$ per 2x)", 1},
          {"WORM SPAGHETTI", "19 worms\n(1$ per 10 worms)", 1}}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh player, so no skill carries over. The run counters are the same
        // throughout, and a line beyond the score appears only with its skill: the first case has
        // 19 worms and no worm line.
        PlayerManager p;
        // One full 2x fits in x3.5, so truffles at level 3 pay 3, with nothing for the remainder.
        p.comboMultiplier = 3.5f;
        // 19 worms make one full ten, which pays 4 at skill level 4.
        p.wormsCollected = 19;
        p.fossilesCollected = 2;
        // Depth and drilled metres lose their fraction: 14.9 pays 14, and 6.7 below pays 6.
        p.currentMaxDepth = -14.9f;
        p.drillMoneyCounter = 6.7f;
        for (auto [id, lvl] : c.skills) p.upgrades.Set(id, lvl);
        // The comparison covers the order too. In the last case wormMoney is set first, yet its
        // line comes last, so the order does not follow the skill list.
        EXPECT_EQ(ObjectiveUI::BonusLines(p, c.score, c.completion), c.lines) << c.name;
    }
    // The combo at its starting value pays no truffles.
    PlayerManager p;
    p.upgrades.Set("fungusMoney", 3);
    // A held skill that earns nothing still has its line, with an amount of 0.
    EXPECT_EQ(ObjectiveUI::BonusLines(p, 0.f, 1).back(),
              (BonusLine{"TRUFFLES", "x1 combo\n(3$ per 2x)", 0}));
}

// The payout screen as the game builds it, with a bonus line template, an OK button the pointer
// can press and a save folder of its own.
class PayoutTest : public test::RunScreensFixture {
  protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run at the same time out of
        // each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("pelkira_payout_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left, so that HasSaveFile
        // starts out false.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Set before the SaveManager component is created, so that the setup never works on
        // another folder.
        SaveManager::SetDataFolder(folder.string());
        dispatcher = std::make_unique<EventDispatcher>(scene);
        RunScreensFixture::SetUp();
        save = scene.CreateObject("Save")->AddComponent<SaveManager>();
        gm->save = save;
        save->Connect(static_cast<PlayerSaveLink*>(player));
        save->Connect(static_cast<ZoneSaveLink*>(&map));
        scene.CreateObject("LevelLink")->AddComponent<LevelSaveConnection>();

        GameObject* camObj = scene.CreateObject("Camera");
        camObj->transform().localPosition = {0.f, 0.f, -10.f};
        auto* cam = camObj->AddComponent<Camera>();
        cam->isMain = true;

        GameObject* screen = scene.CreateObject("ObjectiveUI");
        payout = screen->AddComponent<ObjectiveUI>();
        payout->totalScore = AddText(screen, "TotalScore");
        payout->moneyCounter = AddText(screen, "Money");
        // The screen is given only the address, so the template is a member of the fixture and
        // lives as long as the screen's tests need it.
        payout->objectiveBonusUITemplate = &lineTemplate;
        GameObject* ok = scene.CreateObject("ObjectiveNextButton", screen);
        // A box 0.6 wide and 0.2 high around the object's origin, the point that TapMiddle aims
        // at.
        ok->AddComponent<PolygonCollider>(
            std::vector<Vec2>{{-0.3f, -0.1f}, {-0.3f, 0.1f}, {0.3f, 0.1f}, {0.3f, -0.1f}});
        ok->AddComponent<SpriteRenderer>();
        ok->AddComponent<ObjectiveNextButton>();
        ok->SetActive(false);
        payout->okButton = ok;
        gm->Provide<ObjectiveUI>(payout);
        Species({100, 200, 300});
        Frames(1);
    }
    void TearDown() override {
        SaveManager::SetDataFolder("");
        std::filesystem::remove_all(folder);
    }
    // A press and release on the middle of the screen, where the OK button stands.
    void TapMiddle() {
        // Projecting the world origin through the camera gives the right pixel whatever the screen
        // size is.
        const Vec2 at = Camera::main()->WorldToScreenPoint({0.f, 0.f, 0.f});
        dispatcher->Deliver({PointerAction::Down, at, false});
        dispatcher->Deliver({PointerAction::Up, at, false});
        // The release is followed by one frame, in which the waiting screen can take the signal.
        scene.Step(kDt);
    }

    // Fills the object made from the template: the line component on the object itself and its two
    // texts on child objects.
    static void BuildLine(GameObject& o) {
        auto* line = o.AddComponent<ObjectiveBonusUI>();
        line->title = o.scene().CreateObject("Title", &o)->AddComponent<TextRenderer>();
        line->reward = o.scene().CreateObject("Reward", &o)->AddComponent<TextRenderer>();
    }
    const Template lineTemplate{"line", BuildLine};
    // The world map as the save sees it: three slots, none grown.
    struct Map : ZoneSaveLink {
        ZoneData zone{std::vector<LevelData>(3)};
        const ZoneData* data() const override { return &zone; }
        void SetData(ZoneData d) override { zone = std::move(d); }
        void Display(bool) override {}
    } map;
    std::filesystem::path folder;
    std::unique_ptr<EventDispatcher> dispatcher;
    SaveManager* save = nullptr;
    ObjectiveUI* payout = nullptr;
};

TEST_F(PayoutTest, OkCountsTheLinesIntoMoneyAdvancesTheLevelAndSaves) {
    // 12345 pays 12 for the score and 2 for honey at level 2, so the money must go from 100 to
    // 114.
    SetScore(12345);
    player->money = 100;
    player->upgrades.Set("honey", 2);
    level->currentLevel = 1;
    payout->Init({});

    // The lines appear, then the screen waits: a tap before the button shows reaches nothing.
    TapMiddle();
    EXPECT_FALSE(payout->okButtonSignal);
    ASSERT_TRUE(RunUntil([&] { return payout->okButton->activeSelf(); }, 20.f));
    ASSERT_EQ(payout->objectiveBonusUIs.size(), 2u);
    EXPECT_EQ(payout->objectiveBonusUIs[0]->rewardAmount, 12);
    EXPECT_EQ(payout->objectiveBonusUIs[1]->rewardAmount, 2);
    EXPECT_EQ(payout->totalScore->text, "12345");
    // Without a tap nothing may be paid or saved, however long the screen stands.
    Frames(90);  // waiting stays waiting
    EXPECT_EQ(player->money, 100);
    EXPECT_TRUE(payout->okButton->activeSelf());
    EXPECT_FALSE(save->HasSaveFile());

    TapMiddle();
    EXPECT_FALSE(payout->okButton->activeSelf());  // the signal was taken
    // Stops at the first change of the money, so the checks below also show that the sum arrives
    // in one piece and that the level and the file are done by then.
    ASSERT_TRUE(RunUntil([&] { return player->money != 100; }, 10.f));
    EXPECT_EQ(player->money, 114);
    EXPECT_EQ(level->currentLevel, 2);
    auto written = SaveManager::ReadFromBinaryFile(save->savefilePath());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->money, 114);
    EXPECT_EQ(written->currentLevel, 2);
    // The game started again reads the money and the level back.
    player->money = 0;
    // Both values are wiped first, so that 114 and 2 can only come from the file.
    level->currentLevel = 0;
    ASSERT_TRUE(save->Load());
    EXPECT_EQ(player->money, 114);
    EXPECT_EQ(level->currentLevel, 2);
    // Every line has counted away and gone.
    Frames(60);
    for (auto& line : payout->objectiveBonusUIs) EXPECT_FALSE(line);
}

}  // namespace
}  // namespace pk

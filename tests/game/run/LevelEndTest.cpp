/*
 * Checks the end of a level: what a finished run writes to the player's record and the level slot,
 * and how growth steps, stars and praise play out. The fixture wires a LevelEnd panel, the
 * ObjectiveUI that takes over from it, and a tree. Full runs set the score and the old record
 * first, call Init with the tree and then step frames until the panel turns inactive, which marks
 * the end. The remaining tests call RecordRun, SplitAlternatives, GetSuccessText or TreeAnimation
 * directly.
 */
#include <set>

#include "RunScreensFixture.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/QuorMath.hpp"
#include "game/run/LevelEnd.hpp"
#include "game/run/ObjectiveUI.hpp"
#include "game/run/Tree.hpp"
#include "game/ui/SpriteAnimator.hpp"

namespace pk {
namespace {

class LevelEndTest : public test::RunScreensFixture {
  protected:
    void SetUp() override {
        RunScreensFixture::SetUp();
        GameObject* panel = scene.CreateObject("LevelEnd");
        end = panel->AddComponent<LevelEnd>();
        end->totalScoreText = AddText(panel, "TotalScore");
        for (int i = 0; i < 6; ++i)
            end->stars.push_back(scene.CreateObject("Star", panel)->AddComponent<SpriteRenderer>());
        end->successText = AddText(panel, "Praise");
        end->successShadow = AddText(panel, "Shadow");
        end->seedStarBkg = scene.CreateObject("SeedStars", panel);
        end->starTarget = scene.CreateObject("StarTarget", panel);
        end->starTarget->transform().localPosition = {1.f, 0.5f, 0.f};
        end->seedStarFiller =
            scene.CreateObject("Filler", end->seedStarBkg.get())->AddComponent<SpriteRenderer>();
        // Indexed by the slot's completion, which starts at 1 for a finished run; entry 0 only
        // fills the unused place. Completion 4 gives "GREAT".
        end->successTexts = {"", "SPROUT", "NICE", "GREAT", "SUPERB", "AMAZING", "PERFECT"};
        panel->SetActive(false);

        GameObject* payoutObj = scene.CreateObject("ObjectiveUI");
        payout = payoutObj->AddComponent<ObjectiveUI>();
        payoutObj->SetActive(false);
        gm->Provide<ObjectiveUI>(payout);

        GameObject* t = scene.CreateObject("Tree");
        t->AddComponent<SpriteRenderer>();
        grown = t->AddComponent<Tree>();
        grown->rend = t->AddComponent<SpriteAnimator>();
        Frames(1);
    }
    // Threshold entries whose first frame tells which entry is playing.
    void FramedSpecies(std::vector<std::int32_t> thresholds) {
        // Has to come first, since the loop below writes into the tree.levels entries that match
        // these thresholds.
        Species(thresholds);
        // Sized in full before the loop takes addresses. Growing the vector afterwards could move
        // the sprites and leave the frames pointing at freed memory.
        looks.resize(thresholds.size());
        for (std::size_t i = 0; i < thresholds.size(); ++i) {
            looks[i].name = "look" + std::to_string(i);
            tree.levels[i].idleAnim.frames = {&looks[i]};
        }
    }
    // The panel is inactive before Init too, because SetUp hides it, so this means something only
    // once Init has run.
    bool Ended() { return !end->gameObject()->activeSelf(); }

    LevelEnd* end = nullptr;
    ObjectiveUI* payout = nullptr;
    Tree* grown = nullptr;
    std::vector<Sprite> looks;
};

TEST_F(LevelEndTest, StarsStepsAndRecordsFollowTheTreeLevel) {
    struct Case {
        std::vector<std::int32_t> thresholds;
        std::int32_t score;
        std::int32_t level;      // the slot's completion
        std::int32_t treeLevel;  // what the last growth step shows (clamped)
    };
    // Completion is one more than the number of thresholds reached: 320 reaches 100, 200 and 300,
    // so completion is 4, three stars are earned and the tree ends at level 3.
    for (const Case& c :
         {Case{{100, 200, 300, 400, 500}, 50, 1, 0}, Case{{100, 200, 300, 400, 500}, 100, 2, 1},
          Case{{100, 200, 300, 400, 500}, 320, 4, 3},
          // past every threshold: six, and the look stops one short of the top
          Case{{100, 200, 300, 400, 500}, 9000, 6, 4}}) {
        FramedSpecies(c.thresholds);
        SetScore(c.score);
        // The cases share one fixture, so the record, slot and tree level are put back each time;
        // otherwise stars and totals from one case would add to the next.
        player->stars = 10;
        player->seedStarCount = 3;
        player->allTimeScore = 1000.f;
        player->allTimeMaxScore = 200.f;
        slots->slots[1] = LevelData{};
        level->currentLevel = 1;
        grown->level = 0;
        end->Init(grown);
        std::string praise, shadow;
        ASSERT_TRUE(RunUntil(
            [&] {
                // The praise is erased again before the panel closes, so its text is caught in the
                // first frame it is visible. Reading it after the end would be too late.
                if (praise.empty() && end->successText->gameObject()->activeSelf()) {
                    praise = end->successText->text;
                    shadow = end->successShadow->text;
                }
                return Ended();
            },
            30.f))
            << c.score;

        const std::int32_t earned = c.level - 1;
        EXPECT_EQ(slots->slots[1].Completion, c.level) << c.score;
        EXPECT_EQ(slots->slots[1].treeId, "oak");
        EXPECT_EQ(player->stars, 10 + earned) << c.score;
        EXPECT_EQ(player->seedStarCount, 3 + earned) << c.score;
        EXPECT_EQ(grown->level, c.treeLevel) << c.score;
        EXPECT_FLOAT_EQ(player->allTimeScore, 1000.f + static_cast<float>(c.score));
        // The best score only rises: 50 and 100 leave the old 200 standing, 320 replaces it.
        EXPECT_FLOAT_EQ(player->allTimeMaxScore, std::max(200.f, static_cast<float>(c.score)));
        EXPECT_EQ(end->totalScoreText->text, std::to_string(c.score));
        EXPECT_EQ(praise, end->successTexts[static_cast<std::size_t>(c.level)]);
        EXPECT_EQ(shadow, praise);
        // The counter's filler has grown with the count, not capped at five.
        if (earned > 0) {
            // With a score of 320 the count goes from 3 to 6, so the height is 6 / 5 * 0.38 =
            // 0.456 before rounding to a pixel, more than the 0.38 of a full five.
            EXPECT_FLOAT_EQ(end->seedStarFiller->size.y,
                            QuorMath::RoundToPixel(static_cast<float>(3 + earned) / 5.f * 0.38f));
        }
        for (SpriteRenderer* star : end->stars) EXPECT_FALSE(star->gameObject()->activeSelf());
        // The payout has taken over.
        EXPECT_TRUE(payout->gameObject()->activeSelf());
        // Hidden again so that the next case's check cannot pass on a payout left open by this
        // one.
        payout->gameObject()->SetActive(false);
    }
}

TEST_F(LevelEndTest, ScoreBelowTheFirstThresholdSkipsStarsAndSteps) {
    FramedSpecies({100, 200, 300});
    SetScore(99);
    end->Init(grown);
    // Tree pop (a third of a second), the 1 s wait, the praise erasing and the counter's 0.1 s
    // shrink, the 1 s camera rise: no growth step and no star flight in between.
    const double start = Time::time();
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10.f));
    // The fixed parts named above add up to about 2.43 s; the rest of the 2.8 s is room for
    // erasing the praise.
    EXPECT_LT(Time::time() - start, 2.8);
    EXPECT_EQ(player->stars, 0);
    EXPECT_EQ(grown->level, 0);
    EXPECT_EQ(slots->slots[0].Completion, 1);
}

TEST_F(LevelEndTest, DeepestPointKeepsTheDeeper) {
    struct Case {
        float before, run, after;
    };
    // Depths are negative, so the deeper one is the smaller number: -12 replaces -8, but -3 does
    // not.
    for (Case c : {Case{-8.f, -12.f, -12.f}, Case{-8.f, -3.f, -8.f}, Case{0.f, 0.f, 0.f}}) {
        player->allTimeMaxDepth = c.before;
        player->currentMaxDepth = c.run;
        LevelEnd::RecordRun(*player, nullptr, 2, 10.f, "oak");
        EXPECT_FLOAT_EQ(player->allTimeMaxDepth, c.after) << c.before << " " << c.run;
    }
}

TEST_F(LevelEndTest, PraiseAlternativesKeepTheirSpaces) {
    end->successTexts = {"", "FINE,GOOD, WELL DONE"};
    // Only the comma separates. The space after the second comma stays part of " WELL DONE".
    EXPECT_EQ(LevelEnd::SplitAlternatives("FINE,GOOD, WELL DONE"),
              (std::vector<std::string>{"FINE", "GOOD", " WELL DONE"}));
    // A fixed seed makes the draws repeatable, and 200 draws over three alternatives are enough
    // for each to turn up.
    Random::InitState(7);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(end->GetSuccessText(1));
    EXPECT_EQ(seen, (std::set<std::string>{"FINE", "GOOD", " WELL DONE"}));
    EXPECT_EQ(end->GetSuccessText(5), "");  // past the list: nothing, not a crash
}

TEST_F(LevelEndTest, GrowthStepClampsToTheSecondToLastEntryAndWidensTheTrunk) {
    FramedSpecies({100, 200, 300});
    auto* line = root->gameObject()->AddComponent<LineRenderer>();
    root->lineR = line;
    // Init is bypassed here, so the test itself activates the panel and hands it the tree before
    // starting the routine.
    end->gameObject()->SetActive(true);
    end->currentTree = grown;
    end->StartRoutine(end->TreeAnimation(5));  // clamped to 2
    Frames(2);
    EXPECT_EQ(grown->level, 2);
    ASSERT_TRUE(grown->gameObject()->GetComponent<SpriteRenderer>()->sprite);
    // Level n shows entry n - 1: the requested 5 is clamped to 2, and level 2 shows "look1",
    // leaving "look2" unused.
    EXPECT_EQ(grown->gameObject()->GetComponent<SpriteRenderer>()->sprite->name, "look1");
    // Without a trunk curve the width runs straight from 0.2 toward 0.24 over the step.
    EXPECT_GT(line->widthMultiplier, 0.2f);
    EXPECT_LT(line->widthMultiplier, 0.24f);
}

}  // namespace
}  // namespace pk

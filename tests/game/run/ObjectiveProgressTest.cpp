/*
 * Checks how an objective is measured against the player's record: its current value by type, the
 * completed fraction, and the sentence that describes it. Two types, PrestineTrees and
 * TreePlanted, are counted from the level slots rather than from a player counter, so the fixture
 * can replace the slots by a list of completions.
 */
#include "RunScreensFixture.hpp"
#include "game/core/ContentObjective.hpp"

namespace pk {
namespace {

class ObjectiveProgress : public test::RunScreensFixture {
  protected:
    void Slots(std::vector<std::int32_t> completions) {
        slots->slots.clear();
        for (std::int32_t c : completions) {
            LevelData d;
            d.Completion = c;
            slots->slots.push_back(d);
        }
    }
};

TEST_F(ObjectiveProgress, EachKindReadsItsCounter) {
    player->allTimeMaxScore = 4200;
    player->allTimeMaxDepth = -12.3f;
    player->mineralCollected = 7;
    player->waterCollected = 8;
    player->fungusCollected = 9;
    player->wormsCollected = 10;
    player->fossilesCollected = 11;
    player->stars = 12;
    player->allTimeScore = 90000;
    // TreePlanted counts the slots above 0, here four (2, 6, 6 and 1); PrestineTrees counts those
    // at 6, here two.
    Slots({0, 2, 6, 6, 1, 0});
    struct Case {
        LevelObjectiveType type;
        float value;
    };
    using T = LevelObjectiveType;
    // The depth of -12.3 is reported as a positive 1230 centimetres, the unit its target uses. A
    // type outside the enum gives 0.
    for (Case c : {Case{T::MaxScore, 4200}, Case{T::MaxDepth, 1230}, Case{T::CollectMineral, 7},
                   Case{T::CollectWater, 8}, Case{T::CollectFungus, 9}, Case{T::CollectWorms, 10},
                   Case{T::PrestineTrees, 2}, Case{T::CollectFossil, 11}, Case{T::TreePlanted, 4},
                   Case{T::Stars, 12}, Case{T::ScoreTotal, 90000}, Case{static_cast<T>(42), 0}}) {
        // The target must not be 0, because a zero target makes the current value 0 whatever the
        // counters hold.
        LevelObjective o{c.type, 1500};
        EXPECT_FLOAT_EQ(player->GetObjectiveCurrentValue(&o), c.value) << static_cast<int>(c.type);
    }
}

TEST_F(ObjectiveProgress, CompletionIsCappedAndZeroWithoutTarget) {
    player->allTimeMaxDepth = -12.3f;
    LevelObjective depth{LevelObjectiveType::MaxDepth, 1500};
    // 1230 of 1500 centimetres is 0.82.
    EXPECT_FLOAT_EQ(player->GetObjectiveCompletion(&depth), 0.82f);

    player->stars = 999;
    LevelObjective stars{LevelObjectiveType::Stars, 1000};
    EXPECT_LT(player->GetObjectiveCompletion(&stars), 1.f);  // 0.999: no upgrade yet
    player->stars = 5000;
    EXPECT_EQ(player->GetObjectiveCompletion(&stars), 1.f);
    // Only the fraction is capped: 5000 of 1000 stars completes at 1, while the current value
    // still says 5000.
    EXPECT_EQ(player->GetObjectiveCurrentValue(&stars), 5000.f);

    // A target of 0 is no objective, whatever the counters hold; so is none at all.
    LevelObjective none{LevelObjectiveType::Stars, 0};
    EXPECT_EQ(player->GetObjectiveCurrentValue(&none), 0.f);
    EXPECT_EQ(player->GetObjectiveCompletion(&none), 0.f);
    EXPECT_EQ(player->GetObjectiveCompletion(nullptr), 0.f);
}

TEST(ObjectiveSentence, PrefixValueSuffix) {
    using T = LevelObjectiveType;
    struct Case {
        T type;
        std::int32_t value;
        const char* text;
    };
    // The minus sign of the depth sentence belongs to its wording, as the stored target is a
    // positive 1500. An unknown type has no words around it and leaves the bare number.
    for (Case c : {Case{T::MaxScore, 5000, "SCORE 5000 $ WITH A SINGLE TREE"},
                   Case{T::MaxDepth, 1500, "REACH A DEPTH OF -1500 cm"},
                   Case{T::CollectFossil, 3, "COLLECT 3 FOSSILS OR TREASURES"},
                   Case{T::ScoreTotal, 100000, "SCORE A TOTAL OF 100000 $"},
                   Case{static_cast<T>(-1), 7, "7"}})
        EXPECT_EQ((LevelObjective{c.type, c.value}.LongText()), c.text);
}

}  // namespace
}  // namespace pk

/*
 * Checks the text, colour, random-pick and spawn helpers of QuorUtil by calling them directly,
 * without the UI fixture. Text results are compared with exact strings. Where a real draw is made
 * the random source is seeded first, so a failure repeats. The GUI colour is shared state that
 * outlives a single call, so the colour test expects white again after each one.
 */
#include <set>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {
namespace {

TEST(ColorTextTest, WrapsTheTextInAnEightDigitColourTag) {
    EXPECT_EQ(QuorUtil::ColorText("0", Color::White()), "<color=#FFFFFFFF>0</color>");
    // A channel is scaled to a byte and rounded: 0.5 * 255 = 127.5 gives 128, written 80. Zero
    // alpha is still written out, so the tag keeps its eight digits.
    EXPECT_EQ(QuorUtil::ColorText("ab", Color(1.f, 0.f, 0.5f, 0.f)), "<color=#FF008000>ab</color>");
    // Channels outside [0, 1] are held to the ends rather than spilling into the next digit.
    EXPECT_EQ(QuorUtil::ColorText("", Color(2.f, -1.f, 0.f, 1.f)), "<color=#FF0000FF></color>");
}

// Only signed amounts above zero get a plus, so 0 stays bare. The unsigned form of INT32_MIN needs
// a type wider than int, because 2147483648 is one more than the largest int.
TEST(SignedTextTest, Cases) {
    struct Case {
        int amount;
        bool unSigned;
        const char* add;
        const char* want;
    };
    const Case cases[] = {
        {5, false, "$", "+5$"},
        {-5, true, "", "5"},
        {0, false, "", "0"},
        {-5, false, "%", "-5%"},
        {12, true, " pts", "12 pts"},
        {INT32_MIN, true, "", "2147483648"},
        {INT32_MIN, false, "", "-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuorUtil::SignedText(c.amount, c.unSigned, c.add), c.want) << c.amount;
}

TEST(DescriptionKeyTest, PlacesTheNumbersAroundTheKey) {
    EXPECT_EQ(QuorUtil::DescriptionKey("score", 0, 0, 0), "%score%");
    // The first number goes before the key, the second after it, and the third behind the closing
    // percent sign with a percent sign of its own. Numbers of zero or below are left out.
    EXPECT_EQ(QuorUtil::DescriptionKey("v", 1, 2, 3), "%1v2%3%");
    EXPECT_EQ(QuorUtil::DescriptionKey("v", -1, 0, 4), "%v%4%");
}

TEST(ColorFromTextTest, IsStableOpaqueAndTellsTextsApart) {
    Color a = QuorUtil::ColorFromText("water");
    EXPECT_EQ(a, QuorUtil::ColorFromText("water"));
    EXPECT_EQ(a.a, 1.f);
    EXPECT_NE(a, QuorUtil::ColorFromText("mineral"));
    // The colour is the low three bytes of the hash, red lowest; the top byte has no part in it.
    std::uint32_t h = QuorUtil::TextHash("water");
    EXPECT_FLOAT_EQ(a.r, (h & 0xFF) / 255.f);
    EXPECT_FLOAT_EQ(a.g, ((h >> 8) & 0xFF) / 255.f);
    EXPECT_FLOAT_EQ(a.b, ((h >> 16) & 0xFF) / 255.f);
}

TEST(ColorGUITest, RestoresThePreviousColour) {
    Color seen;
    QuorUtil::ColorGUI([&] { seen = QuorUtil::guiColor(); }, Color(1, 0, 0, 1));
    EXPECT_EQ(seen, Color(1, 0, 0, 1));
    EXPECT_EQ(QuorUtil::guiColor(), Color::White());
    // A null callback must be accepted and must leave the colour as it was.
    QuorUtil::ColorGUI(nullptr, Color(0, 1, 0, 1));
    EXPECT_EQ(QuorUtil::guiColor(), Color::White());
}

TEST(PickRandomTest, MissingOrEmptyListsGiveNone) {
    std::vector<int> empty;
    EXPECT_FALSE(QuorUtil::PickRandom(empty).has_value());
    EXPECT_FALSE(QuorUtil::PickRandom(static_cast<const std::vector<int>*>(nullptr)).has_value());
    // For a list of pointers a pick is the pointer itself, with null for none, instead of an
    // optional.
    std::vector<const char*> noNames;
    EXPECT_EQ(QuorUtil::PickRandom(noNames), nullptr);
}

TEST(PickRandomTest, EveryElementCanComeUp) {
    Random::InitState(7);
    std::vector<int> pool{1, 2, 3};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(*QuorUtil::PickRandom(pool));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST(PickRandomRangeTest, UniquePicksExhaustTheCopyAndThenGiveNone) {
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        Random::InitState(seed);
        std::vector<std::string> pool{"oak", "pine"};
        auto picks = QuorUtil::PickRandomRange(pool, 3, true);
        ASSERT_EQ(picks.size(), 3u);
        ASSERT_TRUE(picks[0] && picks[1]);
        EXPECT_NE(*picks[0], *picks[1]);
        EXPECT_FALSE(picks[2].has_value());
        EXPECT_EQ(pool.size(), 2u);  // the caller's list is untouched
    }
}

TEST(PickRandomRangeTest, UniqueRemovesTheFirstOccurrenceOfADuplicate) {
    // Two equal entries are two chances, but a unique pick takes one of them away at a time.
    Random::InitState(3);
    std::vector<int> pool{5, 5, 6};
    auto picks = QuorUtil::PickRandomRange(pool, 4, true);
    // A multiset keeps the two fives apart; a plain set would pass even if one pick had removed
    // both.
    std::multiset<int> got;
    for (auto& p : picks)
        if (p) got.insert(*p);
    EXPECT_EQ(got, (std::multiset<int>{5, 5, 6}));
    EXPECT_FALSE(picks[3].has_value());
}

TEST(PickRandomRangeTest, WithoutUniqueEveryPickComesFromTheWholePool) {
    Random::InitState(11);
    int a = 1, b = 2;
    std::vector<int*> pool{&a, &b};
    auto picks = QuorUtil::PickRandomRange(pool, 50, false);
    ASSERT_EQ(picks.size(), 50u);
    int fromA = 0;
    for (int* p : picks) {
        ASSERT_TRUE(p == &a || p == &b);
        fromA += p == &a;
    }
    EXPECT_GT(fromA, 0);
    EXPECT_LT(fromA, 50);
}

struct Marker : Component {};

TEST(SpawnTest, SpawnGivesTheCopysComponentAndDeleteAndClearDestroysEveryObject) {
    Scene scene;
    GameObject* parent = scene.CreateObject("list");
    Template row{"row", [](GameObject& o) { o.AddComponent<Marker>(); }};
    std::vector<Marker*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(QuorUtil::Spawn<Marker>(row, parent));
    ASSERT_EQ(parent->childCount(), 3u);
    EXPECT_EQ(rows[1]->gameObject(), parent->child(1));
    rows.push_back(nullptr);  // an absent entry is skipped
    QuorUtil::DeleteAndClear(rows);
    EXPECT_TRUE(rows.empty());
    // The children are counted after a step, so the check holds even if destruction waits for the
    // end of the frame.
    scene.Step(0.f);
    EXPECT_EQ(parent->childCount(), 0u);
}

}  // namespace
}  // namespace pk

/*
 * Checks the texts that the score, coin, depth and combo counters show. Expected strings for
 * padded numbers are built with Dim and DimEach, so they carry the same colouring that ColorText
 * gives for kOff. The one scene test drives a ScoreCounter through a list of steps on a single
 * label, so each step starts from what the step before it left there; the other tests call static
 * text functions directly.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/run/Counters.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {
namespace {

const Color kOff{0.2f, 0.2f, 0.2f, 1.f};

std::string Dim(const std::string& s) {
    return QuorUtil::ColorText(s, kOff);
}
// Colours the zeros one by one, so the result is n separate ColorText outputs joined together. The
// score is compared with this form, the coins with a single Dim over their whole run of leading
// zeros.
std::string DimEach(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += Dim("0");
    return out;
}

TEST(Counters, ScoreShowsNineDigitsWithDimZeros) {
    EXPECT_EQ(ScoreCounter::Text(1234.f, kOff), DimEach(5) + "1234");
    // At zero the last digit stays plain: eight dim zeros, then "0". The coin text differs here
    // and dims its last zero too.
    EXPECT_EQ(ScoreCounter::Text(0.f, kOff), DimEach(8) + "0");
    EXPECT_EQ(ScoreCounter::Text(123456000.f, kOff), "123456000");
}

// The score's label is set every frame; whatever changed since (the score, its dim colour, or
// the label written over by something else), the label shows the score as the text says.
TEST(Counters, TheScoreLabelAlwaysShowsTheScoreSetLast) {
    Scene scene;
    auto* label = scene.CreateObject("Score")->AddComponent<TextRenderer>();
    auto* counter = scene.CreateObject("Counter")->AddComponent<ScoreCounter>();
    counter->text = label;
    counter->offColor = kOff;
    const Color other{0.9f, 0.1f, 0.1f, 1.f};
    struct Step {
        const char* what;
        float score;
        Color off;
        const char* overwrite;  // written over the label before the score is set (none: null)
    };
    const Step steps[] = {
        {"first", 1234.f, kOff, nullptr},
        {"the same again", 1234.f, kOff, nullptr},
        {"written over meanwhile", 1234.f, kOff, "x"},
        {"emptied meanwhile", 1234.f, kOff, ""},
        {"a new score", 1235.f, kOff, nullptr},
        {"a new dim colour", 1235.f, other, nullptr},
        {"zero", 0.f, other, nullptr},
        {"minus zero", -0.f, other, nullptr},
        {"zero again", 0.f, kOff, nullptr},
    };
    for (const Step& st : steps) {
        // The overwrite comes before Set, so a Set with an unchanged score and colour must still
        // restore the label. An empty string is not null and is written as well.
        if (st.overwrite) label->text = st.overwrite;
        counter->offColor = st.off;
        counter->Set(st.score);
        EXPECT_EQ(label->text, ScoreCounter::Text(st.score, st.off)) << st.what;
    }
}

TEST(Counters, PointsShowSixDigitsWithDimZeros) {
    EXPECT_EQ(CoinCounter::Text(0, kOff), Dim("00000") + Dim("0"));  // six dim zeros
    EXPECT_EQ(CoinCounter::Text(42, kOff), Dim("0000") + "42");
    EXPECT_EQ(CoinCounter::Text(12345, kOff), Dim("0") + "12345");
    EXPECT_EQ(CoinCounter::Text(123456, kOff), "123456");
    EXPECT_EQ(CoinCounter::Text(1234567, kOff), "1234567");
}

TEST(Counters, DepthAndComboTexts) {
    struct Case {
        float height;
        const char* text;
    };
    // Heights turn into centimetres with the sign flipped and the fraction dropped: -12.345 gives
    // 1234.5 and shows 1234, and -0.009 gives 0.9 and shows 0.
    for (Case c : {Case{-12.345f, "1234 CM"}, Case{0.5f, "-50 CM"}, Case{0.f, "0 CM"},
                   Case{-0.009f, "0 CM"}})
        EXPECT_EQ(DepthCounter::DepthText(c.height), c.text) << c.height;
    EXPECT_EQ(ComboCounter::Text(1.f), "/1");
    EXPECT_EQ(ComboCounter::Text(3.5f), "/3.5");
    EXPECT_EQ(ComboCounter::Text(1.1f + 0.2f), "/1.3");  // on the hundredths grid
}

}  // namespace
}  // namespace pk

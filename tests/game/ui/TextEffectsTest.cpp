/*
 * Runs the typing, bopping, hiding and waving text effects frame by frame and checks the shown
 * text, its timing and the height of the characters. A started routine runs up to its first pause
 * at once, so its first text can be read before a frame passes. Watch then steps the scene and
 * records text changes, while RestOf and Lifts compare the label's vertices with a fresh layout of
 * the same text. The last test checks that the text and line copiers follow their source.
 */
#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/assets/BitmapFont.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "game/ui/CharacterMover.hpp"
#include "game/ui/LineCopier.hpp"
#include "game/ui/QuorUtil.hpp"
#include "game/ui/TextAppear.hpp"
#include "game/ui/TextCopier.hpp"

namespace pk {
namespace {

// Frames of 5 ms, so each pause of the typing lands on a whole number of frames.
class TextEffectsTest : public testing::UiTest {
  protected:
    TextEffectsTest() : UiTest(0.005f) {}
    void SetUp() override {
        UiTest::SetUp();
        std::string error;
        ASSERT_TRUE(BitmapFont::LoadFile(PELKIRA_CONTENT_DIR "/fonts/pixel.font", font, error))
            << error;
        label = MakeLabel("label");
    }
    TextRenderer* MakeLabel(const std::string& name) {
        auto* t = scene.CreateObject(name)->AddComponent<TextRenderer>();
        t->font = &font;
        t->alignment = TextAlignment::Left;
        return t;
    }
    // The characters as a fresh layout of `text` places them.
    std::vector<TextCharacter> RestOf(const std::string& text) {
        // The probe shares the label's font and alignment, so its vertices lie where the text
        // would be without an effect. The characters are copied out before the probe is destroyed.
        TextRenderer* probe = MakeLabel("probe");
        probe->text = text;
        probe->ForceMeshUpdate();
        auto chars = probe->textInfo().characters;
        scene.DestroyImmediate(probe->gameObject());
        return chars;
    }
    // How far each character's vertices sit above their rest.
    std::vector<float> Lifts(const std::vector<TextCharacter>& rest) {
        std::vector<float> out;
        const auto& now = label->textInfo().characters;
        for (std::size_t i = 0; i < rest.size() && i < now.size(); ++i) {
            float lift = now[i].vertices[0].y - rest[i].vertices[0].y;
            // All four corners must rise by the same amount: an effect moves a character without
            // bending it.
            for (int k = 1; k < 4; ++k)
                EXPECT_FLOAT_EQ(now[i].vertices[k].y - rest[i].vertices[k].y, lift);
            out.push_back(lift);
        }
        return out;
    }
    // Runs the routine to its end, noting each text it shows and when.
    struct Change {
        double time;
        std::string text;
    };
    std::vector<Change> Watch(RoutineHandle& h) {
        // The first entry is the text before any further frame; later ones carry the time of the
        // frame that first showed the change, so their differences are the pauses.
        std::vector<Change> seen{{Time::time(), label->text}};
        while (h.Running()) {
            Frames(1);
            if (label->text != seen.back().text) seen.push_back({Time::time(), label->text});
        }
        return seen;
    }
    // ASSERT_EQ needs a function returning void. On a size mismatch it leaves this helper only,
    // before the loop can index past the shorter list.
    static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
    }

    BitmapFont font;
    TextRenderer* label = nullptr;
};

TEST_F(TextEffectsTest, AppearTextTypesLetterByLetterWithShorteningPausesAndSkipsTheSpace) {
    const std::string clear = "<color=#00000000>";
    RoutineHandle h = runner->StartRoutine(QuorUtil::AppearText(label, "ab cd"));
    auto seen = Watch(h);
    std::vector<std::string> texts;
    for (auto& c : seen) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         clear + "ab cd</color>", "a" + clear + "b cd</color>",
                         "ab " + clear + "cd</color>", "ab c" + clear + "d</color>", "ab cd"}));
    ASSERT_EQ(seen.size(), 5u);
    // The pause before character i appears is 0.05 - 0.005 * i, which gives 0.035 and 0.03 for c
    // and d at positions 3 and 4. The space at position 2 appears together with b, so its 0.04 is
    // not waited for.
    const double pauses[] = {0.05, 0.045, 0.035, 0.03};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(seen[i + 1].time - seen[i].time, pauses[i], 0.001) << i;
    // Then three settling steps 0.05 s apart.
    EXPECT_NEAR(Time::time() - seen[4].time, 0.1, 0.001);
    // Every character back at rest.
    ExpectNear(Lifts(RestOf("ab cd")), {0, 0, 0, 0, 0});
}

TEST_F(TextEffectsTest, TypingCountsCharactersNotBytes) {
    const std::string clear = "<color=#00000000>";
    RoutineHandle h = runner->StartRoutine(QuorUtil::AppearText(label, "2\u00D73"));
    auto seen = Watch(h);
    std::vector<std::string> texts;
    for (auto& c : seen) texts.push_back(c.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{clear + "2\u00D73</color>", "2" + clear + "\u00D73</color>",
                                        "2\u00D7" + clear + "3</color>", "2\u00D73"}));
    ASSERT_EQ(seen.size(), 4u);
    // The multiplication sign takes two bytes in UTF-8, so the 3 is at character position 2 but
    // byte position 3. By characters its pause is 0.05 - 2 * 0.005 = 0.04; by bytes it would be
    // 0.035.
    EXPECT_NEAR(seen[3].time - seen[2].time, 0.04, 0.001);  // the third character's pause
    ExpectNear(Lifts(RestOf("2\u00D73")), {0, 0, 0});
}

TEST_F(TextEffectsTest, TheLiftTravelsBehindTheTyping) {
    auto rest = RestOf("abcdef");
    RoutineHandle h = runner->StartRoutine(QuorUtil::AppearText(label, "abcdef"));
    // The lift starts just before the text, so its edge already raises the first letters.
    ExpectNear(Lifts(rest), {0.02f, 0.01f, 0, 0, 0, 0});
    Frames(10);  // the fourth letter is typed after 0.05 + 0.045 + 0.04 s; now the second
    ExpectNear(Lifts(rest), {0.03f, 0.02f, 0.01f, 0, 0, 0});
    // At 5 ms a frame, 9 and 8 frames are the pauses of 0.045 and 0.04 s, so three letters are now
    // typed. The peak of 0.03 sits on the newest letter, position 2, and falls by 0.01 per letter
    // to both sides.
    Frames(9 + 8);
    ExpectNear(Lifts(rest), {0.01f, 0.02f, 0.03f, 0.02f, 0.01f, 0});
    RunToEnd(h);
    ExpectNear(Lifts(rest), {0, 0, 0, 0, 0, 0});
}

TEST_F(TextEffectsTest, BopTextShowsTheTextAtOnceAndEndsAtRest) {
    RoutineHandle h = runner->StartRoutine(QuorUtil::BopText(label, "go go"));
    auto seen = Watch(h);
    ASSERT_EQ(seen.size(), 1u);  // never retyped
    EXPECT_EQ(label->text, "go go");
    ExpectNear(Lifts(RestOf("go go")), {0, 0, 0, 0, 0});
}

TEST_F(TextEffectsTest, HideTextErasesLetterByLetterAndLeavesItEmpty) {
    const std::string clear = "<color=#00000000>";
    label->text = "a bc";
    RoutineHandle h = runner->StartRoutine(QuorUtil::HideText(label));
    auto seen = Watch(h);
    std::vector<std::string> texts;
    for (auto& c : seen) texts.push_back(c.text);
    // The closing tag moves right as letters vanish, so the hidden ones stay in the text until the
    // end. The space goes with the letter before it, and its pause of 0.045 s is skipped.
    EXPECT_EQ(texts, (std::vector<std::string>{clear + "</color>a bc", clear + "a </color>bc",
                                               clear + "a b</color>c", ""}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[1].time - seen[0].time, 0.05, 0.001);
    EXPECT_NEAR(seen[2].time - seen[1].time, 0.04, 0.001);
    EXPECT_NEAR(seen[3].time - seen[2].time, 0.035, 0.001);
}

TEST_F(TextEffectsTest, ATextEffectWhoseLabelGoesAwayEnds) {
    RoutineHandle h = runner->StartRoutine(QuorUtil::AppearText(label, "a long line"));
    Frames(3);
    // The runner lives on another object, so the routine must end because its label is gone, not
    // because its owner is.
    scene.Destroy(label->gameObject());
    Frames(40);
    EXPECT_FALSE(h.Running());
}

TEST_F(TextEffectsTest, TextAppearTypesItsSampleWhenShown) {
    GameObject* o = scene.CreateObject("sample");
    // The object stays inactive until it has its font, so the effect starts on a complete label.
    o->SetActive(false);
    auto* t = o->AddComponent<TextRenderer>();
    t->font = &font;
    o->AddComponent<TextAppear>();
    o->SetActive(true);
    EXPECT_NE(t->text, TextAppear::kSampleText);
    Frames(400);
    EXPECT_EQ(t->text, "MUCH LONGER \nTEST TEXT");
}

TEST_F(TextEffectsTest, WavyTextRidesASineOnThePixelGridFromItsFirstRest) {
    GameObject* o = scene.CreateObject("wavy");
    o->SetActive(false);
    auto* t = o->AddComponent<TextRenderer>();
    t->font = &font;
    t->alignment = TextAlignment::Left;
    t->text = "wave";
    auto* mover = o->AddComponent<CharacterMover>();
    mover->movementOffset = Vec3(0.f, 0.05f, 0.f);
    mover->waveFrequency = 3.f;
    auto rest = RestOf("wave");
    o->SetActive(true);
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        auto now = static_cast<float>(Time::time());
        const auto& chars = t->textInfo().characters;
        for (std::size_t i = 0; i < 4; ++i) {
            // The offset of 0.05 is 5 pixels at 100 pixels to a unit. For i = 1 at 0.1 s: sin(0.5
            // + 0.3) = 0.717, times 5 is 3.59, rounded to 4, so 0.04. Measuring from the rest in
            // each frame also shows that offsets do not add up.
            float want = std::round(5.f * std::sin(i * 0.5f + now * 3.f)) / 100.f;
            EXPECT_NEAR(chars[i].vertices[2].y - rest[i].vertices[2].y, want, 1e-5f) << i;
            EXPECT_FLOAT_EQ(chars[i].vertices[2].x, rest[i].vertices[2].x);
        }
    }
}

TEST_F(TextEffectsTest, CopiersFollowTheirSource) {
    TextRenderer* shadow = MakeLabel("shadow");
    auto* copier = shadow->gameObject()->AddComponent<TextCopier>();
    copier->self = shadow;
    copier->source = label;
    label->text = "x3";
    Frames(1);
    EXPECT_EQ(shadow->text, "x3");

    GameObject* lines = scene.CreateObject("lines");
    auto* root = scene.CreateObject("root", lines)->AddComponent<LineRenderer>();
    auto* rim = scene.CreateObject("rim", lines)->AddComponent<LineRenderer>();
    auto* lc = rim->gameObject()->AddComponent<LineCopier>();
    lc->self = rim;
    lc->target = root;
    lc->width = 0.02f;
    root->SetPositions({Vec3(0, 0, 0), Vec3(0, -1, 0), Vec3(1, -2, 0)});
    root->widthMultiplier = 0.1f;
    root->sortingOrder = 4;
    Frames(1);
    EXPECT_EQ(rim->positions, root->positions);
    // The copier adds its own width to the target's: 0.1 + 0.02.
    EXPECT_FLOAT_EQ(rim->widthMultiplier, 0.12f);
    EXPECT_EQ(rim->sortingOrder, 4);
    scene.Destroy(root->gameObject());
    Frames(2);  // a copier whose target is gone keeps what it had
    EXPECT_EQ(rim->positionCount(), 3);
}

}  // namespace
}  // namespace pk

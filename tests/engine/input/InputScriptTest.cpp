/*
 * Checks the text form of scripted input and the static Input state that key and pointer events
 * feed. The script tests hand ParseInputScript a whole script and look either at the ordered
 * ScriptEvent list or at a fragment of the error text. The tests that drive Input share one global
 * state, so they call Reset first and then BeginFrame to open each simulated frame. One-frame
 * edges such as GetKeyDown have to be read after the event is pushed and before the next
 * BeginFrame.
 */
#include "engine/input/InputScript.hpp"

#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/input/Key.hpp"

namespace pk {
namespace {

TEST(InputScript, ReadsEveryKindOfEventInFrameOrder) {
    std::vector<ScriptEvent> ev;
    std::string error;
    ASSERT_TRUE(
        ParseInputScript("# a comment\n"
                         "\n"
                         "12 tap PlayButton\n"
                         "3 down 0.5 0.25\r\n"
                         "3 move 1 0\n"
                         "4 up 0 1\n"
                         "7 key Escape\n",
                         ev, error))
        << error;
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].frame, 3);
    EXPECT_EQ(ev[0].kind, ScriptEvent::Kind::Down);
    EXPECT_FLOAT_EQ(ev[0].x, 0.5f);
    // The down line ends in \r\n, so this also shows that the carriage return neither spoils the
    // last number nor counts as an extra word.
    EXPECT_FLOAT_EQ(ev[0].y, 0.25f);
    EXPECT_EQ(ev[1].kind, ScriptEvent::Kind::Move);  // same frame: the order written
    EXPECT_EQ(ev[2].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(ev[3].kind, ScriptEvent::Kind::Key);
    EXPECT_EQ(ev[3].name, "Escape");
    EXPECT_EQ(ev[4].kind, ScriptEvent::Kind::Tap);
    EXPECT_EQ(ev[4].name, "PlayButton");
    EXPECT_EQ(ev[4].line, 3);
}

TEST(InputScript, RejectsMalformedLinesNamingTheLine) {
    // The entries break different rules: a frame that is no whole number, frame 0 before any
    // await, missing or extra words, coordinates outside 0 to 1, an unknown verb and an unknown
    // key.
    const char* bad[] = {
        "x down 0 0", "0 down 0.5 0.5",  "5 down 0.5",      "5 down 1.5 0.5",
        "5 jump 0 0", "5 key NoSuchKey", "5 tap",           "5 up 0.5 0.5 extra",
        "5",          "5.5 move 0 0",    "5 move -0.1 0.5",
    };
    for (const char* line : bad) {
        std::vector<ScriptEvent> ev;
        std::string error;
        EXPECT_FALSE(ParseInputScript(std::string("1 move 0 0\n") + line + "\n", ev, error))
            << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(InputScript, AnAwaitStartsANewCountFromZero) {
    std::vector<ScriptEvent> ev;
    std::string error;
    ASSERT_TRUE(
        ParseInputScript("4 tap A\n"
                         "2 key Space\n"  // before the first await: sorted
                         "5 await PlantButton\n"
                         "3 up 0 0\n"
                         "0 tap PlantButton\n"  // counted from the wait's end
                         "3 await LevelEnd 12.5\n"
                         "0 down 0 0\n",
                         ev, error))
        << error;
    // Awaits split the script into groups, and sorting by frame stays inside a group: key 2, tap
    // 4, await 5, then tap 0, up 3, await 3, then down 0.
    ASSERT_EQ(ev.size(), 7u);
    EXPECT_EQ(ev[0].kind, ScriptEvent::Kind::Key);
    EXPECT_EQ(ev[1].kind, ScriptEvent::Kind::Tap);
    EXPECT_EQ(ev[2].kind, ScriptEvent::Kind::Await);
    EXPECT_EQ(ev[2].name, "PlantButton");
    // This await gives no number of seconds, so the parser fills in 60.
    EXPECT_FLOAT_EQ(ev[2].seconds, 60.f);
    // Sorted within the count after the await, never across it.
    EXPECT_EQ(ev[3].kind, ScriptEvent::Kind::Tap);
    EXPECT_EQ(ev[3].frame, 0);
    EXPECT_EQ(ev[4].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(ev[5].kind, ScriptEvent::Kind::Await);
    EXPECT_FLOAT_EQ(ev[5].seconds, 12.5f);
    EXPECT_EQ(ev[6].frame, 0);
}

TEST(InputScript, RejectsMalformedAwaits) {
    struct Case {
        const char* script;
        // A fragment of the expected message, so that a script must fail for its own reason.
        // Rewording a parser error means changing it here too.
        const char* why;
    } cases[] = {
        {"1 move 0 0\n5 await\n", "a control name"},
        {"1 move 0 0\n5 await A soon\n", "seconds"},
        {"1 move 0 0\n5 await A 0\n", "above 0"},
        {"1 move 0 0\n5 await A -3\n", "above 0"},
        {"1 move 0 0\n5 await A 3 4\n", "unexpected"},
        {"8 move 0 0\n5 await A\n", "never go down"},
        {"1 move 0 0\n5 await A\n-1 tap A\n", "count from 0"},
        {"0 move 0 0\n", "count from 1"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptEvent> ev;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.script, ev, error)) << c.script;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.script << " -> " << error;
    }
}

TEST(Keys, NamesRoundTripAndLettersAndDigitsIgnoreCase) {
    // The loop casts plain integers, so it relies on Key having no gaps between 1 and Count.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        Key k = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    EXPECT_EQ(KeyFromName("a"), Key::A);
    EXPECT_EQ(KeyFromName("7"), Key::Alpha7);
    EXPECT_EQ(KeyFromName("escape"), Key::Escape);
    EXPECT_EQ(KeyFromName("Enter"), Key::Return);
    // An unknown name gives Key::None, not an error.
    EXPECT_EQ(KeyFromName("Nope"), Key::None);
}

TEST(Keys, DownAndUpLastOneFrame) {
    Input::Reset();
    Input::BeginFrame();
    Input::PressKey(Key::Space);
    Input::PressKey(Key::Space);  // a repeat is no new press
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::BeginFrame();
    // BeginFrame clears the edge but not the held state: a key still down reads false here and
    // true from GetKey.
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    Input::ReleaseKey(Key::Space);
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST(PointerState, TouchMovesTheOnePointerAndCountsAsATouch) {
    Input::Reset();
    Input::BeginFrame();
    // One touch event drives the touch list, the mouse position and mouse button 0 together.
    Input::PushPointer({PointerAction::Down, {10.f, 20.f}, true});
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::MousePosition(), (Vec2{10.f, 20.f}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    Input::PushPointer({PointerAction::Move, {15.f, 20.f}, true});
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position: 15 - 10 = 5 in x.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{5.f, 0.f}));
    Input::BeginFrame();
    Input::PushPointer({PointerAction::Up, {15.f, 20.f}, true});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A lifted touch stays readable for the frame of its release; the next BeginFrame drops it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(1));
}

}  // namespace
}  // namespace pk

/*
 * Checks click pairing, event sharing, the toggle and the slider by calling their pointer handlers
 * directly with hand-made events, so no hit-testing takes part. The click and sharer tests have a
 * bare scene and move the clock themselves with Wait, because the time between two clicks decides
 * what they count as. The toggle and slider tests run on the frame loop and set their controls up
 * while inactive, so that these wake with all fields filled in. Callbacks append to a log or a
 * list, which lets a test check order and number as well as values.
 */
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/ui/QuorInteractable.hpp"
#include "game/ui/QuorInteractionSharer.hpp"
#include "game/ui/SliderFloat.hpp"
#include "game/ui/SliderKnob.hpp"
#include "game/ui/ToggleButton.hpp"

namespace pk {
namespace {

// Advances game time by exactly `seconds` in steps the clock takes whole.
void Wait(double seconds) {
    // The steps below differ in length, so the clock must not run on a fixed frame time.
    Time::SetFixedFrameTime(false);
    // Steps are floats while the remainder is a double, so a step can miss slightly. For 0.99 the
    // steps are three of 0.25 and one of 0.24, which falls about 5e-9 short, and one more tiny
    // step makes that up. Anything below 1e-9 counts as done.
    while (seconds > 1e-9) {
        float step = seconds > 0.25 ? 0.25f : static_cast<float>(seconds);
        Time::Advance(step);
        seconds -= step;
    }
}

// The scene is declared before the button because members are initialised in that order and the
// button is created in the scene.
class ClickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        // Puts the first click of a test well over a second after the clock's start, so it can't
        // be mistaken for the second of a pair.
        Wait(5.0);
        button->onPointerClick = [this](const PointerEventData&) { log.push_back("click"); };
        button->onDoubleClick = [this] { log.push_back("double"); };
    }
    // The clock is static and outlives the fixture, so it is put back for whichever test runs
    // next.
    void TearDown() override { Time::Reset(); }
    void Click() { button->OnPointerClick(PointerEventData{}); }

    Scene scene;
    QuorInteractable* button = scene.CreateObject("button")->AddComponent<QuorInteractable>();
    std::vector<std::string> log;
};

TEST_F(ClickTest, TwoClicksUnderASecondApartMakeADoubleClickOnTheSecond) {
    Click();
    Wait(0.99);
    Click();
    // The double click is reported from within the second click, ahead of that click's own
    // callback.
    EXPECT_EQ(log, (std::vector<std::string>{"click", "double", "click"}));
}

TEST_F(ClickTest, TwoClicksASecondApartAreTwoSingleClicks) {
    Click();
    // Four steps of 0.25 add up without rounding, so this tests the limit itself: exactly one
    // second is already too late for a pair.
    Wait(1.0);
    Click();
    EXPECT_EQ(log, (std::vector<std::string>{"click", "click"}));
}

TEST_F(ClickTest, ThreeQuickClicksGiveOneDoubleClick) {
    Click();
    Wait(0.1);
    Click();
    Wait(0.1);
    Click();
    // The second click uses up the pair. The third comes only 0.1 seconds after it and still
    // counts as a first click.
    EXPECT_EQ(log, (std::vector<std::string>{"click", "double", "click", "click"}));
    EXPECT_DOUBLE_EQ(button->t, Time::time());  // the third click starts a new pair
}

TEST_F(ClickTest, EveryHandlerReachesItsCallbackAndIsQuietWithoutOne) {
    QuorInteractable* plain = scene.CreateObject("plain")->AddComponent<QuorInteractable>();
    PointerEventData e;
    // Nothing set: nothing happens, nothing breaks.
    plain->OnBeginDrag(e);
    plain->OnDrag(e);
    plain->OnEndDrag(e);
    plain->OnPointerDown(e);
    plain->OnPointerUp(e);
    plain->OnPointerEnter(e);
    plain->OnPointerExit(e);
    plain->OnPointerClick(e);
    plain->OnDoubleClick();
    plain->OnSelect();

    std::string heard;
    // The character is captured by value because the parameter is gone once note returns, while
    // the string is shared by reference so that all callbacks write to the same one.
    auto note = [&heard](char c) { return [&heard, c](const PointerEventData&) { heard += c; }; };
    plain->onBeginDrag = note('b');
    plain->onDrag = note('d');
    plain->onEndDrag = note('e');
    plain->onPointerDown = note('v');
    plain->onPointerUp = note('^');
    plain->onPointerEnter = note('>');
    plain->onPointerExit = note('<');
    plain->OnBeginDrag(e);
    plain->OnDrag(e);
    plain->OnEndDrag(e);
    plain->OnPointerDown(e);
    plain->OnPointerUp(e);
    plain->OnPointerEnter(e);
    plain->OnPointerExit(e);
    // One character for each handler, in the order of the calls, so a handler wired to the wrong
    // callback or firing twice would show.
    EXPECT_EQ(heard, "bdev^><");
}

// ---- The sharer

struct Listener : QuorInteractionSharer {
    // One character per event heard, in order of arrival: c for a click, d for a drag, 2 for a
    // double click.
    std::string heard;
    void OnPointerClick(const PointerEventData&) override { heard += "c"; }
    void OnDrag(const PointerEventData&) override { heard += "d"; }
    void OnDoubleClick() override { heard += "2"; }
};

class SharerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Wait(5.0);
    }
    Scene scene;
    QuorInteractable* control = scene.CreateObject("control")->AddComponent<QuorInteractable>();
    GameObject* listenerObject = scene.CreateObject("listener");
    // Subscribing happens on enable, so the control has to be assigned before the object is
    // switched on. The scene owns the returned listener.
    Listener* MakeListener() {
        // Hooked up before it wakes, as a template sets its fields.
        listenerObject->SetActive(false);
        auto* l = listenerObject->AddComponent<Listener>();
        l->interactable = control;
        listenerObject->SetActive(true);
        return l;
    }
};

TEST_F(SharerTest, HearsTheControlsEventsBesideItsOwnCallbacksUntilDisabled) {
    int own = 0;
    // Set before the listener subscribes: the listener must join this callback, not replace it.
    control->onPointerClick = [&own](const PointerEventData&) { ++own; };
    Listener* l = MakeListener();
    control->OnPointerClick(PointerEventData{});
    control->OnDrag(PointerEventData{});
    EXPECT_EQ(l->heard, "cd");
    EXPECT_EQ(own, 1);

    l->SetEnabled(false);
    control->OnPointerClick(PointerEventData{});
    EXPECT_EQ(l->heard, "cd");
    EXPECT_EQ(own, 2);
}

TEST_F(SharerTest, EnabledTwiceItHearsEveryEventTwiceAndOneDisableLeavesOneSet) {
    Listener* l = MakeListener();
    l->OnEnable();  // a second enable without a disable in between
    control->OnDrag(PointerEventData{});
    EXPECT_EQ(l->heard, "dd");
    l->SetEnabled(false);
    control->OnDrag(PointerEventData{});
    // Two from the first drag plus one from this: disabling took away a single set of
    // subscriptions, and the other still delivers.
    EXPECT_EQ(l->heard, "ddd");
}

TEST_F(SharerTest, ForwardsTheDoubleClick) {
    Listener* l = MakeListener();
    control->OnPointerClick(PointerEventData{});
    // No time passes between the two clicks, so they make a pair, and the listener gets the double
    // click before the second click.
    control->OnPointerClick(PointerEventData{});
    EXPECT_EQ(l->heard, "c2c");
}

TEST_F(SharerTest, ADestroyedSharerIsNotCalled) {
    MakeListener();
    // The control has no callback of its own in this test, so the one entry belongs to the sharer.
    EXPECT_EQ(control->onPointerClick.size(), 1u);
    scene.DestroyImmediate(listenerObject);
    EXPECT_TRUE(control->onPointerClick.empty());
    control->OnPointerClick(PointerEventData{});  // must not reach freed memory
}

// ---- The toggle

class ToggleTest : public testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* o = scene.CreateObject("toggle");
        o->SetActive(false);
        toggle = o->AddComponent<ToggleButton>();
        outline = scene.CreateObject("outline", o)->AddComponent<SpriteRenderer>();
        check = scene.CreateObject("check", o)->AddComponent<SpriteRenderer>();
        toggle->outline = outline;
        toggle->additionnalCheck = check;
        toggle->onValueChanged = [this](bool v) { values.push_back(v); };
        o->SetActive(true);
        // One frame lets the toggle bring both renderers to the off state, in which the tests
        // start.
        Frames(1);
    }
    // The hovered list is how a release tells whether the pointer is still over the toggle.
    PointerEventData Over(bool over) {
        PointerEventData e;
        if (over) e.hovered = {toggle->gameObject()};
        return e;
    }
    ToggleButton* toggle = nullptr;
    SpriteRenderer* outline = nullptr;
    SpriteRenderer* check = nullptr;
    std::vector<bool> values;
};

TEST_F(ToggleTest, AClickFlipsItAndTellsTheNewValue) {
    EXPECT_FALSE(outline->enabled());
    EXPECT_FALSE(check->enabled());
    toggle->OnPointerClick(Over(true));
    Frames(1);
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(outline->enabled());
    EXPECT_TRUE(check->enabled());
    toggle->OnPointerClick(Over(true));
    Frames(1);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    // No enter event was sent, so the toggle doesn't count as hovered and nothing keeps the
    // outline lit once it is off.
    EXPECT_FALSE(outline->enabled());
    EXPECT_FALSE(check->enabled());
}

TEST_F(ToggleTest, HoverLightsTheOutlineUntilThePointerLeaves) {
    toggle->OnPointerEnter(Over(true));
    Frames(1);
    EXPECT_TRUE(toggle->hovered);
    EXPECT_TRUE(outline->enabled());  // the frame update leaves a hovered outline lit
    toggle->OnPointerExit(Over(false));
    EXPECT_FALSE(toggle->hovered);
    EXPECT_FALSE(outline->enabled());
}

// No frame runs here, so the outline changes come from the press and release handlers alone. No
// click is sent either, so the toggle stays off and can't keep the outline lit.
TEST_F(ToggleTest, ReleasingAwayFromItPutsTheOutlineOut) {
    toggle->OnPointerDown(Over(true));
    EXPECT_TRUE(outline->enabled());
    toggle->OnPointerUp(Over(false));
    EXPECT_FALSE(outline->enabled());
    toggle->OnPointerDown(Over(true));
    toggle->OnPointerUp(Over(true));
    EXPECT_TRUE(outline->enabled());
}

// The flag bars hover and highlighting only; a click still flips the value and reports it.
TEST_F(ToggleTest, NotInteractableItStillFlipsButNeverLightsUp) {
    toggle->interactable = false;
    toggle->OnPointerEnter(Over(true));
    EXPECT_FALSE(toggle->hovered);
    EXPECT_FALSE(outline->enabled());
    toggle->OnPointerDown(Over(true));
    EXPECT_FALSE(outline->enabled());
    toggle->OnPointerUp(Over(true));
    EXPECT_FALSE(outline->enabled());
    toggle->OnPointerClick(Over(true));
    EXPECT_TRUE(toggle->isOn);
    EXPECT_EQ(values, (std::vector<bool>{true}));
}

// ---- The slider

class SliderTest : public testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        sheet->width = 64;
        sheet->height = 8;
        track.sheet = sheet;
        track.width = 64;
        track.height = 8;
        GameObject* root = scene.CreateObject("slider");
        // With the root at x = -0.3 and a usable track of 0.60, the knob travels from world x -0.3
        // to 0.3.
        root->transform().localPosition = Vec3(-0.3f, 1.f, 0.f);
        root->SetActive(false);
        slider = root->AddComponent<SliderFloat>();
        slider->outline = root->AddComponent<SpriteRenderer>();
        slider->outline->sprite = &track;
        slider->outline->size = Vec2(0.64f, 0.08f);
        slider->filler = scene.CreateObject("filler", root)->AddComponent<SpriteRenderer>();
        slider->filler->sprite = &track;
        slider->filler->size = Vec2(0.64f, 0.08f);
        GameObject* k = scene.CreateObject("knob", root);
        k->transform().localPosition = Vec3(0.f, 0.05f, 0.f);
        knob = k->AddComponent<SliderKnob>();
        slider->knob = knob;
        slider->onValueChange = [this](float v) { values.push_back(v); };
        root->SetActive(true);
        Frames(1);  // starts at 0
    }
    // The default height is that of the slider's root.
    PointerEventData At(float worldX, float worldY = 1.f) {
        PointerEventData e;
        e.worldPosition = Vec3(worldX, worldY, 0.f);
        return e;
    }

    std::shared_ptr<Image> sheet = std::make_shared<Image>(64, 8);
    Sprite track;
    SliderFloat* slider = nullptr;
    SliderKnob* knob = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, StartsEmptyWithTheKnobAtTheLeftEnd) {
    // The outline is 0.64 wide, and the knob's travel is 0.04 less.
    EXPECT_FLOAT_EQ(slider->size, 0.60f);
    EXPECT_FLOAT_EQ(slider->filler->DrawnSize().x, 0.f);
    EXPECT_FLOAT_EQ(knob->transform().localPosition.x, 0.f);
    EXPECT_FLOAT_EQ(knob->transform().localPosition.y, 0.05f);
    EXPECT_TRUE(values.empty());
}

TEST_F(SliderTest, SetValuePlacesFillerAndKnobWithoutAnEvent) {
    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(slider->filler->DrawnSize().x, 0.30f);
    EXPECT_FLOAT_EQ(slider->filler->DrawnSize().y, 0.08f);
    EXPECT_FLOAT_EQ(knob->transform().localPosition.x, 0.30f);
    // The test never sets this link: the slider gives the knob its way back.
    EXPECT_EQ(knob->slider.get(), slider);
    EXPECT_TRUE(values.empty());
}

TEST_F(SliderTest, DraggingPastEitherEndHoldsTheKnobOnTheTrack) {
    knob->OnBeginDrag(At(0.f));
    EXPECT_EQ(slider->filler->color, Color::White());
    // In the slider's own space this is x = 5.3, held at 0.60. The pointer's height is ignored and
    // the knob keeps its 0.05.
    knob->OnDrag(At(5.f, 3.f));  // far right, and above the track
    EXPECT_FLOAT_EQ(knob->transform().localPosition.x, slider->size);
    EXPECT_FLOAT_EQ(knob->transform().localPosition.y, 0.05f);
    knob->OnDrag(At(-5.f));  // far left
    EXPECT_FLOAT_EQ(knob->transform().localPosition.x, 0.f);
    knob->OnDrag(At(-0.3f + 0.15f));  // a quarter of the track
    // Three drags, three values: beginning the drag reported nothing.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[0], 1.f);
    EXPECT_FLOAT_EQ(values[1], 0.f);
    // 0.15 along a track of 0.60 is 0.25.
    EXPECT_NEAR(values[2], 0.25f, 1e-5f);
    for (float v : values) {
        EXPECT_GE(v, 0.f);
        EXPECT_LE(v, 1.f);
    }
    // The events carry z = 0, so the knob's depth isn't taken from the pointer.
    EXPECT_EQ(knob->transform().position().z, -1.f);
}

TEST_F(SliderTest, ReleaseSnapsToThePixelWithoutAValueEvent) {
    knob->OnBeginDrag(At(0.f));
    knob->OnDrag(At(-0.3f + 0.1234f));
    std::size_t events = values.size();
    knob->OnEndDrag(At(-0.3f + 0.1234f));
    EXPECT_EQ(values.size(), events);
    // The drag left the knob at 0.1234, and the release moves it to 0.12, a whole number of pixels
    // at 0.01 each. The filler follows, but listeners keep the value from the last drag.
    EXPECT_FLOAT_EQ(knob->transform().localPosition.x, 0.12f);
    EXPECT_FLOAT_EQ(slider->filler->DrawnSize().x, 0.12f);
    EXPECT_EQ(slider->filler->color, Color(0.5f, 0.5f, 0.5f, 1.f));
}

}  // namespace
}  // namespace pk

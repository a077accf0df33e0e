/*
 * Checks how pointer samples turn into hover, press, click, double-click and drag events on scene
 * objects. A test places square controls in front of a camera, sends samples at screen positions
 * and compares the resulting events, in exact order, with the expected list. Controls with a
 * handler write into one shared log, so order across objects is covered too, and taking the log
 * empties it for the next step. The dispatcher keeps hover, press and click state between samples,
 * so later steps in a test depend on earlier ones. Samples are delivered directly except in one
 * test, which goes through the input queue and the scene's step.
 */
#include "engine/input/EventDispatcher.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"

namespace pk {
namespace {

// Writes every event it gets into a shared log as "event:object".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerDoubleClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
  public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    // Full copies for tests that look at positions, deltas or click counts. Taking the log does
    // not empty this list, so indexes count from the control's first event.
    std::vector<PointerEventData> events;
    std::function<void(const std::string&)> onEvent;

    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    // The count becomes part of the logged name, so the second click of a pair reads click2.
    void OnPointerClick(const PointerEventData& e) override {
        Note("click" + std::to_string(e.clickCount), e);
    }
    void OnPointerDoubleClick(const PointerEventData& e) override { Note("double", e); }
    void OnBeginDrag(const PointerEventData& e) override { Note("begindrag", e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Note("enddrag", e); }
    void OnPointerEnter(const PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Note("exit", e); }

  private:
    // Records first and calls the hook last, so a hook can read events.back(), and whatever it
    // triggers is logged after the event that caused it.
    void Note(const std::string& what, const PointerEventData& e) {
        log_->push_back(what + ":" + gameObject()->name());
        events.push_back(e);
        if (onEvent) onEvent(what);
    }
    std::vector<std::string>* log_;
};

class Dispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(540, 960);  // the portrait picture at scale 2, no bars
        GameObject* cam = scene.CreateObject("Camera");
        cam->AddComponent<Camera>();
    }
    // The fixed frame time set by Wait is global and would otherwise carry over into later tests.
    void TearDown() override { Time::SetFixedFrameTime(false); }

    // A square control of half-size `half` at (x, y), drawn at `order`.
    GameObject* Control(const std::string& name, float x, float y, float half = 0.2f, int order = 0,
                        GameObject* parent = nullptr, bool handler = true) {
        GameObject* o = scene.CreateObject(name, parent);
        o->transform().localPosition = {x, y, 0.f};
        o->AddComponent<PolygonCollider>(
            std::vector<Vec2>{{-half, -half}, {-half, half}, {half, half}, {half, -half}});
        o->AddComponent<SpriteRenderer>()->sortingOrder = order;
        // Controls without a handler are not listed, so indexes into recorders count only those
        // that have one, in order of creation.
        if (handler) recorders.push_back(o->AddComponent<Recorder>(&log));
        return o;
    }
    Vec2 ScreenOf(float x, float y) { return Camera::main()->WorldToScreenPoint({x, y, 0.f}); }
    void Send(PointerAction a, float x, float y, bool touch = false) {
        dispatcher.Deliver({a, ScreenOf(x, y), touch});
    }
    void Click(float x, float y) {
        Send(PointerAction::Down, x, y);
        Send(PointerAction::Up, x, y);
    }
    // Advances game time by exactly `seconds`.
    void Wait(float seconds) {
        // The fixed frame time, not the zero passed to Step, decides how far the clock moves. It
        // stays in force until it is set again.
        Time::SetFixedFrameTime(true, seconds);
        scene.Step(0.f);
    }
    // Hands over the log and leaves it empty. The clear is needed because a moved-from vector is
    // not guaranteed to be empty.
    std::vector<std::string> Take() {
        auto out = std::move(log);
        log.clear();
        return out;
    }
    using Log = std::vector<std::string>;

    Scene scene;
    EventDispatcher dispatcher{scene};
    std::vector<std::string> log;
    std::vector<Recorder*> recorders;
};

TEST_F(Dispatch, PressReleaseAndClickOnTheControlUnderThePointer) {
    GameObject* panel = scene.CreateObject("Panel");
    Control("PlayButton", 0.5f, 0.5f, 0.2f, 0, panel);
    Control("Other", -0.5f, 0.5f);
    Send(PointerAction::Down, 0.55f, 0.45f);
    Send(PointerAction::Up, 0.55f, 0.45f);
    EXPECT_EQ(Take(),
              (Log{"enter:PlayButton", "down:PlayButton", "up:PlayButton", "click1:PlayButton"}));
    // A reference into the recorder's list, to be read before the next event is added, which may
    // reallocate it.
    const PointerEventData& click = recorders[0]->events.back();
    EXPECT_EQ(click.position, ScreenOf(0.55f, 0.45f));
    EXPECT_NEAR(click.worldPosition.x, 0.55f, 0.006f);
    ASSERT_EQ(click.hovered.size(), 2u);  // the control and its parent
    EXPECT_EQ(click.hovered[0]->name(), "PlayButton");
    EXPECT_EQ(click.hovered[1], panel);
    EXPECT_EQ(click.pointerPress->name(), "PlayButton");

    // Released away from it: a release, no click (the pointer got there by a drag).
    Send(PointerAction::Down, 0.5f, 0.5f);
    // No move is sent in between: the release itself carries the pointer away, so the drag and the
    // exit come from this sample and precede the up. The press gave no enter because the pointer
    // was already over the control.
    Send(PointerAction::Up, 0.f, -1.f);
    EXPECT_EQ(Take(), (Log{"down:PlayButton", "begindrag:PlayButton", "drag:PlayButton",
                           "exit:PlayButton", "up:PlayButton", "enddrag:PlayButton"}));
    // Pressed elsewhere, released on it: nothing for it but the hover.
    Send(PointerAction::Down, -0.5f, 0.5f);
    // Hover follows the pointer even during a drag, but up and end drag still go to the control
    // that was pressed.
    Send(PointerAction::Up, 0.5f, 0.5f);
    EXPECT_EQ(Take(), (Log{"enter:Other", "down:Other", "begindrag:Other", "drag:Other",
                           "exit:Other", "enter:PlayButton", "up:Other", "enddrag:Other"}));
}

TEST_F(Dispatch, TheTopmostControlByDrawingOrderTakesThePress) {
    Control("Below", 0.f, 0.f, 0.3f, 1);
    Control("Above", 0.f, 0.f, 0.1f, 5);
    Control("Newest", 0.2f, 0.f, 0.1f, 1);  // same order as Below, made later: above it
    Click(0.f, 0.f);
    EXPECT_EQ(Take(), (Log{"enter:Above", "down:Above", "up:Above", "click1:Above"}));
    // x = 0.2 lies inside Below (-0.3 to 0.3) and Newest (0.1 to 0.3) but outside Above (-0.1 to
    // 0.1). Hover is updated before the press, so exit and enter come first.
    Click(0.2f, 0.f);
    EXPECT_EQ(Take(),
              (Log{"exit:Above", "enter:Newest", "down:Newest", "up:Newest", "click1:Newest"}));
    Click(-0.25f, 0.f);
    EXPECT_EQ(Take(),
              (Log{"exit:Newest", "enter:Below", "down:Below", "up:Below", "click1:Below"}));
}

TEST_F(Dispatch, EventsBubbleUpToTheFirstParentWithAHandler) {
    GameObject* button = Control("Button", 0.f, 0.f, 0.3f);
    Control("Icon", 0.f, 0.f, 0.1f, 1, button, /*handler=*/false);
    Click(0.f, 0.f);
    // Enter goes to each object of the hovered chain that listens; the rest bubble to Button.
    EXPECT_EQ(Take(), (Log{"enter:Button", "down:Button", "up:Button", "click1:Button"}));
    // Moving from the icon onto the button's own area is no exit: still inside the button.
    Send(PointerAction::Move, 0.25f, 0.f);
    // 0.25 is outside the icon's half-size of 0.1 but inside the button's 0.3.
    EXPECT_EQ(Take(), Log{});
    Send(PointerAction::Move, 1.f, 0.f);
    EXPECT_EQ(Take(), Log{"exit:Button"});
}

TEST_F(Dispatch, DragStartsPastTheThresholdAndReportsMovementSinceTheLastDrag) {
    Control("Knob", 0.f, 0.f, 0.5f);
    dispatcher.dragThreshold = 10.f;
    Vec2 start = ScreenOf(0.f, 0.f);
    dispatcher.Deliver({PointerAction::Down, start, false});
    dispatcher.Deliver({PointerAction::Move, start + Vec2{4.f, 0.f}, false});
    EXPECT_EQ(Take(), (Log{"enter:Knob", "down:Knob"}));  // under the threshold
    // The distance is measured from the press, 12 pixels away, and not from the last sample, which
    // is only 8 pixels back and under the threshold.
    dispatcher.Deliver({PointerAction::Move, start + Vec2{12.f, 0.f}, false});
    dispatcher.Deliver({PointerAction::Move, start + Vec2{12.f, 0.f}, false});  // no movement
    dispatcher.Deliver({PointerAction::Move, start + Vec2{15.f, -2.f}, false});
    dispatcher.Deliver({PointerAction::Up, start + Vec2{15.f, -2.f}, false});
    // Four moves give only two drags: one on passing the threshold and one for the step to (15,
    // -2). Dragging does not cancel the click, because the release is still on Knob, and the drag
    // ends after it.
    EXPECT_EQ(Take(), (Log{"begindrag:Knob", "drag:Knob", "drag:Knob", "up:Knob", "click1:Knob",
                           "enddrag:Knob"}));
    auto& ev = recorders[0]->events;
    // begin drag, then the first drag with everything moved since the press
    EXPECT_EQ(ev[2].delta, (Vec2{12.f, 0.f}));
    EXPECT_EQ(ev[3].delta, (Vec2{12.f, 0.f}));
    EXPECT_TRUE(ev[3].dragging);
    EXPECT_EQ(ev[4].delta, (Vec2{3.f, -2.f}));
    EXPECT_EQ(ev[4].pressPosition, start);
}

TEST_F(Dispatch, EnterAndExitFollowThePointerAndALiftedFingerLeaves) {
    Control("A", -0.5f, 0.f);
    Control("B", 0.5f, 0.f);
    Send(PointerAction::Move, -2.f, 0.f);
    Send(PointerAction::Move, -0.5f, 0.f);
    Send(PointerAction::Move, -0.45f, 0.05f);
    Send(PointerAction::Move, 0.5f, 0.f);
    Send(PointerAction::Move, 1.5f, 0.f);
    EXPECT_EQ(Take(), (Log{"enter:A", "exit:A", "enter:B", "exit:B"}));
    Send(PointerAction::Down, -0.5f, 0.f, /*touch=*/true);
    Send(PointerAction::Up, -0.5f, 0.f, /*touch=*/true);
    // A touch release ends with an exit, unlike a mouse release, after which the control stays
    // hovered.
    EXPECT_EQ(Take(), (Log{"enter:A", "down:A", "up:A", "click1:A", "exit:A"}));
    // A finger that is not down hovers nothing.
    Send(PointerAction::Move, 0.5f, 0.f, /*touch=*/true);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(Dispatch, DoubleClickNeedsTwoClicksUnderOneSecondOfGameTimeApart) {
    struct Case {
        float gap;
        bool isDouble;
    };
    // The limit is strict: clicks 0.99 s apart pair up, clicks exactly 1 s apart do not.
    const Case cases[] = {{0.99f, true}, {1.0f, false}, {0.5f, true}, {1.5f, false}};
    Control("Spot", 0.f, 0.f);
    for (const Case& c : cases) {
        Wait(5.f);  // well apart from the case before
        Click(0.f, 0.f);
        Wait(c.gap);
        // Drops the first click's events, and in the first case the enter, so that only the second
        // click is compared.
        Take();
        Click(0.f, 0.f);
        Log want = c.isDouble ? Log{"down:Spot", "up:Spot", "click2:Spot", "double:Spot"}
                              : Log{"down:Spot", "up:Spot", "click1:Spot"};
        EXPECT_EQ(Take(), want) << "clicks " << c.gap << " s apart";
    }
}

TEST_F(Dispatch, AThirdQuickClickStartsANewPairAndOtherControlsDoNotPair) {
    Control("Spot", 0.f, 0.f);
    Control("Else", 1.f, 0.f);
    Wait(3.f);
    std::vector<int> counts;
    recorders[0]->onEvent = [&](const std::string& what) {
        if (what.rfind("click", 0) == 0) counts.push_back(recorders[0]->events.back().clickCount);
    };
    for (int i = 0; i < 4; ++i) {
        Click(0.f, 0.f);
        Wait(0.2f);
    }
    // At 0.2 s apart, time alone would let the third click pair with the second. A completed pair
    // starts the count over instead.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 2}));
    counts.clear();
    Click(0.f, 0.f);
    Wait(0.1f);
    Click(1.f, 0.f);
    Wait(0.1f);
    Click(0.f, 0.f);
    // Only Spot's clicks are recorded here. The second comes 0.2 s after the first, well within
    // the limit, yet counts as 1. The first is 1 because the loop above ended on a finished pair.
    EXPECT_EQ(counts, (std::vector<int>{1, 1}));  // a click elsewhere breaks the pair
}

TEST_F(Dispatch, SwitchedOffNoEventReachesAnyControl) {
    Control("Button", 0.f, 0.f);
    Send(PointerAction::Move, 0.f, 0.f);
    Send(PointerAction::Down, 0.f, 0.f);
    EXPECT_EQ(Take(), (Log{"enter:Button", "down:Button"}));
    dispatcher.SetEnabled(false);
    EXPECT_FALSE(dispatcher.enabled());
    // The lit control is told the pointer left as input switches off; then silence.
    EXPECT_EQ(Take(), Log{"exit:Button"});
    Send(PointerAction::Up, 0.f, 0.f);
    Click(0.f, 0.f);
    Send(PointerAction::Move, 0.5f, 0.f);
    Send(PointerAction::Move, 0.f, 0.f);
    Send(PointerAction::Down, 0.f, 0.f);
    Send(PointerAction::Move, 0.3f, 0.f);
    EXPECT_EQ(Take(), Log{});
    // Back on: the press made while off is forgotten, hovering starts afresh.
    dispatcher.SetEnabled(true);
    // Without its press this release gives no up and no click. The sample only shows where the
    // pointer is, hence the single enter.
    Send(PointerAction::Up, 0.f, 0.f);
    EXPECT_EQ(Take(), Log{"enter:Button"});
    Click(0.f, 0.f);
    EXPECT_EQ(Take(), (Log{"down:Button", "up:Button", "click1:Button"}));
}

TEST_F(Dispatch, SwitchingOffInsideAHandlerStopsTheRestOfThatEvent) {
    Control("Fog", 0.f, 0.f, 0.5f);
    // The hook runs while the release is being delivered, after up and click but before end drag.
    // Switching off sends the exit at once, so it follows click1 in the log.
    recorders[0]->onEvent = [&](const std::string& what) {
        if (what == "click1") dispatcher.SetEnabled(false);
    };
    Vec2 p = ScreenOf(0.f, 0.f);
    dispatcher.Deliver({PointerAction::Down, p, false});
    dispatcher.Deliver({PointerAction::Move, p + Vec2{20.f, 0.f}, false});
    dispatcher.Deliver({PointerAction::Up, p + Vec2{20.f, 0.f}, false});
    EXPECT_EQ(Take(), (Log{"enter:Fog", "down:Fog", "begindrag:Fog", "drag:Fog", "up:Fog",
                           "click1:Fog", "exit:Fog"}));  // no end drag once input is off
}

TEST_F(Dispatch, InactiveOrDisabledControlsAndTheLetterboxBarsGetNothing) {
    GameObject* hidden = Control("Hidden", 0.f, 0.f);
    hidden->SetActive(false);
    GameObject* disabled = Control("Disabled", 0.f, 0.5f);
    // Only the recorder component is switched off. The object itself stays active, unlike Hidden.
    disabled->GetComponent<Recorder>()->SetEnabled(false);
    Click(0.f, 0.f);
    Click(0.f, 0.5f);
    EXPECT_EQ(Take(), Log{});
    // A wide window: bars left and right. A control reaching under the bar is not hit there.
    Screen::SetSize(740, 960);
    Control("Wide", 0.f, 0.f, 5.f);
    dispatcher.Deliver({PointerAction::Down, {50.f, 480.f}, false});
    dispatcher.Deliver({PointerAction::Up, {50.f, 480.f}, false});
    EXPECT_EQ(Take(), Log{});
    dispatcher.Deliver({PointerAction::Down, {110.f, 480.f}, false});
    EXPECT_EQ(Take(), (Log{"enter:Wide", "down:Wide"}));
}

TEST_F(Dispatch, ProcessDeliversTheFramesSamplesFromInput) {
    Control("Button", 0.f, 0.f);
    scene.SetPointerPhase([this] { dispatcher.Process(); });
    Input::BeginFrame();
    Input::PushPointer({PointerAction::Down, ScreenOf(0.f, 0.f), false});
    Input::PushPointer({PointerAction::Up, ScreenOf(0.f, 0.f), false});
    // Press and release fall in one frame, so the button is no longer held at its end. Both
    // samples must still be delivered, not just the final state.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    scene.Step(0.01f);
    EXPECT_EQ(Take(), (Log{"enter:Button", "down:Button", "up:Button", "click1:Button"}));
    // A control that slides under a still mouse is entered without the mouse moving.
    GameObject* panel = Control("Panel", 2.f, 0.f);
    Input::BeginFrame();
    Input::PushPointer({PointerAction::Move, ScreenOf(1.f, 0.f), false});
    scene.Step(0.01f);
    EXPECT_EQ(Take(), Log{"exit:Button"});
    panel->transform().localPosition = {1.f, 0.f, 0.f};
    // A frame without samples: hover is tested again at the last known position, x = 1, where
    // Panel now is.
    Input::BeginFrame();
    scene.Step(0.01f);
    EXPECT_EQ(Take(), Log{"enter:Panel"});
}

TEST_F(Dispatch, FindControlGivesTheScreenCentreOfAShownControl) {
    Control("PlayButton", 0.4f, -0.3f);
    GameObject* off = Control("Offscreen", 10.f, 0.f);
    Control("Hidden", 0.f, 0.f)->SetActive(false);
    Vec2 centre;
    GameObject* found = dispatcher.FindControl("PlayButton", &centre);
    ASSERT_TRUE(found);
    EXPECT_NEAR(centre.x, ScreenOf(0.4f, -0.3f).x, 0.01f);
    EXPECT_NEAR(centre.y, ScreenOf(0.4f, -0.3f).y, 0.01f);
    // A control outside the view or on an inactive object counts as not found, just like an
    // unknown name. The centre argument may be left out.
    EXPECT_FALSE(dispatcher.FindControl("Offscreen"));
    EXPECT_FALSE(dispatcher.FindControl("Hidden"));
    EXPECT_FALSE(dispatcher.FindControl("Nothing"));
    (void)off;
}

}  // namespace
}  // namespace pk

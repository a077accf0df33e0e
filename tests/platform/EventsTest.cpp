/*
 * Feeds hand-built SDL events straight into an EventPump bound to the headless 540 x 960 display,
 * then checks what comes out in Input and Application. Nothing passes through SDL's own event
 * queue. Input and Application are reached through static calls, so their state outlives a single
 * test, and the fixture and the tests reset what they touch.
 */
#include "platform/sdl/Events.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include "HeadlessFixture.hpp"
#include "engine/input/Input.hpp"
#include "engine/storage/Application.hpp"

namespace pk::testing {
namespace {

class Events : public HeadlessTest {
  protected:
    // The base set-up comes first because it opens the display that each test hands to its pump.
    // The resets then give the test an empty input frame and an unpaused application.
    void SetUp() override {
        HeadlessTest::SetUp();
        Input::Reset();
        Input::BeginFrame();
        Application::SetPaused(false);
    }
    // The focus test ends while paused, so the pause is lifted here before another test runs.
    void TearDown() override { Application::SetPaused(false); }

    // SDL_Event is a union, so the coordinates go into the member that the type selects: motion
    // for moves, button for presses and releases.
    SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 with y running down, not as
    // pixels.
    SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

TEST_F(Events, MouseAndTheFirstFingerBecomeThePointerAndTouchMiceAreDropped) {
    platform::EventPump pump(*display);
    pump.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    pump.Handle(Mouse(SDL_MOUSEMOTION, 110, 200, SDL_TOUCH_MOUSEID));  // made up for a touch
    pump.Handle(Mouse(SDL_MOUSEBUTTONUP, 120, 210));
    pump.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    pump.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger: ignored
    pump.Handle(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    pump.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    const auto& s = Input::pointerSamples();
    // Seven events leave four samples: mouse down and up, then finger 7 down and up. The assert
    // stops the test before a shorter list is indexed.
    ASSERT_EQ(s.size(), 4u);
    // Screen y runs up from the bottom of the 960-pixel screen.
    EXPECT_EQ(s[0].action, PointerAction::Down);
    EXPECT_EQ(s[0].position, (Vec2{100.f, 760.f}));
    EXPECT_FALSE(s[0].touch);
    EXPECT_EQ(s[1].action, PointerAction::Up);
    EXPECT_EQ(s[1].position, (Vec2{120.f, 750.f}));
    // 0.25 * 540 = 135 across, and (1 - 0.75) * 960 = 240 up from the bottom.
    EXPECT_EQ(s[2].position, (Vec2{135.f, 240.f}));
    EXPECT_TRUE(s[2].touch);
    EXPECT_EQ(s[3].action, PointerAction::Up);
    EXPECT_EQ(s[3].position, (Vec2{270.f, 480.f}));
}

TEST_F(Events, FocusLossPausesAndReleasesEverythingUntilItReturns) {
    struct Listener : PauseListener {
        std::vector<bool> calls;
        void OnApplicationPause(bool p) override { calls.push_back(p); }
    } audio;
    Application::AddPauseListener(&audio);
    platform::EventPump pump(*display);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    pump.Handle(key);
    pump.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetMouseButton(0));
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(Application::isPaused());
    // No key-up or button-up was sent, so the release comes from the focus loss alone.
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetMouseButton(0));
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(Application::isPaused());
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    pump.Handle(bg);
    EXPECT_TRUE(Application::isPaused());
    // The listener is a local registered by address, so it must be removed before it goes out of
    // scope; TearDown changes the pause state after that.
    Application::RemovePauseListener(&audio);
    EXPECT_EQ(audio.calls, (std::vector<bool>{true, false, true}));
}

TEST_F(Events, KeysMapToTheGameNamesAndQuitAsksTheLoopToEnd) {
    EXPECT_EQ(platform::KeyFromSdl(SDLK_ESCAPE), Key::Escape);
    EXPECT_EQ(platform::KeyFromSdl(SDLK_AC_BACK), Key::Escape);  // a phone's back button
    EXPECT_EQ(platform::KeyFromSdl(SDLK_q), Key::Q);
    EXPECT_EQ(platform::KeyFromSdl(SDLK_7), Key::Alpha7);
    EXPECT_EQ(platform::KeyFromSdl(SDLK_F5), Key::F5);
    EXPECT_EQ(platform::KeyFromSdl(SDLK_BACKQUOTE), Key::BackQuote);
    EXPECT_EQ(platform::KeyFromSdl(SDLK_CAPSLOCK), Key::None);
    platform::EventPump pump(*display);
    // Cleared first so that a true below can only come from the SDL_QUIT event, and again
    // afterwards so the request does not carry over.
    Application::ClearQuit();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    pump.Handle(quit);
    EXPECT_TRUE(Application::quitRequested());
    Application::ClearQuit();
}

}  // namespace
}  // namespace pk::testing

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Image.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/Key.hpp"

namespace pk {
class Scene;
}

namespace pk::platform {

class Display;

// A scene driven headless from a test, as a player would: frames of the fixed frame time, pointer
// and keys through Input and the event dispatcher, pictures of the screen.
//
//   Scene scene;
//   BuildGameScene(ctx);                 // or any scene
//   HeadlessSession play(scene);
//   play.Frames(10);
//   ASSERT_TRUE(play.Tap("PlayButton"));  // pressed and released in the next frame
//   play.Frames(90);
//   Image shot = play.Screenshot();
//
// Make it after the scene and let it go before (it owns the scene's dispatcher).
class HeadlessSession {
  public:
    explicit HeadlessSession(Scene& scene, int width = 540, int height = 960);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Runs n frames; what was queued since the last frame happens at the start of the first.
    void Frames(int n = 1);
    // Off: frames are only stepped, and a picture is drawn when one is asked for (long runs in
    // tests go faster; what is drawn is the same).
    bool drawEveryFrame = true;
    int framesRun() const { return frames_; }

    // Queued for the next frame; x and y are fractions of the picture from its top left (bars
    // beside it excluded).
    void Down(float x, float y);
    void Move(float x, float y);
    void Up(float x, float y);
    // Pressed in the next frame, released in the one after.
    void Key(pk::Key k);
    // Press and release on the centre of the shown control named `name` (the screen as it stands
    // now). False, and nothing queued, when no shown control has that name.
    bool Tap(const std::string& name);
    // Runs frames until the control named `name` is shown and interface input is on, as an
    // input script's await does; false when `seconds` of game time pass first.
    bool Await(const std::string& name, float seconds = 60.f);

    // What the window would show (bars included), and the picture at the reference resolution.
    Image Screenshot();
    Image Picture();
    bool SaveScreenshot(const std::string& path);

    EventDispatcher& dispatcher() { return dispatcher_; }
    Display& display() { return *display_; }

  private:
    Scene& scene_;
    std::unique_ptr<Display> display_;
    EventDispatcher dispatcher_;
    std::vector<PointerSample> queued_;
    std::vector<pk::Key> pressNext_, releaseNext_;
    void DrawIfStale();

    int frames_ = 0;
    int drawnFrame_ = -1;
    bool wasFixed_;
    float wasDelta_;
};

}  // namespace pk::platform

/*
 * Plays a scene without a window by standing in for the frame loop. The pointer and key methods
 * only queue; Frames hands the queue to Input, steps the scene and counts the frame. Time and
 * Input are shared by the whole program, so the constructor saves the frame time settings before
 * changing them and the destructor puts them back. Pictures are drawn on demand when the last
 * drawn frame is not the current one.
 */
#include "platform/sdl/HeadlessSession.hpp"

#include "engine/assets/ImageIO.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/Application.hpp"
#include "platform/sdl/Display.hpp"
#include "platform/sdl/Runner.hpp"

namespace pk::platform {

HeadlessSession::HeadlessSession(Scene& scene, int width, int height)
    : scene_(scene),
      dispatcher_(scene),
      wasFixed_(Time::fixedFrameTime()),
      wasDelta_(Time::fixedDeltaTime()) {
    std::string error;
    display_ = Display::OpenHeadless(width, height, &error);
    // Not fatal: frames are still stepped, but the picture methods return an Image nothing was
    // read into.
    if (!display_) LogError("Headless session: " + error);
    Application::SetHeadless(true);
    Time::SetFixedFrameTime(true, 1.f / 90.f);  // restored when the session ends
    Input::Reset();
}

HeadlessSession::~HeadlessSession() {
    Input::Reset();
    Time::SetFixedFrameTime(wasFixed_, wasDelta_);
}

void HeadlessSession::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        Input::BeginFrame();
        // Releases go before presses, so a key queued again while held is let go and pressed anew.
        // A key queued before Frames(3) is pressed in the first frame, released in the second and
        // untouched in the third.
        for (pk::Key k : releaseNext_) Input::ReleaseKey(k);
        releaseNext_ = std::move(pressNext_);
        pressNext_.clear();
        for (pk::Key k : releaseNext_) Input::PressKey(k);
        for (const PointerSample& s : queued_) Input::PushPointer(s);
        queued_.clear();
        if (display_ && drawEveryFrame) {
            StepAndDraw(scene_, *display_, Time::fixedDeltaTime());
            // The count goes up only below, so this is the number the frame is about to get.
            drawnFrame_ = frames_ + 1;
        } else {
            scene_.Step(Time::fixedDeltaTime());
        }
        ++frames_;
    }
}

namespace {
// Converted when queued, not when the frame runs, so the screen size at the time of the call
// decides.
Vec2 FromFractions(float x, float y) {
    return PictureFractionToScreen(x, y);
}
}  // namespace

void HeadlessSession::Down(float x, float y) {
    queued_.push_back({PointerAction::Down, FromFractions(x, y), false});
}

void HeadlessSession::Move(float x, float y) {
    queued_.push_back({PointerAction::Move, FromFractions(x, y), false});
}

void HeadlessSession::Up(float x, float y) {
    queued_.push_back({PointerAction::Up, FromFractions(x, y), false});
}

void HeadlessSession::Key(pk::Key k) {
    pressNext_.push_back(k);
}

bool HeadlessSession::Tap(const std::string& name) {
    Vec2 centre;
    if (!dispatcher_.FindControl(name, &centre)) return false;
    queued_.push_back({PointerAction::Down, centre, false});
    queued_.push_back({PointerAction::Up, centre, false});
    return true;
}

bool HeadlessSession::Await(const std::string& name, float seconds) {
    const double start = Time::time();
    // Checked before any frame runs, so a control that is already usable costs no frames.
    // Otherwise the first frame run here also delivers input queued earlier.
    while (!(dispatcher_.enabled() && dispatcher_.FindControl(name))) {
        if (Time::time() - start >= static_cast<double>(seconds)) return false;
        Frames(1);
    }
    return true;
}

void HeadlessSession::DrawIfStale() {
    // Starting at -1 against 0 frames makes a picture possible before the first frame. Changes
    // made to the scene since the last drawing show only after another frame has run.
    if (!display_ || drawnFrame_ == frames_) return;
    DrawList list;
    RenderScene(scene_, list);
    display_->Render(list);
    drawnFrame_ = frames_;
}

Image HeadlessSession::Screenshot() {
    Image img;
    DrawIfStale();
    if (display_) display_->ReadPixels(img);
    return img;
}

Image HeadlessSession::Picture() {
    Image img;
    DrawIfStale();
    if (display_) display_->ReadTarget(img);
    return img;
}

bool HeadlessSession::SaveScreenshot(const std::string& path) {
    Image img = Screenshot();
    // A width of 0 means no pixels were read, and no file is written.
    return img.width > 0 && SavePng(path, img);
}

}  // namespace pk::platform

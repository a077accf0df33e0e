#include "platform/sdl/Runner.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/assets/ImageIO.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/StateDump.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/Application.hpp"
#include "engine/storage/Storage.hpp"
#include "platform/sdl/Display.hpp"
#include "platform/sdl/Events.hpp"

namespace pk::platform {

FramePacer::FramePacer() : freq_(SDL_GetPerformanceFrequency()) {
    Restart();
}

void FramePacer::Restart() {
    last_ = SDL_GetPerformanceCounter();
    deadline_ = last_;
}

float FramePacer::Tick() {
    std::uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last_) / static_cast<double>(freq_));
    last_ = now;
    return dt;
}

void FramePacer::WaitForNextFrame() {
    int fps = Time::targetFrameRate();
    if (fps <= 0) return;  // no cap
    std::uint64_t period = freq_ / static_cast<std::uint64_t>(fps);
    std::uint64_t now = SDL_GetPerformanceCounter();
    deadline_ += period;
    // Far behind (a stall): start the schedule again from now rather than racing to catch up.
    if (deadline_ + period < now) deadline_ = now + period;
    const std::uint64_t margin = freq_ * 15 / 10000;  // 1.5 ms
    while (true) {
        now = SDL_GetPerformanceCounter();
        if (now >= deadline_) break;
        if (deadline_ - now > margin)
            SDL_Delay(1);
        else
            SDL_Delay(0);  // spin the last stretch, yielding
    }
}

FrameTimeSummary SummarizeFrameTimes(std::vector<double> ms) {
    FrameTimeSummary s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    auto rank = [&](double q) {
        auto k = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size())));
        return ms[std::clamp<std::size_t>(k, 1, ms.size()) - 1];
    };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.max = ms.back();
    return s;
}

void FrameTimes::Clear() {
    update_.clear();
    draw_.clear();
    frame_.clear();
}

void FrameTimes::Add(double updateMs, double drawMs) {
    update_.push_back(updateMs);
    if (drawMs >= 0.0) draw_.push_back(drawMs);
    frame_.push_back(updateMs + std::max(0.0, drawMs));
}

FrameTimes& FrameTimes::Current() {
    static FrameTimes times;
    return times;
}

namespace {

double MsSince(std::uint64_t start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

JsonValue SummaryJson(const FrameTimeSummary& s) {
    JsonValue v = JsonValue::MakeObject();
    v.Set("median", s.median);
    v.Set("p99", s.p99);
    v.Set("max", s.max);
    return v;
}

StateSection perfSection{"perf", [] {
                             const FrameTimes& t = FrameTimes::Current();
                             JsonValue v = JsonValue::MakeObject();
                             v.Set("frames", t.frames());
                             v.Set("drawn", t.drawn());
                             v.Set("update", SummaryJson(t.Update()));
                             v.Set("draw", SummaryJson(t.Draw()));
                             v.Set("frame", SummaryJson(t.Frame()));
                             return v;
                         }};

// One frame, timed into the run's record; the picture only when `draw`.
void TimedFrame(Scene& scene, Display& display, float realSeconds, bool draw) {
    std::uint64_t start = SDL_GetPerformanceCounter();
    scene.Step(realSeconds);
    const double update = MsSince(start);
    double drawn = -1.0;
    if (draw) {
        start = SDL_GetPerformanceCounter();
        thread_local DrawList list;
        RenderScene(scene, list);
        display.Render(list);
        drawn = MsSince(start);
    }
    FrameTimes::Current().Add(update, drawn);
}

}  // namespace

void StepAndDraw(Scene& scene, Display& display, float realSeconds) {
    TimedFrame(scene, display, realSeconds, true);
}

namespace {

bool TakeScreenshot(Display& display, const std::string& path, std::string* error) {
    Image img;
    if (!display.ReadPixels(img) || !SavePng(path, img)) {
        if (error) *error = "cannot write the screenshot " + path;
        return false;
    }
    LogInfo("Screenshot " + path);
    return true;
}

// Feeds the script's events of `frame` to Input (taps resolve their control now, as the screen
// stands before this frame). Keys pressed by the script are released the frame after. An await
// holds back every later line until its control is shown and input is on; the lines after it
// count their frames from the frame where it ended.
class ScriptPlayer {
  public:
    explicit ScriptPlayer(const std::vector<ScriptEvent>& script) : script_(script) {}

    bool Apply(int frame, EventDispatcher& dispatcher, std::string* error) {
        for (Key k : release_) Input::ReleaseKey(k);
        release_.clear();
        auto where = [&](const ScriptEvent& ev) {
            return "input line " + std::to_string(ev.line) + ", frame " + std::to_string(frame);
        };
        for (; next_ < script_.size(); ++next_) {
            const ScriptEvent& ev = script_[next_];
            if (base_ + ev.frame > frame) break;
            auto at = [&](float fx, float fy) { return PictureFractionToScreen(fx, fy); };
            switch (ev.kind) {
                case ScriptEvent::Kind::Down:
                    Input::PushPointer({PointerAction::Down, at(ev.x, ev.y), false});
                    break;
                case ScriptEvent::Kind::Move:
                    Input::PushPointer({PointerAction::Move, at(ev.x, ev.y), false});
                    break;
                case ScriptEvent::Kind::Up:
                    Input::PushPointer({PointerAction::Up, at(ev.x, ev.y), false});
                    break;
                case ScriptEvent::Kind::Key: {
                    Key k = KeyFromName(ev.name);
                    Input::PressKey(k);
                    release_.push_back(k);
                    break;
                }
                case ScriptEvent::Kind::Tap: {
                    Vec2 centre;
                    if (!dispatcher.FindControl(ev.name, &centre)) {
                        if (error) *error = where(ev) + ": no shown control is named " + ev.name;
                        return false;
                    }
                    Input::PushPointer({PointerAction::Down, centre, false});
                    Input::PushPointer({PointerAction::Up, centre, false});
                    break;
                }
                case ScriptEvent::Kind::Await: {
                    if (!waiting_) {
                        waiting_ = true;
                        waitStart_ = Time::time();
                    }
                    if (dispatcher.enabled() && dispatcher.FindControl(ev.name)) {
                        waiting_ = false;
                        base_ = frame;
                        break;
                    }
                    if (Time::time() - waitStart_ >= static_cast<double>(ev.seconds)) {
                        if (error)
                            *error = where(ev) + ": waited " + Seconds(ev.seconds) +
                                     " s of game time for the control " + ev.name +
                                     ", which was never shown accepting input";
                        return false;
                    }
                    return true;  // still waiting: nothing after the await runs yet
                }
            }
        }
        return true;
    }

    // The await still waiting when the run ends, if any.
    const ScriptEvent* Waiting() const { return waiting_ ? &script_[next_] : nullptr; }

  private:
    static std::string Seconds(float s) {
        std::string t = std::to_string(s);
        while (t.size() > 1 && t.back() == '0') t.pop_back();
        if (!t.empty() && t.back() == '.') t.pop_back();
        return t;
    }

    const std::vector<ScriptEvent>& script_;
    std::size_t next_ = 0;
    int base_ = 0;  // the frame the current count starts from
    bool waiting_ = false;
    double waitStart_ = 0.0;
    std::vector<Key> release_;
};

bool WriteOutputsAfter(Display& display, const RunOptions& options, int frame, bool last,
                       std::string* error) {
    for (const Screenshot& s : options.screenshots)
        if (s.frame == frame || (s.frame == 0 && last))
            if (!TakeScreenshot(display, s.path, error)) return false;
    for (const StateDumpRequest& d : options.dumps)
        if (d.frame == frame || (d.frame == 0 && last)) {
            if (!Storage::WriteFileAtomic(d.path, StateDump::Snapshot(frame).Dump())) {
                if (error) *error = "cannot write the state dump " + d.path;
                return false;
            }
            LogInfo("State dump " + d.path);
        }
    return true;
}

bool StillWaiting(const ScriptPlayer& player, std::string* error) {
    const ScriptEvent* ev = player.Waiting();
    if (!ev) return false;
    if (error)
        *error = "input line " + std::to_string(ev->line) + ": the run ended while waiting for " +
                 "the control " + ev->name + " (more --frames?)";
    return true;
}

}  // namespace

int RunHeadless(Scene& scene, Display& display, EventDispatcher& dispatcher,
                const RunOptions& options, std::string* error) {
    ScriptPlayer player(options.script);
    EventPump pump(display);
    FramePacer clock;
    FrameTimes::Current().Clear();
    const int frames = std::max(1, options.frames);
    for (int frame = 1; frame <= frames; ++frame) {
        Input::BeginFrame();
        pump.Poll();
        if (!player.Apply(frame, dispatcher, error)) return 1;
        float dt = clock.Tick();
        const bool last = frame == frames;
        bool shot = options.drawEveryFrame;
        for (const Screenshot& s : options.screenshots)
            shot = shot || s.frame == frame || (s.frame == 0 && last);
        TimedFrame(scene, display, dt, shot);
        if (options.onFrame) options.onFrame(Time::deltaTime());
        if (!WriteOutputsAfter(display, options, frame, frame == frames, error)) return 1;
        if (Application::quitRequested()) break;
    }
    return StillWaiting(player, error) ? 1 : 0;
}

#ifndef __EMSCRIPTEN__
int RunWindow(Scene& scene, Display& display, EventDispatcher& dispatcher,
              const RunOptions& options, std::string* error) {
    ScriptPlayer player(options.script);
    EventPump pump(display);
    FramePacer pacer;
    FrameTimes::Current().Clear();
    int vsync = -1;
    for (int frame = 1; !Application::quitRequested(); ++frame) {
        if (options.frames > 0 && frame > options.frames) break;
        Input::BeginFrame();
        pump.Poll();
        if (Application::isPaused()) {
            // The clock stands still in the background; wait for the window to come back.
            SDL_WaitEventTimeout(nullptr, 100);
            pacer.Restart();
            --frame;
            continue;
        }
        if (Time::vSyncCount() != vsync) {
            vsync = Time::vSyncCount();
            display.SetVSync(vsync > 0);
        }
        if (!player.Apply(frame, dispatcher, error)) return 1;
        StepAndDraw(scene, display, pacer.Tick());
        if (options.onFrame) options.onFrame(Time::deltaTime());
        bool last = options.frames > 0 && frame == options.frames;
        if (!WriteOutputsAfter(display, options, frame, last, error)) return 1;
        display.Present();
        pacer.WaitForNextFrame();
    }
    return 0;
}
#else
namespace {

// In a page the browser owns the loop: it calls one frame at each of its animation frames (in
// step with the screen, and not at all while the tab is hidden), and the game never blocks.
struct BrowserLoop {
    Scene& scene;
    Display& display;
    EventDispatcher& dispatcher;
    const RunOptions& options;
    ScriptPlayer player;
    EventPump pump;
    FramePacer pacer;
    int frame = 0;
    bool shown = false;

    BrowserLoop(Scene& s, Display& d, EventDispatcher& e, const RunOptions& o)
        : scene(s), display(d), dispatcher(e), options(o), player(o.script), pump(d) {}

    void Frame() {
        Input::BeginFrame();
        pump.Poll();
        if (Application::quitRequested()) {
            emscripten_cancel_main_loop();
            return;
        }
        if (Application::isPaused()) {
            pacer.Restart();
            return;
        }
        ++frame;
        std::string error;
        if (!player.Apply(frame, dispatcher, &error)) {
            LogError(error);
            emscripten_cancel_main_loop();
            return;
        }
        StepAndDraw(scene, display, pacer.Tick());
        if (options.onFrame) options.onFrame(Time::deltaTime());
        display.Present();
        if (!shown) {
            shown = true;
            // The page takes its loading screen away and notes the time of the first picture.
            EM_ASM({
                if (Module.onFirstFrame) Module.onFirstFrame();
            });
        }
    }
};

BrowserLoop* gLoop = nullptr;

}  // namespace

// What the page's own scripts (and its browser test) may ask the running game.
extern "C" {

// The game's state as the desktop's --dump-state writes it.
EMSCRIPTEN_KEEPALIVE const char* pelkira_state() {
    static std::string text;
    text = StateDump::Snapshot(gLoop ? gLoop->frame : 0).Dump();
    return text.c_str();
}

// Where the shown control `name` is, as "x y" fractions of the canvas from its top left; an
// empty text when no such control is shown.
EMSCRIPTEN_KEEPALIVE const char* pelkira_control(const char* name) {
    static std::string text;
    text.clear();
    Vec2 centre;
    if (gLoop && gLoop->dispatcher.FindControl(name, &centre) && Screen::width() > 0 &&
        Screen::height() > 0)
        text = std::to_string(centre.x / static_cast<float>(Screen::width())) + " " +
               std::to_string(1.f - centre.y / static_cast<float>(Screen::height()));
    return text.c_str();
}

}  // extern "C"

int RunWindow(Scene& scene, Display& display, EventDispatcher& dispatcher,
              const RunOptions& options, std::string* /*error*/) {
    // Lives as long as the page. The loop call does not return: main's frame (the scene, the
    // display) is left in place for the browser to call into.
    auto* loop = new BrowserLoop(scene, display, dispatcher, options);
    gLoop = loop;
    emscripten_set_main_loop_arg([](void* p) { static_cast<BrowserLoop*>(p)->Frame(); }, loop, 0,
                                 1);
    return 0;
}
#endif

}  // namespace pk::platform

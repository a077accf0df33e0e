#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputScript.hpp"

namespace pk {
class Scene;
class EventDispatcher;
}  // namespace pk

namespace pk::platform {

class Display;

struct Screenshot {
    int frame = 0;  // taken after this frame is drawn; 0 = after the last frame
    std::string path;
};

// A JSON snapshot of the game's state (engine/log/StateDump.hpp) written after a frame.
struct StateDumpRequest {
    int frame = 0;  // written after this frame; 0 = after the last frame
    std::string path;
};

struct RunOptions {
    int frames = 0;  // headless: frames to run; window: 0 runs until quit
    std::vector<Screenshot> screenshots;
    std::vector<StateDumpRequest> dumps;
    std::vector<ScriptEvent> script;
    // Headless: off, a frame is drawn only when a screenshot wants it (long scripted runs in
    // tests go faster; what is drawn is the same).
    bool drawEveryFrame = true;
    // Called after each frame with its game time (headless runs drive the offline mixer here).
    std::function<void(float)> onFrame;
};

// Paces the window loop to Time::targetFrameRate() with vsync off: sleeps until about 1.5 ms
// before the frame's deadline, then spins, so frames keep time without burning a core.
class FramePacer {
  public:
    FramePacer();
    // Seconds since the previous call (the real frame time).
    float Tick();
    void WaitForNextFrame();
    // After a pause: the next frame time starts from now.
    void Restart();

  private:
    std::uint64_t freq_;
    std::uint64_t last_;
    std::uint64_t deadline_;
};

// The frame times of the current run, as the runner measures them: the scene's step (update)
// and the picture (draw: the draw list built and drawn into the display), in ms. The state dump
// carries them as `perf` {frames, update, draw, frame}, each {median, p99, max} (draw counts
// only the frames drawn, `drawn` of them; frame = update + draw), so a scripted run shows a
// slow frame. Each run starts a new record.
struct FrameTimeSummary {
    double median = 0.0, p99 = 0.0, max = 0.0;
};
// Nearest rank: the median is the value half of the frames reach, p99 the one 99% of them do.
FrameTimeSummary SummarizeFrameTimes(std::vector<double> ms);

class FrameTimes {
  public:
    void Clear();
    // drawMs < 0: the frame was not drawn.
    void Add(double updateMs, double drawMs);
    std::size_t frames() const { return update_.size(); }
    std::size_t drawn() const { return draw_.size(); }
    FrameTimeSummary Update() const { return SummarizeFrameTimes(update_); }
    FrameTimeSummary Draw() const { return SummarizeFrameTimes(draw_); }
    FrameTimeSummary Frame() const { return SummarizeFrameTimes(frame_); }
    // The run in progress (or the last one).
    static FrameTimes& Current();

  private:
    std::vector<double> update_, draw_, frame_;
};

// Runs `scene` headless for options.frames frames: scripted input before each frame, the frame,
// the picture, screenshots and state dumps. Returns the process exit code; a tap whose control
// is not shown, an await that runs out of time (or is still waiting when the frames run out),
// or a screenshot or dump that cannot be written, stops the run with 1 and the reason in
// `error`.
int RunHeadless(Scene& scene, Display& display, EventDispatcher& dispatcher,
                const RunOptions& options, std::string* error);

// The window loop until quit (or options.frames frames when set). The game clock stops while
// the window is in the background.
int RunWindow(Scene& scene, Display& display, EventDispatcher& dispatcher,
              const RunOptions& options, std::string* error);

// Runs one frame: the scene's step (pointer events first), then the picture into the display.
void StepAndDraw(Scene& scene, Display& display, float realSeconds);

}  // namespace pk::platform

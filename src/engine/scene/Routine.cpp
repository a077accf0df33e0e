#include "engine/scene/Routine.hpp"

#include "engine/scene/Ref.hpp"
#include "engine/scene/Time.hpp"

namespace pk {

namespace detail {

// Game time is summed from float frame times; allow for the rounding so that, at a fixed frame
// time, a wait of n frames' worth of seconds resumes after exactly n frames.
constexpr double kTimeSlack = 1e-5;

bool RoutineState::ReadyToResume() const {
    switch (wait) {
        case Wait::Frame:
            return true;
        case Wait::Until:
            return Time::time() + kTimeSlack >= resumeAt;
        case Wait::Condition:
            return !condition || condition();
    }
    return true;
}

void RoutineState::Resume() {
    if (Finished() || !current) return;
    running = true;
    try {
        current.resume();
    } catch (...) {
        running = false;
        done = true;
        DestroyFrames();
        throw;
    }
    running = false;
    if (Finished()) DestroyFrames();
}

void RoutineState::Stop() {
    if (Finished()) return;
    stopped = true;
    // A routine that stops itself (or its own chain) is still on the stack; its frames go when
    // it next suspends, in Resume.
    if (!running) DestroyFrames();
}

void RoutineState::DestroyFrames() {
    // Destroying the top frame destroys the child routines it holds, innermost last.
    if (top) top.destroy();
    top = {};
    current = {};
    condition = nullptr;
}

}  // namespace detail

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto* s = h.promise().state;
    s->current = h;
    s->wait = detail::RoutineState::Wait::Frame;
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    auto* s = h.promise().state;
    s->current = h;
    if (seconds <= 0.f) {
        s->wait = detail::RoutineState::Wait::Frame;
        return;
    }
    s->wait = detail::RoutineState::Wait::Until;
    s->resumeAt = Time::time() + static_cast<double>(seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    auto* s = h.promise().state;
    s->current = h;
    s->wait = detail::RoutineState::Wait::Condition;
    s->condition = std::move(condition);
}

}  // namespace pk

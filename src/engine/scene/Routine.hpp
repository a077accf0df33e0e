#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include "engine/log/StdCompat.hpp"

namespace pk {

class Component;
struct Lifetime;

namespace detail {

// What one started routine is doing: which coroutine to resume next and when. A routine and every
// child it awaits share one state, so stopping the routine stops the whole chain.
struct RoutineState {
    enum class Wait { Frame, Until, Condition };

    std::coroutine_handle<> top;      // outermost frame, owned here
    std::coroutine_handle<> current;  // innermost suspended frame, resumed next
    Component* owner = nullptr;
    std::shared_ptr<Lifetime> ownerLife;
    std::int64_t startFrame = 0;
    Wait wait = Wait::Frame;
    double resumeAt = 0.0;
    std::function<bool()> condition;
    bool running = false;
    bool done = false;
    bool stopped = false;

    RoutineState() = default;
    RoutineState(const RoutineState&) = delete;
    RoutineState& operator=(const RoutineState&) = delete;
    ~RoutineState() { DestroyFrames(); }

    bool Finished() const { return done || stopped; }
    bool ReadyToResume() const;
    // Runs the chain up to its next suspension; cleans up when it finishes or was stopped inside.
    void Resume();
    void Stop();
    void DestroyFrames();
};

}  // namespace detail

// A routine: a C++20 coroutine that the scene advances once per frame after the update handlers.
//
//   Routine Fade(float duration) {
//       for (float p = 0; p < 1; p += Time::deltaTime() / duration) {
//           Apply(p);
//           co_await NextFrame();
//       }
//       Apply(1);
//   }
//
// It does nothing until a component starts it (Component::StartRoutine) or another routine awaits
// it (co_await Fade(0.3f)), which runs the child at once and resumes the parent when it ends.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> parent;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.parent) {
                    p.state->current = p.parent;
                    return p.parent;
                }
                p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it as a child of the awaiting one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().parent = parent;
            parent.promise().state->current = child;
            return child;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{h_}; }

  private:
    Handle h_;
};

// Waits until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits the given seconds of game time: the routine resumes in the first frame whose game time has
// reached the deadline. Zero or less still waits one frame, as the engine's own wait does.
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits, checking once per frame, until the condition holds (checked first in the next frame).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// A handle on a started routine. An owner keeps one per purpose: starting a routine through a
// handle first stops the one it holds (Component::StartRoutine), so the newest request wins, and
// two operations that share a handle cancel each other.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}

    bool Running() const { return state_ && !state_->Finished(); }
    explicit operator bool() const { return Running(); }
    void Stop() {
        if (state_) state_->Stop();
        state_.reset();
    }

  private:
    std::shared_ptr<detail::RoutineState> state_;
};

}  // namespace pk

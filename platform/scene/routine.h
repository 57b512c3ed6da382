// Routines: C++20 coroutines that the world resumes once per frame.
//
//   platform::Routine Blink() {
//       co_await platform::WaitSeconds(0.1f);      // game time: stands still at time scale 0
//       co_await platform::WaitRealSeconds(1.0f);  // real time: runs on at time scale 0
//       co_await platform::NextFrame();
//       co_await platform::EndOfFrame();           // after rendering
//       co_await platform::WaitUntil([&] { return done; });
//       co_await OtherRoutine();                   // runs the child; resumes the frame it ends
//   }
//   StartRoutine(Blink());   // on a component: runs at once up to the first wait
//
// A routine belongs to the object of the component that started it and ends with it.
// Waits are measured on that object's world clock: the scheduler stamps a wait with the
// world's time and frame when the routine suspends on it.
#pragma once

#include <functional>
#include <memory>

#include "platform/scene/coroutine.h"

namespace platform {

class Time;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, EndOfFrame, GameTime, RealTime, Until };
    Kind kind = Kind::None;
    float seconds = 0;  // for GameTime and RealTime: how long, from the moment the wait began
    std::function<bool()> predicate;
    // Stamped by the scheduler when the routine suspends on the wait.
    bool stamped = false;
    double until = 0;   // game or real time to reach, in seconds
    int64_t frame = 0;  // frame in which the wait began; released no earlier than the next
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        co::coroutine_handle<promise_type> child;   // a nested routine this one awaits
        co::coroutine_handle<promise_type> parent;  // set while this one is awaited
        // The clock of the world running this routine, set by the scheduler before each resume.
        const Time* time = nullptr;
        bool done = false;

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine (to the scheduler or a parent routine).
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }
    bool Valid() const { return static_cast<bool>(_handle); }

    // Awaiting a routine from another one runs it as a child.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle _handle = nullptr;
};

/// Steps a routine tree once on a world's clock: resumes the innermost awaited child when
/// its wait is over; a parent resumes in the same step its child ends. Returns true when
/// done. endOfFrame selects the end-of-frame pass (only EndOfFrame waits are released there).
bool StepRoutine(Routine::Handle h, bool endOfFrame, const Time& time);
/// Runs a fresh routine up to its first wait.
void BeginRoutine(Routine::Handle h, const Time& time);
/// Destroys a routine tree (its children first).
void DestroyRoutine(Routine::Handle h);

/// A wait that sets the awaiting routine's RoutineWait.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

/// Waits the given game-time seconds (scaled; frozen while the time scale is 0).
WaitAwaiter WaitSeconds(float seconds);
/// Waits the given real seconds, whatever the time scale.
WaitAwaiter WaitRealSeconds(float seconds);
/// Resumes in the routine pass of the next frame.
WaitAwaiter NextFrame();
/// Resumes at the end of this frame, after rendering.
WaitAwaiter EndOfFrame();
/// Resumes in the first routine pass in which the predicate is true (checked once per frame).
WaitAwaiter WaitUntil(std::function<bool()> predicate);

/// Hands the awaiting routine the clock of the world that runs it, without waiting:
///   const Time& time = co_await platform::RoutineClock();
/// With several worlds alive, World::Current() may be another world than the routine's.
struct ClockAwaiter {
    const Time* time = nullptr;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept {
        time = h.promise().time;
        return false;  // goes straight on
    }
    const Time& await_resume() const noexcept { return *time; }
};
ClockAwaiter RoutineClock();

/// A started routine, for stopping it later. Empty once the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool Running() const { return _state && _state->running; }

private:
    friend class World;
    friend class Component;
    struct State {
        bool running = true;
    };
    std::shared_ptr<State> _state;
};

}  // namespace platform

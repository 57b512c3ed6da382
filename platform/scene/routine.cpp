/*
 * Drives trees of coroutines in which each routine awaits at most one child at a time. Beginning a
 * routine runs it to its first wait; each later step descends to the innermost routine, resumes it
 * if its wait is over, and passes control up to parents whose child has ended. After either, the
 * wait reached is stamped with the clock, because the awaiters record only its kind and length.
 */
#include "platform/scene/routine.h"

#include <exception>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends; the error goes to the log like any other exception.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::runtime_error("unknown exception in a routine"));
    }
    done = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_handle) DestroyRoutine(_handle);
        _handle = o._handle;
        o._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) DestroyRoutine(_handle);
}

bool Routine::await_suspend(Handle parent) {
    // Ownership leaves the awaited Routine here, so its destructor finds nothing to free. The
    // child is either destroyed below or kept in the parent's promise.
    Handle child = Release();
    if (!child) return false;
    child.promise().parent = parent;
    // The child needs the clock before it first runs, since RoutineClock reads it from the
    // promise.
    child.promise().time = parent.promise().time;
    child.resume();
    if (child.promise().done) {
        // The child finished without waiting: the parent goes straight on.
        child.destroy();
        return false;
    }
    parent.promise().child = child;
    return true;
}

namespace {

bool WaitOver(RoutineWait& w, bool endOfFrame, const Time& time) {
    using Kind = RoutineWait::Kind;
    // This pass skips the frame check below, so an EndOfFrame wait can end in the frame it began.
    if (endOfFrame) return w.kind == Kind::EndOfFrame;
    // Every other wait is first checked in the frame after it began: a routine is
    // stepped at most once per frame.
    if (w.kind != Kind::None && time.FrameCount() <= w.frame) return false;
    switch (w.kind) {
        case Kind::None: return true;
        case Kind::NextFrame: return true;
        case Kind::EndOfFrame: return false;
        case Kind::GameTime: return time.GameTime() >= w.until;
        case Kind::RealTime: return time.RealTime() >= w.until;
        // An empty predicate counts as true rather than being called, which would throw.
        case Kind::Until: return !w.predicate || w.predicate();
    }
    return true;
}

// Stamps the wait the tree now suspends on (its innermost routine's) with the clock.
void StampWait(Routine::Handle h, const Time& time) {
    while (h.promise().child) h = h.promise().child;
    RoutineWait& w = h.promise().wait;
    // A wait is stamped once. WaitSeconds(2) begun at game time 10 ends at 12; stamping it again
    // at 11 would move the end to 13.
    if (w.stamped || h.promise().done) return;
    w.stamped = true;
    w.frame = time.FrameCount();
    if (w.kind == RoutineWait::Kind::GameTime) w.until = static_cast<double>(time.GameTime()) + w.seconds;
    if (w.kind == RoutineWait::Kind::RealTime) w.until = static_cast<double>(time.RealTime()) + w.seconds;
}

bool Step(Routine::Handle h, bool endOfFrame, const Time& time) {
    auto& p = h.promise();
    if (p.done) return true;
    p.time = &time;
    if (p.child) {
        if (!Step(p.child, endOfFrame, time)) return false;
        // The finished child is cleared before the parent resumes, because the parent may await
        // another routine at once and store it in the same field.
        p.child.destroy();
        p.child = nullptr;
        h.resume();  // a parent resumes in the same step its child ends
        return p.done;
    }
    if (WaitOver(p.wait, endOfFrame, time)) {
        // Reset before resuming: the routine sets its next wait while it runs, and a later reset
        // would wipe that out.
        p.wait = RoutineWait{};
        h.resume();
    }
    return p.done;
}

}  // namespace

void BeginRoutine(Routine::Handle h, const Time& time) {
    h.promise().time = &time;
    h.resume();
    StampWait(h, time);
}

bool StepRoutine(Routine::Handle h, bool endOfFrame, const Time& time) {
    const bool done = Step(h, endOfFrame, time);
    if (!done) StampWait(h, time);
    return done;
}

void DestroyRoutine(Routine::Handle h) {
    if (!h) return;
    // The promise holds its child as a plain handle, so destroying the parent's frame alone would
    // leak the child's.
    if (h.promise().child) DestroyRoutine(h.promise().child);
    h.destroy();
}

WaitAwaiter WaitSeconds(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameTime;
    // Only the length is kept here; the end time is worked out when the suspended wait is stamped.
    w.seconds = seconds;
    return {std::move(w)};
}

WaitAwaiter WaitRealSeconds(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealTime;
    w.seconds = seconds;
    return {std::move(w)};
}

ClockAwaiter RoutineClock() { return {}; }

WaitAwaiter NextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    return {std::move(w)};
}

WaitAwaiter EndOfFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::EndOfFrame;
    return {std::move(w)};
}

WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

}  // namespace platform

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
    Handle child = Release();
    if (!child) return false;
    child.promise().parent = parent;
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

bool WaitOver(RoutineWait& w, bool endOfFrame) {
    using Kind = RoutineWait::Kind;
    if (endOfFrame) return w.kind == Kind::EndOfFrame;
    // Every other wait is first checked in the frame after it began: a routine is
    // stepped at most once per frame.
    if (w.kind != Kind::None && Time::FrameCount() <= w.frame) return false;
    switch (w.kind) {
        case Kind::None: return true;
        case Kind::NextFrame: return true;
        case Kind::EndOfFrame: return false;
        case Kind::GameTime: return Time::GameTime() >= w.until;
        case Kind::RealTime: return Time::RealTime() >= w.until;
        case Kind::Until: return !w.predicate || w.predicate();
    }
    return true;
}

}  // namespace

void BeginRoutine(Routine::Handle h) { h.resume(); }

bool StepRoutine(Routine::Handle h, bool endOfFrame) {
    auto& p = h.promise();
    if (p.done) return true;
    if (p.child) {
        if (!StepRoutine(p.child, endOfFrame)) return false;
        p.child.destroy();
        p.child = nullptr;
        h.resume();  // a parent resumes in the same step its child ends
        return p.done;
    }
    if (WaitOver(p.wait, endOfFrame)) {
        p.wait = RoutineWait{};
        h.resume();
    }
    return p.done;
}

void DestroyRoutine(Routine::Handle h) {
    if (!h) return;
    if (h.promise().child) DestroyRoutine(h.promise().child);
    h.destroy();
}

WaitAwaiter WaitSeconds(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameTime;
    w.frame = Time::FrameCount();
    w.until = static_cast<double>(Time::GameTime()) + seconds;
    return {std::move(w)};
}

WaitAwaiter WaitRealSeconds(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealTime;
    w.frame = Time::FrameCount();
    w.until = static_cast<double>(Time::RealTime()) + seconds;
    return {std::move(w)};
}

WaitAwaiter NextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    w.frame = Time::FrameCount();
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
    w.frame = Time::FrameCount();
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

}  // namespace platform

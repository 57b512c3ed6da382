// Small waiting routines for placing cars: run an action once, run two routines one
// after the other, an empty routine, and an interpolation over real (unscaled) time.
// Each returns a routine that the caller starts on a component (StartRoutine), which
// runs it at once up to its first wait.
#pragma once

#include <functional>

#include "platform/scene/routine.h"

class RacetrackCoroutineUtil {
public:
    /// Runs the action when first advanced (at once when started), waits one frame, ends.
    static platform::Routine Do(std::function<void()> action);
    /// Runs first to its end, then second.
    static platform::Routine Then(platform::Routine first, platform::Routine second);
    /// Then(first, Do(action)).
    static platform::Routine Then(platform::Routine first, std::function<void()> action);
    /// Ends at once.
    static platform::Routine EmptyCoroutine();
    /// Each step, until duration (seconds of real time) has passed: adds the real frame
    /// time to the elapsed time, calls action with elapsed / duration clamped to [0, 1],
    /// and waits for the end of the frame. A duration of 0 or less never calls the action;
    /// the last call gets 1. Real time runs on while the time scale is 0.
    static platform::Routine LerpUnscaled(float duration, std::function<void(float)> action);
};

#include "track/racetrack_coroutine_util.h"

#include <algorithm>
#include <utility>

#include "platform/core/time.h"

platform::Routine RacetrackCoroutineUtil::Do(std::function<void()> action) {
    if (action) action();
    co_await platform::NextFrame();
}

platform::Routine RacetrackCoroutineUtil::Then(platform::Routine first, platform::Routine second) {
    co_await first;
    co_await second;
}

platform::Routine RacetrackCoroutineUtil::Then(platform::Routine first, std::function<void()> action) {
    return Then(std::move(first), Do(std::move(action)));
}

platform::Routine RacetrackCoroutineUtil::EmptyCoroutine() { co_return; }

platform::Routine RacetrackCoroutineUtil::LerpUnscaled(float duration, std::function<void(float)> action) {
    // The clock of the world that runs this routine: with two worlds alive, the newest one
    // (World::Current) may not be it.
    const platform::Time& time = co_await platform::RoutineClock();
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += time.UnscaledDeltaTime();
        if (action) action(std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await platform::EndOfFrame();
    }
}

/*
 * Turns accumulated clock time into a loop number and a position within that loop, eases it and
 * passes the result to the kind's Apply, after a single Begin.
 */
#include "platform/tween/tween.h"

#include <cmath>

namespace platform {

float Tween::ProgressAt(long long loop, float u) const {
    // Mirrored before easing, so the way back retraces the same curve: in loop 1, u = 0.25 eases
    // 0.75.
    const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
    const float t = backwards ? 1.0f - u : u;
    return customEase ? customEase(t) : ApplyEase(ease, t);
}

void Tween::Write(float p) {
    Apply(p);
    if (onUpdate) onUpdate();
}

bool Tween::Advance(float dt) {
    if (_ended) return true;
    if (!TargetAlive()) {
        _ended = true;
        return true;
    }
    if (dt > 0.0f) _elapsed += dt;
    const double playing = _elapsed - static_cast<double>(delay > 0.0f ? delay : 0.0f);
    // A from-tween shows its start at once and waits there through the delay.
    if (!_begun && (from || playing >= 0.0)) {
        Begin();
        _begun = true;
        if (playing < 0.0) Write(ProgressAt(0, 0.0f));
    }
    if (playing < 0.0) return false;

    const bool infinite = loops < 0;
    const long long loopCount = loops < 1 ? 1 : loops;
    // A zero duration ends even an infinite tween here, which keeps the divisions below from
    // dividing by zero.
    if (!(duration > 0.0f) || (!infinite && playing >= static_cast<double>(duration) * loopCount)) {
        Write(ProgressAt(loopCount - 1, 1.0f));
        // Set first, so the callback already sees an inactive tween.
        _ended = true;
        if (onComplete) onComplete();
        return true;
    }
    // With duration 2 and playing 5, loop is 2 and u is 0.5.
    const double loop = std::floor(playing / duration);
    const auto u = static_cast<float>((playing - loop * duration) / duration);
    Write(ProgressAt(static_cast<long long>(loop), u));
    return false;
}

}  // namespace platform

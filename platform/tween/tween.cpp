#include "platform/tween/tween.h"

#include <cmath>

namespace platform {

float Tween::ProgressAt(long long loop, float u) const {
    const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
    return ApplyEase(ease, backwards ? 1.0f - u : u);
}

bool Tween::Advance(float dt) {
    if (_ended) return true;
    if (!TargetAlive()) {
        _ended = true;
        return true;
    }
    if (dt > 0.0f) _elapsed += dt;
    const double playing = _elapsed - static_cast<double>(delay > 0.0f ? delay : 0.0f);
    if (playing < 0.0) return false;
    if (!_begun) {
        Begin();
        _begun = true;
    }

    const bool infinite = loops < 0;
    const long long loopCount = loops < 1 ? 1 : loops;
    if (!(duration > 0.0f) || (!infinite && playing >= static_cast<double>(duration) * loopCount)) {
        Apply(ProgressAt(loopCount - 1, 1.0f));
        _ended = true;
        if (onComplete) onComplete();
        return true;
    }
    const double loop = std::floor(playing / duration);
    const auto u = static_cast<float>((playing - loop * duration) / duration);
    Apply(ProgressAt(static_cast<long long>(loop), u));
    return false;
}

}  // namespace platform

#include "platform/core/time.h"

namespace platform {

float Time::DeltaTime() const {
    // The frame loop runs fixed steps only at a time scale above 0, so inside one
    // the frame time is always the whole fixed step.
    return _inFixedStep ? kFixedDeltaTime : _deltaTime;
}

void Time::SetTimeScale(float scale) { _timeScale = scale > 0.0f ? scale : 0.0f; }  // NaN → 0 too

float Time::BeginFrame(float realDeltaSeconds) {
    float real = realDeltaSeconds > 0.0f ? realDeltaSeconds : 0.0f;  // NaN → 0 too
    if (real > kMaxFrameTime) real = kMaxFrameTime;
    _unscaledDeltaTime = real;
    _deltaTime = real * _timeScale;
    _realTime += real;
    _gameTime += _deltaTime;
    return _deltaTime;
}

}  // namespace platform

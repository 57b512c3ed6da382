// Critically damped smoothing: a value eased towards a target like a spring that just does
// not overshoot, carrying its own speed from frame to frame. For followers that must not
// jerk when their target moves (cameras); not for physics.
//
//   float speed = 0;                                       // kept between frames
//   height = SmoothDamp(height, targetHeight, speed, 0.3f, dt);
//
// smoothTime (seconds) is roughly the time to reach the target; it is kept at or above
// kMinSmoothTime, so 0 means "almost at once". A frame time of 0 (a paused game) leaves
// the value where it is and the speed at 0.
#pragma once

#include "platform/core/mathf.h"

namespace platform {

/// The shortest smoothing time used, seconds.
inline constexpr float kMinSmoothTime = 0.0001f;

/// One step of length deltaTime (seconds) from current towards target; velocity is the
/// speed state (units per second), read and written. maxSpeed caps the speed.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Mathf::Infinity);

/// SmoothDamp for angles in degrees: the target is taken the short way round the circle,
/// so from 350 towards 10 the value rises through 360. The result is not wrapped.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = Mathf::Infinity);

}  // namespace platform

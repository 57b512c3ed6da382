#include "platform/core/smooth_damp.h"

namespace platform {

// The spring's closed form is approximated by the Padé-like series 1 / (1 + x + 0.48x² +
// 0.235x³) of e^−x, exact enough for frame-sized steps and cheap.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = Mathf::Max(kMinSmoothTime, smoothTime);
    if (!(deltaTime > 0.0f)) {
        // No time passes: nothing moves, and no speed can be derived from a zero step.
        velocity = 0.0f;
        return current;
    }
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float wanted = target;
    // The speed cap limits how far behind the target the value may trail.
    const float maxChange = maxSpeed * smoothTime;
    const float change = Mathf::Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never pass the target: stop on it instead.
    if ((wanted - current > 0.0f) == (output > wanted)) {
        output = wanted;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    target = current + Mathf::DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace platform

#include "platform/camera/camera_noise.h"

#include <cmath>

#include "platform/core/mathf.h"
#include "platform/scene/registry.h"

namespace platform {

TRIKE_COMPONENT(CameraNoise);

namespace {

// Each of the six channels (position x, y, z, rotation x, y, z) reads the noise at its own
// offset in time, so that they do not pass through zero together.
constexpr double kChannelPhase[6] = {0.0, 0.37, 0.71, 0.13, 0.59, 0.83};

// An integer mixer with good avalanche: nearby inputs give unrelated outputs.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// The gradient of a channel at a whole time, in [−1, 1].
float Gradient(int32_t seed, int channel, int64_t i) {
    const uint32_t key = Mix(static_cast<uint32_t>(seed) * 0x9e3779b9u + static_cast<uint32_t>(channel) * 0x85ebca6bu);
    const uint32_t h = Mix(static_cast<uint32_t>(i) ^ Mix(key ^ static_cast<uint32_t>(static_cast<uint64_t>(i) >> 32)));
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffffu) * 2.0f - 1.0f;
}

}  // namespace

float CameraNoise::Noise(int32_t seed, int channel, double t) {
    // One-dimensional gradient noise: a random slope at each whole time, blended with the
    // quintic fade 6f⁵ − 15f⁴ + 10f³, so the value and its first two derivatives are smooth.
    const double whole = std::floor(t);
    const auto i = static_cast<int64_t>(whole);
    const auto f = static_cast<float>(t - whole);
    const float a = Gradient(seed, channel, i) * f;
    const float b = Gradient(seed, channel, i + 1) * (f - 1.0f);
    const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    // The blend stays within ±0.5; doubled to fill [−1, 1].
    return Mathf::Clamp((a + (b - a) * fade) * 2.0f, -1.0f, 1.0f);
}

void CameraNoise::Advance(float dt) {
    _time += static_cast<double>(dt) * static_cast<double>(frequency) * static_cast<double>(frequencyGain);
}

Vector3 CameraNoise::PositionOffset() const {
    return Vector3::Scale(Vector3(Noise(seed, 0, _time + kChannelPhase[0]), Noise(seed, 1, _time + kChannelPhase[1]),
                                  Noise(seed, 2, _time + kChannelPhase[2])),
                          positionAmplitude) *
           amplitudeGain;
}

Vector3 CameraNoise::RotationOffset() const {
    return Vector3::Scale(Vector3(Noise(seed, 3, _time + kChannelPhase[3]), Noise(seed, 4, _time + kChannelPhase[4]),
                                  Noise(seed, 5, _time + kChannelPhase[5])),
                          rotationAmplitude) *
           amplitudeGain;
}

void CameraNoise::Apply(Vector3& position, Quaternion& rotation) const {
    if (amplitudeGain == 0.0f) return;
    position = position + rotation * PositionOffset();
    rotation = rotation * Quaternion::Euler(RotationOffset());
}

}  // namespace platform

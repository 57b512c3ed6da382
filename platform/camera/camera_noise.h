// CameraNoise: smooth shake added to a virtual camera's placement when the main camera is
// put there. The profile (how far and how fast it shakes on each axis) is configuration;
// the two gains scale it and are meant to be written by game code every frame: an
// amplitude gain of 0 adds nothing at all, a frequency gain of 0 holds the shake still.
// Part of the virtual cameras room (virtual_camera.h).
//
// The noise is deterministic: the same seed, gains and frame times give the same shake,
// run after run. Its clock runs on game time, so a paused game (time scale 0) shakes no
// further.
#pragma once

#include <cstdint>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"

namespace platform {

class CameraNoise : public Component {
public:
    /// Scales the profile's amplitudes (0: no shake).
    float amplitudeGain = 1;
    /// Scales the profile's frequency (0: the shake holds still).
    float frequencyGain = 1;
    /// Largest offset along the camera's own x, y, z at gain 1, metres.
    Vector3 positionAmplitude = Vector3(0.1f, 0.1f, 0.1f);
    /// Largest turn about the camera's own x (pitch), y (yaw), z (roll) at gain 1, degrees.
    Vector3 rotationAmplitude = Vector3(1, 1, 0.5f);
    /// How often the shake changes direction at gain 1, per second.
    float frequency = 1;
    /// Picks one of many different shakes of the same profile.
    int32_t seed = 0;

    template <class V> void Fields(V& v) {
        v("amplitudeGain", amplitudeGain);
        v("frequencyGain", frequencyGain);
        v("positionAmplitude", positionAmplitude);
        v("rotationAmplitude", rotationAmplitude);
        v("frequency", frequency);
        v("seed", seed);
    }

    bool IsBehaviour() const override { return false; }

    /// Moves the noise clock on by dt seconds of game time, at frequency × frequencyGain.
    void Advance(float dt);
    /// Adds the shake of the current clock to a placement: the offset along the placement's
    /// own axes and the turn after its rotation.
    void Apply(Vector3& position, Quaternion& rotation) const;
    /// The shake of the current clock: offset in metres, turn in Euler degrees, both in
    /// the camera's own axes, with the amplitude gain applied.
    Vector3 PositionOffset() const;
    Vector3 RotationOffset() const;

    /// Smooth noise of one channel at time t: values in [−1, 1], 0 at whole t, changing
    /// smoothly in between; the same for the same (seed, channel, t).
    static float Noise(int32_t seed, int channel, double t);

private:
    // Noise time: seconds of game time × frequency × frequency gain, summed.
    double _time = 0.0;
};

}  // namespace platform

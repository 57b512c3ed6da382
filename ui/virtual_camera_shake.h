// VirtualCameraShake: turns shake requests (a kick, a crash) into noise on the active
// virtual camera. A request sets or adds to a shake strength; each frame the strength
// drives the camera noise's gains and fades by `attenuation` per second, so Once(1) shakes
// at full amplitude and dies out in 1 / attenuation seconds. Requests go to the instance
// that started last, through the static operations.
//
// The noise is taken from the director's active virtual camera the first time there is
// one, and kept; while there is none (or that camera has no CameraNoise) requests only
// add up and show nothing.
#pragma once

#include "platform/camera/camera_noise.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"

namespace platform {
class CameraDirector;
}

class VirtualCameraShake : public platform::Behaviour {
public:
    /// The registered instance; none before the first one starts and once it is gone.
    static VirtualCameraShake* Instance() { return _instance.Get(); }
    /// Adds power to the registered instance's shake; nothing without one.
    static void Add(float power);
    /// Sets the registered instance's shake to power; nothing without one.
    static void Once(float power);

    /// Frequency gain of the noise while it shakes.
    float frequency = 4;
    /// Amplitude gain of the noise at shake 1.
    float amplitude = 1;
    /// Shake lost per second.
    float attenuation = 4;

    template <class V> void Fields(V& v) {
        v("frequency", frequency);
        v("amplitude", amplitude);
        v("attenuation", attenuation);
    }

    /// Sets the shake to power when overwrite, else adds power to it.
    void AddShake(float power, bool overwrite);
    /// The shake strength now (above 1 only until the next frame).
    float Shake() const { return _shake; }

    void Start() override;
    void Update() override;

private:
    static inline platform::Ref<VirtualCameraShake> _instance;

    float _shake = 0;
    platform::CameraDirector* _brain = nullptr;  // a system of this world: it outlives every component
    platform::Ref<platform::CameraNoise> _lastNoise;
};

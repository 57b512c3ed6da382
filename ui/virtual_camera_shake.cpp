/*
 * Static requests are forwarded to the registered instance and change only _shake; Update turns
 * that number into noise gains and lets it fade. Start has to run first, since it registers the
 * instance and finds the director that Update asks for a camera.
 */
#include "ui/virtual_camera_shake.h"

#include "platform/camera/camera_director.h"
#include "platform/core/mathf.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(VirtualCameraShake);

void VirtualCameraShake::Add(float power) {
    if (VirtualCameraShake* shake = Instance()) shake->AddShake(power, false);
}

void VirtualCameraShake::Once(float power) {
    if (VirtualCameraShake* shake = Instance()) shake->AddShake(power, true);
}

void VirtualCameraShake::AddShake(float power, bool overwrite) { _shake = overwrite ? power : _shake + power; }

void VirtualCameraShake::Start() {
    _instance = this;
    _brain = GetWorld().FindSystem<platform::CameraDirector>();
}

void VirtualCameraShake::Update() {
    platform::CameraNoise* noise = _lastNoise.Get();
    if (!noise) {
        // Looking for the noise takes the frame: the gains are first written in the next one.
        if (platform::VirtualCamera* active = _brain ? _brain->ActiveVirtualCamera() : nullptr)
            _lastNoise = active->GetNoise();
        return;
    }
    if (_shake > 0) {
        noise->frequencyGain = frequency;
        // The gain is written before the fade, so Once(3) shows as 3 * amplitude for one frame
        // before the clamp brings it to 1 or less.
        noise->amplitudeGain = _shake * amplitude;
        _shake = platform::Mathf::Clamp01(_shake - GetWorld().GetTime().DeltaTime() * attenuation);
    } else {
        // Without this reset the last gains would stay on the noise after the fade.
        noise->frequencyGain = 0;
        noise->amplitudeGain = 0;
    }
}

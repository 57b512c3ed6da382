/*
 * Both sprites are redrawn in full by WheeWhoo from _isOn and _isRed, and Start, On, Off and a due
 * switch in Update all end there. Off leaves _isRed and the countdown alone, so On resumes the
 * interrupted phase.
 */
#include "content/alarm_light.h"

#include "platform/core/quaternion.h"
#include "platform/core/random.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(AlarmLight);

void AlarmLight::Start() {
    _countdown = frequency;
    _colorRed = colorRed;
    _colorBlue = colorBlue;
    WheeWhoo();
}

void AlarmLight::Update() {
    if (!_isOn) return;
    _countdown -= GetWorld().GetTime().DeltaTime();
    if (_countdown <= 0) {
        // The overshoot is dropped, so a frame switches at most once however long it was; with
        // frequency 0 it switches every frame.
        _countdown = frequency;
        _isRed = !_isRed;
        WheeWhoo();
    }
}

void AlarmLight::On() {
    _isOn = true;
    WheeWhoo();
}

void AlarmLight::Off() {
    _isOn = false;
    WheeWhoo();
}

void AlarmLight::WheeWhoo() {
    if (_isOn) {
        _colorBlue.a = _isRed ? faded : 1.0f;
        _colorRed.a = _isRed ? 1.0f : faded;
    } else {
        _colorBlue.a = 0;
        _colorRed.a = 0;
    }
    if (red) red->color = _colorRed;
    if (blue) blue->color = _colorBlue;
    for (platform::SpriteRenderer* sprite : {red.Get(), blue.Get()}) {
        if (!sprite) continue;
        const int angle = platform::Random::Range(0, kAngleSteps);
        sprite->GetTransform().SetRotation(platform::Quaternion::Euler(0, 0, static_cast<float>(angle)));
    }
}

/*
 * Bump sets a countdown, and Update turns what is left of it into a scale, then takes off the
 * frame time. Update writes the scale on resting frames too, so a scale set from elsewhere does
 * not last.
 */
#include "ui/protoui/bumpable.h"

#include "platform/core/mathf.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace QuorvikProtoUI::Core {

using platform::Mathf;
using platform::Vector3;

void Bumpable::RecordStartScale() {
    if (_recorded) return;
    _recorded = true;
    _startScale = GetTransform().LocalScale();
    // Worked out once, so changing bumpScale later does not alter the peak.
    _maxScale = _startScale * bumpScale;
}

void Bumpable::Start() { RecordStartScale(); }

void Bumpable::Bump() {
    RecordStartScale();
    GetTransform().SetLocalScale(_startScale);
    _countdown = bumpDuration;
}

void Bumpable::Update() {
    const float d = bumpDuration;
    const float c = _countdown;
    platform::Transform& transform = GetTransform();
    if (c > 0 && c > d / 2) {
        // With the defaults, 0.15 s left gives t = 0.5, a scale of 1.125 times the resting one.
        const float t = 2 * Mathf::Clamp01((d - c) / d);
        transform.SetLocalScale(Vector3::Lerp(_startScale, _maxScale, t));
    } else if (c > 0) {
        const float t = 2 * Mathf::Clamp01((d - c) / d) - 1;
        transform.SetLocalScale(Vector3::Lerp(_maxScale, _startScale, t));
    } else {
        transform.SetLocalScale(_startScale);
    }
    _countdown -= GetWorld().GetTime().DeltaTime();
}

}  // namespace QuorvikProtoUI::Core

TRIKE_COMPONENT(QuorvikProtoUI::Core::Bumpable);

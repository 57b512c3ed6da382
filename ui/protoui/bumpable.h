// ui/protoui: Bumpable, a short scale "bump" of a widget: Bump() grows it to bumpScale
// times its resting scale over the first half of bumpDuration and back over the second.
// A bump while one runs starts again from the resting scale.
#pragma once

#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"

namespace QuorvikProtoUI::Core {

class Bumpable : public platform::Behaviour {
public:
    /// Scale at the top of the bump, as a factor of the resting scale.
    float bumpScale = 1.25f;
    /// Seconds of game time the whole bump lasts (out and back).
    float bumpDuration = 0.2f;

    template <class V> void Fields(V& v) {
        v("bumpScale", bumpScale);
        v("bumpDuration", bumpDuration);
    }

    void Start() override;
    void Update() override;

    /// Starts the bump from the resting scale.
    void Bump();

    /// The resting scale (the object's scale before its first frame).
    platform::Vector3 StartScale() const { return _startScale; }

private:
    // Takes the resting scale from the object the first time it is needed: before the
    // first frame, or at a bump that comes before it, so an early bump cannot take a
    // scale of zero for the resting one.
    void RecordStartScale();

    platform::Vector3 _startScale = platform::Vector3::One();
    platform::Vector3 _maxScale = platform::Vector3::One();
    // Seconds of the bump left; at or below 0 the widget rests.
    float _countdown = 0.0f;
    bool _recorded = false;
};

}  // namespace QuorvikProtoUI::Core

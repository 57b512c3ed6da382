// A small UI helper: logs "Done" when the pointer goes down on its element (a quick
// check that pointer events reach it) and can pulse its own scale.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

class TransformTools : public platform::Behaviour {
public:
    /// A rectangle transform of the canvas; set in scenes, read by nothing yet.
    platform::Ref<platform::Transform> Target;

    template <class V> void Fields(V& v) { v("Target", Target); }

    // Pointer events on the element, called by the canvas's event dispatch.
    /// Writes the log line "Done".
    void OnPointerDown();
    void OnPointerUp() {}
    void OnPointerEnter() {}
    void OnPointerExit() {}
    void OnPointerClick() {}

    /// Tweens the own local scale to (value, value, value) over duration seconds and
    /// back again (2 yoyo loops), with the default ease.
    void Pulsate(float value, float duration);
};

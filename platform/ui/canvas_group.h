// CanvasGroup: settings shared by an element and everything under it. alpha multiplies
// the opacity of every image and text below (groups inside groups multiply); with
// interactable off, the buttons below take no clicks; with blocksRaycasts off, nothing
// below is hit by the pointer at all (the pointer passes through to what lies beneath).
#pragma once

#include "platform/scene/component.h"
#include "platform/tween/opacity.h"

namespace platform {

class CanvasGroup : public Component, public OpacityTarget {
public:
    /// Opacity multiplier in [0, 1].
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    template <class V> void Fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }

    bool IsBehaviour() const override { return false; }
    float Opacity() const override { return alpha; }
    void SetOpacity(float opacity) override { alpha = opacity; }
};

}  // namespace platform

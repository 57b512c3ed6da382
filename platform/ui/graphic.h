// UIGraphic: what images and texts on a canvas share: a colour (its alpha is the
// element's opacity, tweenable) and whether the pointer hits it. An element is drawn and
// hit only while the component is enabled on an active object under an enabled canvas;
// an element whose opacity after its groups is 0 is drawn as nothing and is not hit.
#pragma once

#include "platform/core/color.h"
#include "platform/scene/component.h"
#include "platform/tween/opacity.h"

namespace platform {

class RectTransform;

class UIGraphic : public Component, public OpacityTarget {
public:
    Color color = Color::White();
    /// The pointer hits this element (and, through it, the button it belongs to); off lets
    /// the pointer through to what lies beneath.
    bool raycastTarget = true;

    bool IsBehaviour() const override { return false; }
    float Opacity() const override { return color.a; }
    void SetOpacity(float opacity) override { color.a = opacity; }

    /// The element's rectangle transform (nullptr when the object has none: not drawn).
    RectTransform* Rect() const;
};

}  // namespace platform

// SafeArea: fits its element's rectangle to the device's safe area (the part of the
// screen clear of the notch, rounded corners and the home bar), so what it holds is never
// under them. It sets the element's anchors to the safe area in shares of the screen and
// zeroes its size delta and anchored position; it belongs directly under a canvas, whose
// rectangle is the screen (elsewhere it logs one error and leaves its element alone).
// The safe area is a setting of the canvas system (CanvasSystem::SetSafeArea); without
// one it is the whole screen.
//
// The fit is made when the element is first laid out and again only when the safe area
// or the screen size changes, so a move or a tween of the element in between is kept.
#pragma once

#include "platform/core/vector2.h"
#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class SafeArea : public Component {
public:
    bool IsBehaviour() const override { return false; }

    /// Sets an element's anchors to a safe area given in pixels of a screen of that size,
    /// with no size delta or offset (what the canvas does to a SafeArea's element).
    static void Fit(RectTransform& rect, const UIRect& safeArea, Vector2 screen);

    /// Fits this SafeArea's element when it was not fitted yet for this safe area and
    /// screen size; the canvas calls it before each resolve of the element. A parent that
    /// is not a canvas logs one error naming the object, and nothing is fitted.
    void Refit(RectTransform& rect, const UIRect& safeArea, Vector2 screen);

private:
    bool _fitted = false;  // _fittedArea and _fittedScreen hold the last fit
    UIRect _fittedArea;
    Vector2 _fittedScreen;
    bool _parentReported = false;
};

}  // namespace platform

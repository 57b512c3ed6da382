/*
 * Turns a pixel rectangle into anchors that are shares of the screen, with Refit guarding the
 * static Fit by checking the parent and the inputs of the last fit.
 */
#include "platform/ui/safe_area.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/scene/object_path.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"

namespace platform {

TRIKE_COMPONENT(SafeArea);

void SafeArea::Fit(RectTransform& rect, const UIRect& safeArea, Vector2 screen) {
    // The negated comparisons also refuse a NaN size, before anything is divided by it.
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return;
    // On a screen 2000 high, y 100 and height 1800 give anchors 0.05 and 0.95.
    rect.anchorMin = Vector2(safeArea.x / screen.x, safeArea.y / screen.y);
    rect.anchorMax = Vector2((safeArea.x + safeArea.width) / screen.x, (safeArea.y + safeArea.height) / screen.y);
    rect.sizeDelta = Vector2::Zero();
    rect.SetAnchoredPosition(Vector2::Zero());
}

void SafeArea::Refit(RectTransform& rect, const UIRect& safeArea, Vector2 screen) {
    // The anchors are shares of the screen: only the canvas's rectangle is the screen.
    const Transform* parent = GetTransform().Parent();
    if (!parent || !parent->GetSceneObject().GetComponent<Canvas>()) {
        if (!_parentReported) {
            _parentReported = true;
            Log::Error(fmt::format("SafeArea on {}: its parent is not a canvas; the element is not fitted",
                                   ObjectPath(GetSceneObject())));
        }
        return;
    }
    // A screen that Fit refused is remembered too; a usable size differs from it, so the fit is
    // still made.
    if (_fitted && _fittedArea == safeArea && _fittedScreen == screen) return;
    Fit(rect, safeArea, screen);
    _fitted = true;
    _fittedArea = safeArea;
    _fittedScreen = screen;
}

}  // namespace platform

#include "platform/ui/safe_area.h"

#include "platform/scene/registry.h"

namespace platform {

TRIKE_COMPONENT(SafeArea);

void SafeArea::Fit(RectTransform& rect, const UIRect& safeArea, Vector2 screen) {
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return;
    rect.anchorMin = Vector2(safeArea.x / screen.x, safeArea.y / screen.y);
    rect.anchorMax = Vector2((safeArea.x + safeArea.width) / screen.x, (safeArea.y + safeArea.height) / screen.y);
    rect.sizeDelta = Vector2::Zero();
    rect.SetAnchoredPosition(Vector2::Zero());
}

}  // namespace platform

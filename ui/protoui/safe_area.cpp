/*
 * Turns the canvas's safe rectangle from pixels into anchor shares of the screen. Start finds the
 * rectangle and applies it once; Update then polls each frame, and Refresh returns early while
 * nothing has changed.
 */
#include "ui/protoui/safe_area.h"

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas_system.h"

namespace QuorvikProtoUI::Core {

void SafeArea::Start() {
    _panel = GetComponent<platform::RectTransform>();
    if (!_panel) {
        platform::Log::Error("Cannot apply safe area - no RectTransform found on " + Name());
        // This removes the whole object, not just the component.
        GetWorld().Destroy(GetSceneObject());
        return;
    }
    Refresh();
}

void SafeArea::Update() { Refresh(); }

void SafeArea::Refresh() {
    platform::RectTransform* panel = _panel.Get();
    auto* canvas = GetWorld().FindSystem<platform::CanvasSystem>();
    // Leaves _applied unset when the canvas system is missing, so the next frame tries again.
    if (!panel || !canvas) return;
    const platform::UIRect safe = canvas->SafeArea();
    const int width = canvas->ScreenWidth();
    const int height = canvas->ScreenHeight();
    // Phones turn between portrait and landscape; the screen's sides tell which it is.
    const bool portrait = height >= width;
    // _applied forces the first pass through, even if the readings equal the fields' initial
    // values.
    if (_applied && safe == _lastSafeArea && width == _lastScreenWidth && height == _lastScreenHeight &&
        portrait == _lastPortrait)
        return;
    _applied = true;
    _lastSafeArea = safe;
    _lastScreenWidth = width;
    _lastScreenHeight = height;
    _lastPortrait = portrait;

    platform::UIRect r = safe;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    if (ignoreHorizontal) {
        r.x = 0;
        r.width = w;
    }
    if (ignoreVertical) {
        r.y = 0;
        r.height = h;
    }
    // On a 1000 by 2000 screen, a safe area at y 100 with height 1800 gives vertical anchors 0.05
    // and 0.95.
    panel->anchorMin = platform::Vector2(r.x / w, r.y / h);
    panel->anchorMax = platform::Vector2((r.x + r.width) / w, (r.y + r.height) / h);
}

}  // namespace QuorvikProtoUI::Core

TRIKE_COMPONENT(QuorvikProtoUI::Core::SafeArea);

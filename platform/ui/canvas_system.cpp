#include "platform/ui/canvas_system.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace platform {

struct CanvasSystem::Walk {};

CanvasSystem::CanvasSystem() : _atlas(std::make_unique<FontAtlas>()) {}
CanvasSystem::~CanvasSystem() = default;

void CanvasSystem::Step(World&, FramePhase, float) {}
void CanvasSystem::SetScreenSize(int width, int height) {
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
}
void CanvasSystem::SetSafeArea(const UIRect& pixels) {
    _safeArea = pixels;
    _hasSafeArea = true;
}
UIRect CanvasSystem::SafeArea() const {
    return _hasSafeArea ? _safeArea : UIRect{0, 0, static_cast<float>(_width), static_cast<float>(_height)};
}
void CanvasSystem::Layout(World&) {}
std::vector<OverlayDraw> CanvasSystem::BuildOverlay(World&) { return {}; }
UIGraphic* CanvasSystem::HitTest(World&, Vector2) { return nullptr; }
Button* CanvasSystem::ButtonAt(World&, Vector2) { return nullptr; }
Button* CanvasSystem::PressedButton() const { return _pressed.Get(); }
const Font* CanvasSystem::GetFont(FontStyle) { return nullptr; }
void CanvasSystem::SetFontPath(FontStyle style, std::string path) {
    _fontPaths[static_cast<int>(style)] = std::move(path);
}
void CanvasSystem::AddCanvas(Canvas& canvas) { _canvases.Add(canvas); }
void CanvasSystem::RemoveCanvas(Canvas& canvas) { _canvases.Remove(canvas); }

}  // namespace platform

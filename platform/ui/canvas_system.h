// The on-screen canvas room: overlays of rectangles, images, texts and buttons drawn
// over the 3D world, laid out in screen pixels from anchors (rect_transform.h) with a
// reference resolution (canvas.h) and the device's safe area (safe_area.h), faded by
// groups (canvas_group.h) and tapped with the primary pointer (button.h). Components:
// Canvas, RectTransform, SafeArea, UIImage, UIText, CanvasGroup, Button.
//
// CanvasSystem is the world's system for it. In the Input phase, right after the input
// is latched, it resolves every canvas for the screen size of the frame and hands the
// pointer to the buttons: a press on a button claims the pointer (Input::ClaimPointer)
// until it goes up, so the game never sees it. In the Render phase, before the render
// system, it resolves again (tweens and game code have moved things since) and gives the
// render system the frame's overlay: every visible image and text, canvases by sort
// order, parents before children. Both backends draw the overlay after the 3D views; the
// null backend keeps it for tests.
//
// Each canvas resolves its own subtree, parents before children, every frame (layout
// follows the hierarchy, so there is no per-component list to keep in order).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/render/render_frame.h"
#include "platform/scene/component_list.h"
#include "platform/scene/system.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace platform {

class Button;
class Canvas;
class UIGraphic;
class World;

/// How the screen is held: portrait when it is at least as tall as it is wide.
enum class ScreenOrientation { Portrait = 0, Landscape = 1 };

class CanvasSystem : public System {
public:
    /// The fonts of the two styles (DejaVu Sans from the system's fonts).
    static constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    CanvasSystem();
    ~CanvasSystem() override;

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Input || phase == FramePhase::Render; }
    void Step(World& world, FramePhase phase, float dt) override;

    // ---- Screen ----
    /// The screen size in pixels the canvases are resolved for: the world's Input gives it
    /// each frame when there is one; otherwise the last size set here (540×960 at first).
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }
    /// Portrait when the screen's height is at least its width, else landscape.
    ScreenOrientation Orientation() const {
        return _height >= _width ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
    }
    /// The device's safe area in screen pixels (origin bottom-left); it is clipped to the
    /// screen. Without one (the default, and headless) it is the whole screen.
    void SetSafeArea(const UIRect& pixels);
    void ClearSafeArea() { _hasSafeArea = false; }
    UIRect SafeArea() const;

    // ---- Layout and drawing ----
    /// Resolves every enabled canvas now (what each step does first) and keeps the list
    /// of what the pointer can hit, which ButtonAt and PointerOverUI use until the next
    /// layout: the canvas as it was laid out for this frame's pointer.
    void Layout(World& world);
    /// The overlay of the canvases as they are now (resolves first).
    std::vector<OverlayDraw> BuildOverlay(World& world);

    // ---- Pointer ----
    /// The top-most element the pointer hits at a screen point (pixels), or nullptr,
    /// with the canvases laid out as they are now:
    /// graphics with raycastTarget, enabled on active objects, not fully transparent, not
    /// under a group that blocks no raycasts, inside their rectangle; later canvases and
    /// later elements first.
    UIGraphic* HitTest(World& world, Vector2 pixels);
    /// The button that a press at that point would take: the top-most hit's own button or
    /// its nearest ancestor's, when that button takes presses; else nullptr. Tested
    /// against the last layout's hit list (a fresh walk before the first layout).
    Button* ButtonAt(World& world, Vector2 pixels);
    /// The buttons a tap on their centre would press now (each once, in hit-list order),
    /// from the last layout's hit list (a fresh walk before the first layout): what a
    /// player could tap, without a walk of the scene.
    std::vector<Button*> TappableButtons(World& world);
    /// The button being pressed now, or nullptr.
    Button* PressedButton() const;
    /// This frame's pointer position is over an element the pointer hits (a panel, an
    /// image, a button), whether or not it is down, as of the frame's layout. Game code
    /// that must not act on taps over the canvas at all can ask this; presses on buttons
    /// are already claimed.
    bool PointerOverUI(World& world);

    // ---- Fonts ----
    /// The font of a style, read on first use; nullptr (and one error naming the file)
    /// when it cannot be read.
    const Font* GetFont(FontStyle style);
    /// Reads the font of a style from another file (from its next use on).
    void SetFontPath(FontStyle style, std::string path);
    FontAtlas& Atlas() { return *_atlas; }

    /// Canvases join while enabled (Canvas::OnEnable / OnDisable).
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    struct Walk;
    struct Hit;
    // Walks the canvases as they are now: layout, and the hit list when asked for.
    void WalkCanvases(World& world, std::vector<Hit>* hits);
    // The top-most graphic of a hit list at a point, or nullptr.
    static UIGraphic* TopHit(const std::vector<Hit>& hits, Vector2 pixels);
    // The button a press on this graphic would take: its own or its nearest ancestor's
    // within its canvas, when that button takes presses; else nullptr.
    static Button* ButtonOf(UIGraphic& hit);
    // The hit at a point from the last layout's list, or a fresh walk before there is one.
    UIGraphic* LaidOutHit(World& world, Vector2 pixels);
    // The enabled canvases in drawing order (sort order, then creation), roots only.
    std::vector<Canvas*> SortedCanvases();
    void HandlePointer(World& world);

    ComponentList<Canvas> _canvases;
    std::vector<Hit> _hits;  // what the pointer can hit, as of the last Layout
    bool _hasHits = false;
    int _width = 540;
    int _height = 960;
    bool _hasSafeArea = false;
    UIRect _safeArea;
    Ref<Button> _pressed;
    bool _claiming = false;  // a press began on a button and the pointer has not gone up
    std::string _fontPaths[2] = {kRegularFontPath, kBoldFontPath};
    std::unique_ptr<Font> _fonts[2];
    bool _fontTried[2] = {false, false};
    std::unique_ptr<FontAtlas> _atlas;
};

}  // namespace platform

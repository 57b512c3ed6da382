// Canvas: the root of an on-screen overlay drawn over the 3D world. Its rectangle is the
// whole screen; its children's rectangle transforms lay out inside it. Canvases are
// drawn by ascending sort order (a higher order is drawn later, on top, and is hit first
// by the pointer), each one over every camera's picture.
//
// Scaling: with ScaleWithScreenSize the canvas measures its children in units of a
// reference resolution (the screen the layout was made for). The scale factor is
//     2 ^ lerp(log2(screenWidth / refWidth), log2(screenHeight / refHeight), match)
// with match = matchWidthOrHeight (0 follows the width, 1 the height), and an element's
// pixel size is its size × the factor, so the same layout fills screens of other sizes;
// positions in world space stay screen pixels. ConstantPixelSize keeps the factor at 1.
//
// The canvas places its own Transform each resolve: world position at the screen's
// centre, no rotation, world scale = the factor. A canvas under another canvas is drawn
// as an element of the outer one (its own sort order and scaling are not used).
#pragma once

#include "platform/core/vector2.h"
#include "platform/fields/enum_names.h"
#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

namespace platform {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
public:
    /// Drawing order among canvases: higher is drawn later (on top).
    int sortOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// The screen size the layout is made for, pixels (both above 0).
    Vector2 referenceResolution = Vector2(540.0f, 960.0f);
    /// 0: scale with the width, 1: with the height, between: a blend (in log space).
    float matchWidthOrHeight = 0.0f;

    template <class V> void Fields(V& v) {
        v("sortOrder", sortOrder);
        v("scaleMode", scaleMode);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
    }
    /// Refuses a reference resolution that is not above 0 and a match outside [0, 1].
    void CheckFields(FieldReadContext& ctx) const;

    bool IsBehaviour() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    /// The scale factor for a screen (see above).
    static float ScaleFactorFor(Vector2 screen, CanvasScaleMode mode, Vector2 reference, float match);
    /// The factor as of the last resolve (1 before).
    float ScaleFactor() const { return _scaleFactor; }
    /// The canvas's rectangle in its own space, canvas units (the screen / the factor,
    /// centred on the origin), as of the last resolve.
    UIRect Rect() const { return _rect; }

    /// Resolves for a screen of that size in pixels: places the Transform, sets the
    /// factor and rectangle. The canvas system calls it before resolving the children.
    void Resolve(Vector2 screen);

private:
    float _scaleFactor = 1.0f;
    UIRect _rect;
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize);

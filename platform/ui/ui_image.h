// UIImage: a canvas element drawn as a picture (a sprite file under the asset directory,
// tinted by the colour) or, without one, a flat colour — with rounded corners when
// cornerRadius is above 0 (buttons). A Filled image shows only a part of itself, from
// fillAmount 0 (nothing) to 1 (all): Horizontal grows from the left (origin 0) or the
// right (1), Vertical from the bottom (0) or the top (1), Radial360 sweeps around the
// centre from the top (origin 0; 1 right, 2 bottom, 3 left), clockwise or not.
#pragma once

#include <string>

#include "platform/fields/enum_names.h"
#include "platform/ui/graphic.h"

namespace platform {

enum class ImageType { Simple = 0, Filled = 1 };
enum class ImageFillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class UIImage : public UIGraphic {
public:
    /// Picture file under the asset directory; empty: the flat colour.
    std::string sprite;
    ImageType type = ImageType::Simple;
    ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
    /// Share shown, clamped to [0, 1] when drawn.
    float fillAmount = 1.0f;
    /// Where the fill starts (see above).
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Radius of the corners in canvas units (0: square corners); at most half the
    /// shorter side. Flat colours only (a sprite draws square).
    float cornerRadius = 0.0f;

    // "type" names the component in scene files, so the image type is "imageType" there.
    template <class V> void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("raycastTarget", raycastTarget);
        v("imageType", type);
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount);
        v("fillOrigin", fillOrigin);
        v("fillClockwise", fillClockwise);
        v("cornerRadius", cornerRadius);
    }
    /// Refuses a fill origin the fill method does not have and a negative radius.
    void CheckFields(FieldReadContext& ctx) const;

    /// The fill amount as drawn: clamped to [0, 1], 1 for a Simple image.
    float ShownFill() const;
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::ImageType, Simple, Filled);
TRIKE_ENUM_NAMES(platform::ImageFillMethod, Horizontal, Vertical, Radial360);

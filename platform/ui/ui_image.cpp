/*
 * Checks an image's fields as they are read and works out the share of it to draw.
 */
#include "platform/ui/ui_image.h"

#include <fmt/format.h>

#include "platform/scene/registry.h"

namespace platform {

TRIKE_COMPONENT(UIImage);

void UIImage::CheckFields(FieldReadContext& ctx) const {
    // Origin 3 is therefore valid for Radial360 only; the two straight methods take 0 or 1.
    const int origins = fillMethod == ImageFillMethod::Radial360 ? 4 : 2;
    if (fillOrigin < 0 || fillOrigin >= origins)
        ctx.Fail(fmt::format("fillOrigin {} is not one of the {} origins of this fill method (0 to {})", fillOrigin,
                             origins, origins - 1));
    if (cornerRadius < 0.0f) ctx.Fail(fmt::format("cornerRadius {} is negative", cornerRadius));
}

float UIImage::ShownFill() const {
    if (type == ImageType::Simple) return 1.0f;
    // The negated comparison makes a NaN amount draw nothing.
    if (!(fillAmount > 0.0f)) return 0.0f;
    return fillAmount < 1.0f ? fillAmount : 1.0f;
}

}  // namespace platform

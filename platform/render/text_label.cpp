#include "platform/render/text_label.h"

#include <algorithm>

#include "platform/render/quad_bounds.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

namespace platform {

TRIKE_COMPONENT(TextLabel);

namespace {

// Width of an average glyph as a share of the line height; enough for a bounds estimate.
constexpr float kAverageAdvance = 0.6f;

}  // namespace

Bounds TextLabel::WorldBounds() const {
    size_t longest = 0;
    size_t current = 0;
    int lines = 1;
    for (char ch : text) {
        if (ch == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        // Count code points, not bytes: continuation bytes of UTF-8 add no width.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) longest = std::max(longest, ++current);
    }
    const float width = static_cast<float>(longest) * kAverageAdvance * size;
    const float height = static_cast<float>(lines) * size;
    float centerX = 0.0f;
    if (alignment == TextAlignment::Left) centerX = width * 0.5f;
    if (alignment == TextAlignment::Right) centerX = -width * 0.5f;
    return LocalBoxToWorld(GetTransform().LocalToWorldMatrix(), {centerX, 0.0f, 0.0f}, {width, height, 0.0f});
}

}  // namespace platform

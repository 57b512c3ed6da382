// World-space text: a line (or lines, split at '\n') of text in the object's local x–y
// plane, read from the object's −z side (like a sprite), drawn blended with the
// transparent surfaces from a glyph atlas of the game's font.
#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/fields/enum_names.h"
#include "platform/render/renderer.h"

namespace platform {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextLabel : public Renderer {
public:
    std::string text;
    /// Height of one line in the object's local units (metres before scale).
    float size = 1.0f;
    Color color = Color::White();
    /// Where the object's origin sits on each line: its left end, middle or right end.
    /// Lines are centred vertically on the origin as a block.
    TextAlignment alignment = TextAlignment::Center;

    template <class V> void Fields(V& v) {
        v("text", text);
        v("size", size);
        v("color", color);
        v("alignment", alignment);
    }

    /// A box around the text's lines estimated from the character counts (0.6 line
    /// heights per character), placed in the world.
    Bounds WorldBounds() const override;
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::TextAlignment, Left, Center, Right);

// UIText: a text label on a canvas, drawn from a TrueType font (DejaVu Sans, regular or
// bold) through the canvas system's glyph atlas. Lines break at '\n' only; each line is
// placed in the element's rectangle by the horizontal alignment and the block of lines
// by the vertical one; text wider than the rectangle runs over its sides.
//
// Markup: the game writes rich-text tags in some strings ("<color=#ff0>", "<b>",
// "</b>", "</color>", "<i>", "<size=40>"). They are not rendered: the label shows the
// text with every such tag taken out (StripMarkup), in its own colour, size and style.
// A '<' that does not open one of those tags is shown as it is.
#pragma once

#include <string>

#include "platform/core/vector2.h"
#include "platform/fields/enum_names.h"
#include "platform/render/text_label.h"
#include "platform/ui/graphic.h"

namespace platform {

enum class FontStyle { Regular = 0, Bold = 1 };
enum class VerticalAlignment { Top = 0, Middle = 1, Bottom = 2 };

class UIText : public UIGraphic {
public:
    UIText() { raycastTarget = false; }

    std::string text;
    /// Height of a line's characters (the font's em), canvas units.
    float fontSize = 36.0f;
    FontStyle fontStyle = FontStyle::Regular;
    TextAlignment alignment = TextAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;

    template <class V> void Fields(V& v) {
        v("text", text);
        v("color", color);
        v("raycastTarget", raycastTarget);
        v("fontSize", fontSize);
        v("fontStyle", fontStyle);
        v("alignment", alignment);
        v("verticalAlignment", verticalAlignment);
    }
    /// Refuses a font size that is not above 0.
    void CheckFields(FieldReadContext& ctx) const;

    /// The text as shown: the markup tags taken out.
    std::string ShownText() const { return StripMarkup(text); }
    /// Width of the widest line and height of the lines, canvas units, measured with the
    /// real font (zero when the font could not be read).
    Vector2 PreferredSize() const;

    /// Takes the rich-text tags out of a string (see above).
    static std::string StripMarkup(const std::string& text);
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::FontStyle, Regular, Bold);
TRIKE_ENUM_NAMES(platform::VerticalAlignment, Top, Middle, Bottom);

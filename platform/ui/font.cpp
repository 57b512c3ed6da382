#include "platform/ui/font.h"

namespace platform {

struct Font::Data {};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& why) {
    why = "fonts are not read yet: " + path;
    return nullptr;
}

float Font::Ascent(float) const { return 0; }
float Font::Descent(float) const { return 0; }
float Font::LineHeight(float) const { return 0; }
float Font::LineWidth(std::string_view, float) const { return 0; }
Vector2 Font::Measure(std::string_view, float) const { return {}; }
std::vector<Font::PlacedGlyph> Font::LayoutLine(std::string_view, float, FontAtlas&) const { return {}; }
std::vector<uint32_t> Font::DecodeUtf8(std::string_view) { return {}; }

FontAtlas::FontAtlas() = default;

}  // namespace platform

// Fonts for the canvas: TrueType files read with stb_truetype, measured exactly (advance
// widths and kerning at any size), and rasterised glyph by glyph into one shared atlas
// the first time a glyph is needed at a pixel size. The atlas is an OverlayPixels
// picture the render backends upload when its version changes (the rows that changed,
// which it tracks). When it is full it is
// cleared and refilled with the glyphs asked for from then on (its version changes too).
//
// Text is UTF-8; a byte sequence that is not UTF-8 shows as U+FFFD. A character the font
// lacks is drawn as the font's missing-glyph box.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/render/render_frame.h"

namespace platform {

class FontAtlas;

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Reads a TrueType file; nullptr and why (naming the file) when it cannot be read or
    /// is not a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& why);
    const std::string& Path() const { return _path; }
    /// A number no other font of this process has had: the atlas keys glyphs by it, so a
    /// font read again (a new font at the old one's address) never finds the old glyphs.
    uint64_t Serial() const { return _serial; }

    /// Distance from the baseline up to the top of the tallest glyphs, and down to the
    /// bottom (a positive number), and the distance between baselines, all in pixels for
    /// a font size of `size` pixels (the em height).
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineHeight(float size) const;
    /// Width of one line (no '\n') at size pixels: advances and kerning.
    float LineWidth(std::string_view line, float size) const;
    /// Widest line and height of all lines (split at '\n'), pixels.
    Vector2 Measure(std::string_view text, float size) const;

    /// One glyph placed on a line: its box relative to the pen on the baseline (pixels,
    /// y up) and where it lies in the atlas (texture coordinates, v down).
    struct PlacedGlyph {
        Vector2 min;
        Vector2 max;
        Vector2 uvMin;
        Vector2 uvMax;
    };
    /// Lays out one line at size pixels from x = 0 on the baseline, rasterising missing
    /// glyphs into the atlas. Glyphs with nothing to draw (spaces) are left out.
    std::vector<PlacedGlyph> LayoutLine(std::string_view line, float size, FontAtlas& atlas) const;

    /// Decodes UTF-8 into code points (bad sequences become U+FFFD).
    static std::vector<uint32_t> DecodeUtf8(std::string_view text);

private:
    Font() = default;
    struct Data;
    std::unique_ptr<Data> _data;
    std::string _path;
    uint64_t _serial = 0;
};

class FontAtlas {
public:
    /// Side of the square atlas, pixels.
    static constexpr int kSide = 1024;

    FontAtlas();
    /// The picture: white glyphs with their coverage in alpha.
    const OverlayPixels& Pixels() const { return _pixels; }
    /// Glyphs rasterised since the atlas was last cleared.
    int GlyphCount() const { return static_cast<int>(_glyphs.size()); }
    /// Times the atlas was full and started over.
    int Resets() const { return _resets; }

private:
    friend class Font;
    struct Entry {
        // Box of the glyph's bitmap relative to the pen, pixels, y down (stb's convention).
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        // Where the bitmap lies in the atlas.
        int ax = 0;
        int ay = 0;
    };
    // The glyph's entry, rasterised on first use; font serial, glyph index, pixel size in
    // 1/4 pixels.
    using Key = std::tuple<uint64_t, int, int>;
    const Entry& Find(const Font& font, const void* fontInfo, int glyph, float scale, int quarterPixels);
    void Clear();

    OverlayPixels _pixels;
    std::map<Key, Entry> _glyphs;
    int _shelfX = 1;
    int _shelfY = 1;
    int _shelfHeight = 0;
    int _resets = 0;
};

}  // namespace platform

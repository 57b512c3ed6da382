#include "platform/ui/font.h"

#include <stb_truetype.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "platform/fields/quote.h"
#include "platform/storage/file_io.h"

namespace platform {
namespace {

// Font files the canvas reads are a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t kMaxFontBytes = 32u * 1024u * 1024u;
// The code point shown for bytes that are not UTF-8.
constexpr uint32_t kReplacement = 0xFFFD;
// Pixels left empty around each glyph in the atlas, so that filtering never reads a
// neighbour.
constexpr int kPadding = 1;

// Versions of atlas pictures are unique over the process: a backend that keeps the
// texture of an atlas since destroyed never mistakes a new atlas at the same address for
// the old one.
uint64_t NextPixelsVersion() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// Serials of fonts are unique over the process for the same reason: glyphs of a font
// since destroyed are never taken for those of a new font at the same address.
uint64_t NextFontSerial() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

}  // namespace

struct Font::Data {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0;  // font units
    int descent = 0;
    int lineGap = 0;

    float Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& why) {
    ReadResult read = ReadFile(path, kMaxFontBytes);
    if (!read.Ok()) {
        why = fmt::format("font {}: {}", Quoted(path, kShownPathMaxChars), read.problem);
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->_path = path;
    font->_serial = NextFontSerial();
    font->_data = std::make_unique<Data>();
    Data& d = *font->_data;
    d.bytes = std::move(*read.bytes);
    const int offset = d.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&d.info, d.bytes.data(), offset)) {
        why = fmt::format("font {}: not a TrueType font", Quoted(path, kShownPathMaxChars));
        return nullptr;
    }
    stbtt_GetFontVMetrics(&d.info, &d.ascent, &d.descent, &d.lineGap);
    return font;
}

float Font::Ascent(float size) const { return static_cast<float>(_data->ascent) * _data->Scale(size); }

float Font::Descent(float size) const { return -static_cast<float>(_data->descent) * _data->Scale(size); }

float Font::LineHeight(float size) const {
    return static_cast<float>(_data->ascent - _data->descent + _data->lineGap) * _data->Scale(size);
}

float Font::LineWidth(std::string_view line, float size) const {
    const float scale = _data->Scale(size);
    int units = 0;
    int previous = 0;
    for (const uint32_t cp : DecodeUtf8(line)) {
        const int glyph = stbtt_FindGlyphIndex(&_data->info, static_cast<int>(cp));
        if (previous != 0) units += stbtt_GetGlyphKernAdvance(&_data->info, previous, glyph);
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&_data->info, glyph, &advance, &bearing);
        units += advance;
        previous = glyph;
    }
    return static_cast<float>(units) * scale;
}

Vector2 Font::Measure(std::string_view text, float size) const {
    float widest = 0.0f;
    int lines = 0;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find('\n', begin);
        const std::string_view line =
            text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        const float w = LineWidth(line, size);
        if (w > widest) widest = w;
        ++lines;
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return {widest, static_cast<float>(lines) * LineHeight(size)};
}

std::vector<Font::PlacedGlyph> Font::LayoutLine(std::string_view line, float size, FontAtlas& atlas) const {
    std::vector<PlacedGlyph> out;
    // Glyphs are rasterised at the size rounded to a quarter pixel, and the pen advances
    // with the same scale, so a label measures as it draws.
    const int quarter = static_cast<int>(std::lround(size * 4.0f));
    if (quarter <= 0) return out;
    const float scale = _data->Scale(static_cast<float>(quarter) * 0.25f);
    const float side = static_cast<float>(FontAtlas::kSide);
    float pen = 0.0f;
    int previous = 0;
    for (const uint32_t cp : DecodeUtf8(line)) {
        const int glyph = stbtt_FindGlyphIndex(&_data->info, static_cast<int>(cp));
        if (previous != 0) pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&_data->info, previous, glyph)) * scale;
        const FontAtlas::Entry& e = atlas.Find(*this, &_data->info, glyph, scale, quarter);
        if (e.x1 > e.x0 && e.y1 > e.y0) {
            PlacedGlyph g;
            g.min = Vector2(pen + static_cast<float>(e.x0), -static_cast<float>(e.y1));
            g.max = Vector2(pen + static_cast<float>(e.x1), -static_cast<float>(e.y0));
            g.uvMin = Vector2(static_cast<float>(e.ax) / side, static_cast<float>(e.ay) / side);
            g.uvMax =
                Vector2(static_cast<float>(e.ax + e.x1 - e.x0) / side, static_cast<float>(e.ay + e.y1 - e.y0) / side);
            out.push_back(g);
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&_data->info, glyph, &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        previous = glyph;
    }
    return out;
}

std::vector<uint32_t> Font::DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07u;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

FontAtlas::FontAtlas() {
    _pixels.width = kSide;
    _pixels.height = kSide;
    Clear();
    _resets = 0;
}

void FontAtlas::Clear() {
    _pixels.rgba.assign(static_cast<size_t>(kSide) * kSide * 4, 0);
    // White everywhere, coverage in alpha: the vertex colour gives the text its colour.
    for (size_t i = 0; i < _pixels.rgba.size(); i += 4) {
        _pixels.rgba[i] = 255;
        _pixels.rgba[i + 1] = 255;
        _pixels.rgba[i + 2] = 255;
    }
    _glyphs.clear();
    _shelfX = kPadding;
    _shelfY = kPadding;
    _shelfHeight = 0;
    _pixels.version = NextPixelsVersion();
    _pixels.wholeVersion = _pixels.version;
    _pixels.rowVersions.assign(static_cast<size_t>(kSide), _pixels.version);
    ++_resets;
}

const FontAtlas::Entry& FontAtlas::Find(const Font& font, const void* fontInfo, int glyph, float scale,
                                        int quarterPixels) {
    const Key key{font.Serial(), glyph, quarterPixels};
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;

    const auto* info = static_cast<const stbtt_fontinfo*>(fontInfo);
    Entry e;
    stbtt_GetGlyphBitmapBox(info, glyph, scale, scale, &e.x0, &e.y0, &e.x1, &e.y1);
    const int w = e.x1 - e.x0;
    const int h = e.y1 - e.y0;
    if (w > 0 && h > 0 && w + 2 * kPadding <= kSide && h + 2 * kPadding <= kSide) {
        if (_shelfX + w + kPadding > kSide) {
            _shelfX = kPadding;
            _shelfY += _shelfHeight + kPadding;
            _shelfHeight = 0;
        }
        if (_shelfY + h + kPadding > kSide) Clear();
        e.ax = _shelfX;
        e.ay = _shelfY;
        std::vector<unsigned char> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h));
        stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, scale, scale, glyph);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                _pixels.rgba[(static_cast<size_t>(e.ay + y) * kSide + static_cast<size_t>(e.ax + x)) * 4 + 3] =
                    bitmap[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        _shelfX += w + kPadding;
        if (h > _shelfHeight) _shelfHeight = h;
        _pixels.version = NextPixelsVersion();
        for (int y = e.ay; y < e.ay + h; ++y) _pixels.rowVersions[static_cast<size_t>(y)] = _pixels.version;
    } else {
        // Nothing to draw (a space), or a glyph larger than the atlas: drawn as nothing.
        e.x1 = e.x0;
        e.y1 = e.y0;
    }
    return _glyphs.emplace(key, e).first->second;
}

}  // namespace platform

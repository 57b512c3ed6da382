#include "app/trikerace_track/raster_image.h"

#include <fmt/format.h>
#include <stb_image_write.h>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "platform/fields/quote.h"

namespace {

// Rows of the 3×5 digit glyphs, top first; bit 2 is the left column.
constexpr uint8_t kDigitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kGlyphGap = 1;

// Pixels far outside any picture: coordinates beyond them clip alike, and int arithmetic
// on them cannot overflow.
constexpr double kFarPixel = 1 << 24;

// A pixel coordinate rounded down and clamped to ±kFarPixel; NaN counts as far outside.
int FloorPixel(double v) {
    if (std::isnan(v)) return -static_cast<int>(kFarPixel);
    return static_cast<int>(std::clamp(std::floor(v), -kFarPixel, kFarPixel));
}
int CeilPixel(double v) {
    if (std::isnan(v)) return -static_cast<int>(kFarPixel);
    return static_cast<int>(std::clamp(std::ceil(v), -kFarPixel, kFarPixel));
}

bool AllFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Cohen–Sutherland: moves the ends of the line from a to b that lie outside the
// rectangle [lo, hiX] × [lo, hiY] onto its border; false when no part of the line lies
// inside. Each new end is computed from the slope, so an end far out keeps the line
// exact where it crosses the rectangle (in a line along an axis, exactly).
bool ClipLine(double& ax, double& ay, double& bx, double& by, double lo, double hiX, double hiY) {
    const auto code = [&](double x, double y) {
        return (x < lo ? 1 : 0) | (x > hiX ? 2 : 0) | (y < lo ? 4 : 0) | (y > hiY ? 8 : 0);
    };
    int ca = code(ax, ay), cb = code(bx, by);
    // Each pass puts one end on one more edge: four per end at most.
    for (int pass = 0; pass < 8 && (ca | cb) != 0; ++pass) {
        if ((ca & cb) != 0) return false;
        const bool first = ca != 0;
        const int out = first ? ca : cb;
        double x = 0, y = 0;
        if (out & 8) {
            x = ax + (bx - ax) * ((hiY - ay) / (by - ay));
            y = hiY;
        } else if (out & 4) {
            x = ax + (bx - ax) * ((lo - ay) / (by - ay));
            y = lo;
        } else if (out & 2) {
            y = ay + (by - ay) * ((hiX - ax) / (bx - ax));
            x = hiX;
        } else {
            y = ay + (by - ay) * ((lo - ax) / (bx - ax));
            x = lo;
        }
        // Far out the sums lose precision: the new end stays on the rectangle.
        x = std::clamp(x, lo, hiX);
        y = std::clamp(y, lo, hiY);
        if (first) {
            ax = x;
            ay = y;
            ca = code(ax, ay);
        } else {
            bx = x;
            by = y;
            cb = code(bx, by);
        }
    }
    return (ca | cb) == 0;
}

int CountDigits(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

int RasterImage::ToPixel(float v) { return FloorPixel(v); }

RasterImage::RasterImage(int width, int height, Rgb background) : _width(width), _height(height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        throw std::invalid_argument(
            fmt::format("a picture of {} × {} pixels: each side must be 1 to {} pixels", width, height, kMaxSide));
    _rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    FillRect(0, 0, width - 1, height - 1, background);
}

Rgb RasterImage::At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 3;
    return {_rgb[i], _rgb[i + 1], _rgb[i + 2]};
}

void RasterImage::Set(int x, int y, Rgb color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 3;
    _rgb[i] = color.r;
    _rgb[i + 1] = color.g;
    _rgb[i + 2] = color.b;
}

void RasterImage::FillRect(int x0, int y0, int x1, int y1, Rgb color) {
    for (int y = std::max(y0, 0); y <= std::min(y1, _height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, _width - 1); ++x) Set(x, y, color);
}

void RasterImage::FillTriangle(float ax, float ay, float bx, float by, float cx, float cy, Rgb color) {
    if (!AllFinite({ax, ay, bx, by, cx, cy})) return;
    // In double: corners far outside the picture would overflow the products in float.
    const double area = (double{bx} - ax) * (double{cy} - ay) - (double{by} - ay) * (double{cx} - ax);
    if (area == 0.0) return;
    const int x0 = std::max(0, FloorPixel(std::min({ax, bx, cx})));
    const int x1 = std::min(_width - 1, CeilPixel(std::max({ax, bx, cx})));
    const int y0 = std::max(0, FloorPixel(std::min({ay, by, cy})));
    const int y1 = std::min(_height - 1, CeilPixel(std::max({ay, by, cy})));
    // A pixel is inside when its centre lies on the inner side of all three edges.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
            const double w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
            const double w2 = 1.0 - w0 - w1;
            if (w0 >= 0 && w1 >= 0 && w2 >= 0) Set(x, y, color);
        }
    }
}

void RasterImage::FillDisc(float cx, float cy, float radius, Rgb color) {
    if (!AllFinite({cx, cy, radius})) return;
    // Only the part inside the picture is visited.
    const int x0 = std::max(0, FloorPixel(double{cx} - radius)),
              x1 = std::min(_width - 1, CeilPixel(double{cx} + radius));
    const int y0 = std::max(0, FloorPixel(double{cy} - radius)),
              y1 = std::min(_height - 1, CeilPixel(double{cy} + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= double{radius} * radius) Set(x, y, color);
        }
}

void RasterImage::DrawLine(float x0, float y0, float x1, float y1, float thickness, Rgb color) {
    if (!AllFinite({x0, y0, x1, y1, thickness})) return;
    const double radius = std::max(0.5f, thickness * 0.5f);
    // Clipped to the picture grown by the line's radius, so that a line reaching far
    // outside costs no more than one across the picture.
    double ax = x0, ay = y0, bx = x1, by = y1;
    if (!ClipLine(ax, ay, bx, by, -radius - 1, _width + radius + 1, _height + radius + 1)) return;
    const int steps = std::max(1, CeilPixel(std::hypot(bx - ax, by - ay) * 2.0));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        FillDisc(static_cast<float>(ax + (bx - ax) * t), static_cast<float>(ay + (by - ay) * t),
                 static_cast<float>(radius), color);
    }
}

void RasterImage::DrawDigits(int x, int y, const std::string& text, int scale, Rgb color) {
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        const auto& rows = kDigitRows[c - '0'];
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int col = 0; col < kGlyphWidth; ++col)
                if (rows[row] & (4 >> col))
                    FillRect(x + col * scale, y + row * scale, x + (col + 1) * scale - 1, y + (row + 1) * scale - 1,
                             color);
        x += (kGlyphWidth + kGlyphGap) * scale;
    }
}

int RasterImage::DigitsWidth(const std::string& text, int scale) {
    const int n = CountDigits(text);
    return n == 0 ? 0 : (n * (kGlyphWidth + kGlyphGap) - kGlyphGap) * scale;
}

int RasterImage::DigitsHeight(int scale) { return kGlyphHeight * scale; }

std::vector<uint8_t> RasterImage::EncodePng() const {
    std::vector<uint8_t> png;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, _width, _height, 3, _rgb.data(), _width * 3) == 0) png.clear();
    return png;
}

platform::WriteResult RasterImage::WritePng(const std::string& path) const {
    const std::vector<uint8_t> png = EncodePng();
    if (png.empty())
        return {fmt::format("cannot write \"{}\": the picture cannot be encoded as PNG", platform::ShownPath(path))};
    return platform::WriteFileAtomic(path, png);
}

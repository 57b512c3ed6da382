#include "app/trikerace_track/raster_image.h"

#include <stb_image_write.h>
#include <algorithm>
#include <cmath>

namespace {

// Rows of the 3×5 digit glyphs, top first; bit 2 is the left column.
constexpr uint8_t kDigitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kGlyphGap = 1;

int CountDigits(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

RasterImage::RasterImage(int width, int height, Rgb background)
    : _width(width), _height(height), _rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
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
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0.0f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
    const int x1 = std::min(_width - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
    const int y1 = std::min(_height - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
    // A pixel is inside when its centre lies on the inner side of all three edges.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
            const float w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 >= 0 && w1 >= 0 && w2 >= 0) Set(x, y, color);
        }
    }
}

void RasterImage::FillDisc(float cx, float cy, float radius, Rgb color) {
    const int x0 = static_cast<int>(std::floor(cx - radius)), x1 = static_cast<int>(std::ceil(cx + radius));
    const int y0 = static_cast<int>(std::floor(cy - radius)), y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) Set(x, y, color);
        }
}

void RasterImage::DrawLine(float x0, float y0, float x1, float y1, float thickness, Rgb color) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 2.0f)));
    const float radius = std::max(0.5f, thickness * 0.5f);
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        FillDisc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, color);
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

bool RasterImage::WritePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), _width, _height, 3, _rgb.data(), _width * 3) != 0;
}

// A small RGB raster with the few drawing operations the track preview needs: filled
// triangles, thick lines, discs and digits drawn from a built-in 3×5 pixel font.
// Coordinates are pixels, x to the right and y down; drawing clips at the borders, and
// shapes reaching far outside the picture cost no more than those inside it (shapes with
// a coordinate that is not finite are skipped).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/file_io.h"

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

class RasterImage {
public:
    /// The longest side a picture may have, pixels.
    static constexpr int kMaxSide = 16384;

    /// Throws std::invalid_argument unless both sides are 1 to kMaxSide pixels.
    RasterImage(int width, int height, Rgb background);

    int Width() const { return _width; }
    int Height() const { return _height; }
    Rgb At(int x, int y) const;

    void Set(int x, int y, Rgb color);
    void FillRect(int x0, int y0, int x1, int y1, Rgb color);
    void FillTriangle(float ax, float ay, float bx, float by, float cx, float cy, Rgb color);
    void FillDisc(float cx, float cy, float radius, Rgb color);
    /// A line thickness pixels wide, with round ends.
    void DrawLine(float x0, float y0, float x1, float y1, float thickness, Rgb color);
    /// Draws the digits of text (other characters are skipped) with its top left at (x, y),
    /// each font pixel scale × scale image pixels.
    void DrawDigits(int x, int y, const std::string& text, int scale, Rgb color);
    /// Width and height in pixels of DrawDigits' output.
    static int DigitsWidth(const std::string& text, int scale);
    static int DigitsHeight(int scale);

    /// The image as the bytes of a PNG file; empty when it cannot be encoded.
    std::vector<uint8_t> EncodePng() const;
    /// Writes the image as a PNG file, replacing the file whole; the error names the file
    /// and the reason when it cannot be written.
    platform::WriteResult WritePng(const std::string& path) const;

    /// A pixel coordinate as an int, rounded down; values far outside any picture (and
    /// NaN) come back far outside it, never overflowing.
    static int ToPixel(float v);

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _rgb;
};

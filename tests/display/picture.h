// A PNG the game or a tool wrote, read back for tests that check colours in regions of
// the picture rather than against a stored image, and a table of such region checks.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace trike_test {

struct Rgb {
    float r = 0, g = 0, b = 0;
    float Brightness() const { return (r + g + b) / 3.0f; }
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        unsigned char* data = stbi_load(path.c_str(), &_width, &_height, &_channels, 3);
        _pixels.reset(data);
    }
    bool Ok() const { return _pixels != nullptr; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    // x, y as shares of the width and height, y from the top.
    Rgb At(int x, int y) const {
        const unsigned char* p = _pixels.get() + (static_cast<size_t>(y) * _width + x) * 3;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // The share of pixels in the box (shares of the picture, y from the top) that pass.
    float Share(float x0, float y0, float x1, float y1, const std::function<bool(Rgb)>& test) const {
        int hits = 0, all = 0;
        for (int y = static_cast<int>(y0 * _height); y < static_cast<int>(y1 * _height); ++y)
            for (int x = static_cast<int>(x0 * _width); x < static_cast<int>(x1 * _width); ++x, ++all)
                hits += test(At(x, y)) ? 1 : 0;
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
    }

private:
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    int _width = 0, _height = 0, _channels = 0;
    std::unique_ptr<unsigned char, Free> _pixels;
};

// Where a test writes the picture `name`.png: in `dir`, made when missing, with no copy
// left from an earlier run (so a picture that is not written is not read from before).
inline std::string FreshPicturePath(const std::filesystem::path& dir, const std::string& name) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / (name + ".png");
    std::filesystem::remove(path);
    return path.string();
}

// Where the share of a region's pixels that pass a check must lie.
enum class Expect { Over, Under, None };

// One expectation on a box of a picture (shares of the picture, y from the top): the share
// of its pixels that pass `test` lies over or under `share`, or no pixel passes.
struct RegionCheck {
    const char* what = "";
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    bool (*test)(Rgb) = nullptr;
    Expect expect = Expect::Over;
    float share = 0;
};

inline void ExpectRegions(const Picture& shot, std::initializer_list<RegionCheck> checks) {
    for (const RegionCheck& c : checks) {
        const float share = shot.Share(c.x0, c.y0, c.x1, c.y1, c.test);
        switch (c.expect) {
            case Expect::Over: EXPECT_GT(share, c.share) << c.what; break;
            case Expect::Under: EXPECT_LT(share, c.share) << c.what; break;
            case Expect::None: EXPECT_EQ(share, 0.0f) << c.what; break;
        }
    }
}

}  // namespace trike_test

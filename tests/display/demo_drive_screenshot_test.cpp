// The demo drive in the game's window (run under Xvfb with Mesa's software rasteriser by
// the test command): after a second of scripted full throttle on the start straight, the
// last frame shows sky at the top, grey road ahead of and below the trike, the red trike
// in the lower middle with a dark shadow under it. Checked by the colours of regions of
// the PNG the game writes, not against a stored picture.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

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

bool Sky(Rgb c) { return c.b > 0.8f && c.b > c.r + 0.2f; }
bool RoadGrey(Rgb c) {
    return std::abs(c.r - c.g) < 0.06f && std::abs(c.g - c.b) < 0.08f && c.Brightness() > 0.2f && c.Brightness() < 0.5f;
}
bool TrikeRed(Rgb c) { return c.r > 0.55f && c.g < 0.3f && c.b < 0.3f; }
// Shadow on the road and the tyres: dark and without colour.
bool DarkShade(Rgb c) { return c.Brightness() < 0.25f && std::abs(c.r - c.b) < 0.08f; }

TEST(DemoDriveScreenshot, ShowsSkyRoadTrikeAndShadow) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trike_demo_drive_shot";
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "demo_drive.png").string();
    std::filesystem::remove(png);
    const std::string command = std::string("'") + TRIKE_GAME_EXE + "' --scene '" + TRIKE_ASSET_DIR +
                                "/scenes/demo_drive.json' --script '" + TRIKE_TEST_DATA_DIR +
                                "/input/demo_drive_hold.txt' --frames 120 --screenshot '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Picture shot(png);
    ASSERT_TRUE(shot.Ok()) << png;
    EXPECT_EQ(shot.Width(), 540);
    EXPECT_EQ(shot.Height(), 960);
    // The top fifth is open sky.
    EXPECT_GT(shot.Share(0.0f, 0.0f, 1.0f, 0.2f, Sky), 0.95f);
    // The road ahead of the trike, just below the middle, and the road under the camera.
    EXPECT_GT(shot.Share(0.4f, 0.5f, 0.6f, 0.54f, RoadGrey), 0.9f);
    EXPECT_GT(shot.Share(0.3f, 0.9f, 0.7f, 1.0f, RoadGrey), 0.9f);
    // The trike in the lower middle, nowhere near the top.
    EXPECT_GT(shot.Share(0.35f, 0.55f, 0.65f, 0.8f, TrikeRed), 0.06f);
    EXPECT_EQ(shot.Share(0.0f, 0.0f, 1.0f, 0.3f, TrikeRed), 0.0f);
    // Its shadow and tyres below it on the road.
    EXPECT_GT(shot.Share(0.25f, 0.6f, 0.75f, 0.8f, DarkShade), 0.05f);
}

}  // namespace

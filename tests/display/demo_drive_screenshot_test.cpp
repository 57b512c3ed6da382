// The demo drive in the game's window (run under Xvfb with Mesa's software rasteriser by
// the test command): after a second of scripted full throttle on the start straight, the
// last frame shows sky at the top, grey road ahead of and below the trike, the red trike
// in the lower middle with a dark shadow under it. Checked by the colours of regions of
// the PNG the game writes, not against a stored picture. A headless run with a screenshot
// draws the same level offscreen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/display/picture.h"

namespace {

using trike_test::Expect;
using trike_test::ExpectRegions;
using trike_test::Picture;
using trike_test::RegionCheck;
using trike_test::Rgb;

bool Sky(Rgb c) { return c.b > 0.8f && c.b > c.r + 0.2f; }
bool RoadGrey(Rgb c) {
    return std::abs(c.r - c.g) < 0.06f && std::abs(c.g - c.b) < 0.08f && c.Brightness() > 0.2f && c.Brightness() < 0.5f;
}
bool TrikeRed(Rgb c) { return c.r > 0.55f && c.g < 0.3f && c.b < 0.3f; }
// Shadow on the road and the tyres: dark and without colour.
bool DarkShade(Rgb c) { return c.Brightness() < 0.25f && std::abs(c.r - c.b) < 0.08f; }

// The top fifth is open sky; the road lies ahead of the trike, just below the middle, and
// under the camera.
const RegionCheck kOpenSky = {"open sky in the top fifth", 0.0f, 0.0f, 1.0f, 0.2f, Sky, Expect::Over, 0.95f};
const RegionCheck kRoadAhead = {"the road ahead of the trike", 0.4f, 0.5f, 0.6f, 0.54f, RoadGrey, Expect::Over, 0.9f};
const RegionCheck kRoadBelow = {"the road under the camera", 0.3f, 0.9f, 0.7f, 1.0f, RoadGrey, Expect::Over, 0.9f};

// Runs the game on the demo level with a second of full throttle and the given extra
// flags, and reads back the picture it wrote.
std::unique_ptr<Picture> DemoDriveShot(const std::string& name, const std::string& flags) {
    const std::string png =
        trike_test::FreshPicturePath(std::filesystem::temp_directory_path() / "trike_demo_drive_shot", name);
    const std::string command = std::string("'") + TRIKE_GAME_EXE + "' " + flags + " --scene '" + TRIKE_ASSET_DIR +
                                "/scenes/demo_drive.json' --script '" + TRIKE_TEST_DATA_DIR +
                                "/input/demo_drive_hold.txt' --frames 120 --screenshot '" + png + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    auto shot = std::make_unique<Picture>(png);
    EXPECT_TRUE(shot->Ok()) << png;
    return shot;
}

TEST(DemoDriveScreenshot, ShowsSkyRoadTrikeAndShadow) {
    const auto picture = DemoDriveShot("demo_drive", "");
    ASSERT_TRUE(picture->Ok());
    const Picture& shot = *picture;
    EXPECT_EQ(shot.Width(), 540);
    EXPECT_EQ(shot.Height(), 960);
    ExpectRegions(shot, {
                            kOpenSky,
                            kRoadAhead,
                            kRoadBelow,
                            {"the trike in the lower middle", 0.35f, 0.55f, 0.65f, 0.8f, TrikeRed, Expect::Over, 0.06f},
                            {"no trike near the top", 0.0f, 0.0f, 1.0f, 0.3f, TrikeRed, Expect::None, 0.0f},
                            {"its shadow and tyres below it on the road", 0.25f, 0.6f, 0.75f, 0.8f, DarkShade,
                             Expect::Over, 0.05f},
                        });
}

// Headless, the same picture is drawn offscreen (a hidden window lends its context) with
// the fixed frame time.
TEST(DemoDriveScreenshot, HeadlessShowsSkyAboveAndRoadBelowTheCentre) {
    const auto picture = DemoDriveShot("demo_drive_headless", "--headless");
    ASSERT_TRUE(picture->Ok());
    const Picture& shot = *picture;
    EXPECT_EQ(shot.Width(), 540);
    EXPECT_EQ(shot.Height(), 960);
    ExpectRegions(shot, {kOpenSky, kRoadAhead, kRoadBelow});
}

}  // namespace

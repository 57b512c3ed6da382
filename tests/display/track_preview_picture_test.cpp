// The track tool's preview of the demo level through the game's renderer (run under Xvfb
// with Mesa's software rasteriser by the test command): the road on the start straight,
// either side of the centre line, in the renderer's lit blue-grey rather than the flat
// grey the tool draws without a display, and the background where the path does not go.
// The picture is taller than the X screen, which an offscreen framebuffer does not mind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/display/picture.h"

namespace {

using trike_test::Picture;
using trike_test::Rgb;

// The lit road seen from above: brighter than the flat drawing's grey, with a blue cast.
bool LitRoad(Rgb c) { return c.b > c.r + 0.05f && c.Brightness() > 0.4f && c.Brightness() < 0.7f; }
// The preview's background, (28, 36, 30).
bool Background(Rgb c) {
    return std::abs(c.r - 28 / 255.0f) < 0.01f && std::abs(c.g - 36 / 255.0f) < 0.01f &&
           std::abs(c.b - 30 / 255.0f) < 0.01f;
}

TEST(TrackPreviewPicture, DemoLevelShowsTheLitRoadOnItsPathAndTheBackgroundElsewhere) {
#ifndef TRIKE_TRACK_EXE
    GTEST_SKIP() << "built without the track tool";
#else
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trike_track_preview_picture";
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "demo_drive_preview.png").string();
    const std::string log = (dir / "demo_drive_preview.out").string();
    std::filesystem::remove(png);
    const std::string command = std::string("'") + TRIKE_TRACK_EXE + "' preview '" + TRIKE_ASSET_DIR +
                                "/scenes/demo_drive.json' --png '" + png + "' >'" + log + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(log);
    std::stringstream out;
    out << in.rdbuf();
    EXPECT_EQ(out.str().find("drawn flat"), std::string::npos) << out.str();
    const Picture shot(png);
    ASSERT_TRUE(shot.Ok()) << png;
    EXPECT_EQ(shot.Width(), 925);
    EXPECT_EQ(shot.Height(), 1400);
    // The start straight runs up from the bottom a little left of the middle.
    EXPECT_GT(shot.Share(0.405f, 0.87f, 0.422f, 0.95f, LitRoad), 0.7f);
    // Corners and the open ground right of the first bends.
    EXPECT_GT(shot.Share(0.0f, 0.0f, 0.1f, 0.05f, Background), 0.99f);
    EXPECT_GT(shot.Share(0.72f, 0.45f, 0.98f, 0.75f, Background), 0.99f);
#endif
}

}  // namespace

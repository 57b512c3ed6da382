// The test trike's rider seen from the right side (run under Xvfb with Mesa's software
// rasteriser by the test command): a still trike on flat ground with the rider sitting on
// it, the head at the top, the blue suit above the red body and nothing of the rider below
// the body. Checked by the colours of regions of the PNG the game writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/display/picture.h"

namespace {

using trike_test::Picture;
using trike_test::Rgb;

bool SuitBlue(Rgb c) { return c.b > 0.5f && c.g < 0.55f && c.b > c.r + 0.35f; }
bool Skin(Rgb c) { return c.r > 0.6f && c.g > 0.45f && c.g < c.r && c.b < c.g && c.b > 0.3f; }
bool TrikeRed(Rgb c) { return c.r > 0.55f && c.g < 0.3f && c.b < 0.3f; }

TEST(RiderPicture, SitsOnTheTrikeSeenFromTheSide) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trike_rider_picture";
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "rider_pose.png").string();
    std::filesystem::remove(png);
    const std::string command = std::string("'") + TRIKE_GAME_EXE + "' --headless --scene '" + TRIKE_TEST_DATA_DIR +
                                "/scenes/rider_pose.json' --frames 30 --screenshot '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Picture shot(png);
    ASSERT_TRUE(shot.Ok()) << png;
    // The head above the middle, the torso under it, the trike's body lower down.
    EXPECT_GT(shot.Share(0.48f, 0.26f, 0.57f, 0.31f, Skin), 0.6f);
    EXPECT_GT(shot.Share(0.42f, 0.36f, 0.52f, 0.44f, SuitBlue), 0.4f);
    EXPECT_GT(shot.Share(0.1f, 0.52f, 0.75f, 0.58f, TrikeRed), 0.6f);
    // The suit sits above the body: none of it below the body, none of the head's skin there.
    EXPECT_EQ(shot.Share(0.0f, 0.65f, 1.0f, 1.0f, SuitBlue), 0.0f);
    EXPECT_EQ(shot.Share(0.0f, 0.45f, 1.0f, 1.0f, Skin), 0.0f);
}

}  // namespace

// Critically damped smoothing: it reaches its target without overshoot in about its
// smoothing time, takes angles the short way, and stands still (speed 0) without time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/smooth_damp.h"

namespace platform {
namespace {

TEST(SmoothDamp, ReachesTheTargetWithoutOvershoot) {
    float value = 0;
    float speed = 0;
    float previous = value;
    for (int i = 0; i < 120; ++i) {
        value = SmoothDamp(value, 10, speed, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(value, 10.0f);
        EXPECT_GE(value, previous);
        previous = value;
        // After 0.3 s, well past half way.
        if (i == 17) {
            EXPECT_GT(value, 5.0f);
        }
    }
    EXPECT_NEAR(value, 10.0f, 0.01f);
}

TEST(SmoothDamp, AnglesGoTheShortWayRound) {
    struct Case {
        float from;
        float to;
        float end;  // where the value settles, unwrapped
    } cases[] = {{350, 10, 370}, {10, 350, -10}, {0, 180, 180}, {90, 90 + 720, 90}};
    for (const Case& c : cases) {
        float value = c.from;
        float speed = 0;
        for (int i = 0; i < 600; ++i) value = SmoothDampAngle(value, c.to, speed, 0.2f, 1.0f / 60.0f);
        EXPECT_NEAR(value, c.end, 0.01f) << c.from << " to " << c.to;
    }
}

TEST(SmoothDamp, NoTimeNoMotionAndNoNaN) {
    float speed = 4;
    EXPECT_EQ(SmoothDamp(2, 10, speed, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(speed, 0.0f);
    speed = 0;
    EXPECT_EQ(SmoothDamp(10, 10, speed, 0.3f, 0.0f), 10.0f);
    EXPECT_EQ(speed, 0.0f);
    // A smoothing time of 0 snaps (almost) at once and stays finite.
    speed = 0;
    const float v = SmoothDamp(0, 10, speed, 0.0f, 1.0f / 60.0f);
    EXPECT_NEAR(v, 10.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(speed));
}

TEST(SmoothDamp, MaxSpeedCapsTheTrail) {
    float value = 0;
    float speed = 0;
    value = SmoothDamp(value, 1000, speed, 1.0f, 0.1f, 5.0f);
    EXPECT_LE(value, 0.5f + 1e-4f);
}

}  // namespace
}  // namespace platform

// The window loop's frame limiter arithmetic, with instants made up rather than measured:
// what is left of the frame's share of a second, nothing for a late frame or no target.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "platform/app/frame_loop.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

struct LimiterCase {
    const char* name;
    int targetFrameRate;
    microseconds taken;  // from the frame's start to now
    microseconds wait;
};

void PrintTo(const LimiterCase& c, std::ostream* os) { *os << c.name; }

class FrameLimiter : public ::testing::TestWithParam<LimiterCase> {};

TEST_P(FrameLimiter, WaitsForWhatIsLeftOfTheFrame) {
    const LimiterCase& c = GetParam();
    const Clock::time_point start = Clock::time_point() + std::chrono::hours(5);
    const auto wait = FrameLimiterWait(start, start + c.taken, c.targetFrameRate);
    // Within a microsecond: 1/60 s is not a whole number of clock ticks.
    EXPECT_NEAR(static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count()),
                static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(c.wait).count()), 1000.0);
    EXPECT_GE(wait, Clock::duration::zero());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLimiter,
    ::testing::Values(LimiterCase{"EarlyFrameAt60", 60, microseconds(4000), microseconds(16667 - 4000)},
                      LimiterCase{"InstantFrameAt60", 60, microseconds(0), microseconds(16667)},
                      LimiterCase{"EarlyFrameAt30", 30, microseconds(10000), microseconds(33333 - 10000)},
                      LimiterCase{"FrameExactlyOnTime", 50, microseconds(20000), microseconds(0)},
                      LimiterCase{"LateFrame", 60, microseconds(40000), microseconds(0)},
                      LimiterCase{"NoTarget", 0, microseconds(1000), microseconds(0)},
                      LimiterCase{"NegativeTarget", -5, microseconds(1000), microseconds(0)},
                      // A clock read out of order gives no wait longer than a frame.
                      LimiterCase{"NowBeforeStart", 100, microseconds(-3000), microseconds(10000)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform

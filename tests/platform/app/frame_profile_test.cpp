// The frame profile's bookkeeping with times given to it (nothing is timed here): the
// sections of each frame, their means and 99th percentiles, the totals, and time added
// to a frame after the loop closed it (the window's swap) counting in that frame.
#include <gtest/gtest.h>

#include "platform/app/frame_profile.h"

namespace platform {
namespace {

TEST(FrameProfile, SectionsMeansAndPercentilesOfTheFramesGiven) {
    FrameProfile p;
    for (int i = 1; i <= 100; ++i) {
        p.Add(FrameSection::Logic, 0.001);
        p.Add(FrameSection::Rendering, 0.001 * i);
        p.EndFrame();
    }
    EXPECT_EQ(p.Frames(), 100u);
    EXPECT_DOUBLE_EQ(p.Mean(FrameSection::Logic), 0.001);
    EXPECT_DOUBLE_EQ(p.Mean(FrameSection::Physics), 0.0);
    EXPECT_NEAR(p.Mean(FrameSection::Rendering), 0.0505, 1e-12);
    // Nearest rank of 100 samples: the 99th smallest.
    EXPECT_NEAR(p.Percentile99(FrameSection::Rendering), 0.099, 1e-12);
    EXPECT_NEAR(p.MeanTotal(), 0.0515, 1e-12);
}

TEST(FrameProfile, TimeAddedAfterTheFrameClosedCountsInThatFrame) {
    FrameProfile p;
    // Before any frame there is none to add to, and nothing is made up.
    p.AddToLastFrame(FrameSection::Rendering, 1.0);
    EXPECT_EQ(p.Frames(), 0u);

    p.Add(FrameSection::Rendering, 0.002);
    p.EndFrame();
    p.AddToLastFrame(FrameSection::Rendering, 0.003);
    p.Add(FrameSection::Rendering, 0.001);
    p.EndFrame();
    EXPECT_EQ(p.Frames(), 2u);
    // (0.005 + 0.001) / 2: the swap went to the first frame, not to the second.
    EXPECT_NEAR(p.Mean(FrameSection::Rendering), 0.003, 1e-12);
    EXPECT_NEAR(p.Percentile99(FrameSection::Rendering), 0.005, 1e-12);
    EXPECT_NEAR(p.Percentile99Total(), 0.005, 1e-12);
}

}  // namespace
}  // namespace platform

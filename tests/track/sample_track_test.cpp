// The sample track scene: it loads cleanly and keeps the rules a level's track must
// keep (start at the origin heading +z, flat; sensible turning rates; no part of the
// path near another; a flat, straight finish runout).
#include <gtest/gtest.h>

#include <cmath>

#include "track_fixture.h"

using platform::LogLevel;
using platform::Vector3;

namespace {

class SampleTrack : public ::testing::Test {
protected:
    void SetUp() override {
        w.world.LoadSceneFile(std::string(TRIKE_ASSET_DIR) + "/scenes/sample_track.json");
        track = Racetrack::Instance();
        ASSERT_NE(track, nullptr);
    }
    trike_test::TestWorld w;
    Racetrack* track = nullptr;
};

TEST_F(SampleTrack, LoadsWithoutComplaint) {
    EXPECT_TRUE(w.log.Messages(LogLevel::Error).empty());
    EXPECT_TRUE(w.log.Messages(LogLevel::Warning).empty());
    EXPECT_EQ(track->CurveInfos->size(), track->Curves().size());
}

TEST_F(SampleTrack, HasEveryKindOfCurve) {
    const auto curves = track->Curves();
    EXPECT_GE(curves.size(), 12u);
    bool left = false, right = false, bankedBezier = false, climb = false, drop = false, wide = false;
    int jumps = 0;
    for (const RacetrackCurve* c : curves) {
        left |= c->Angles.y < 0;
        right |= c->Angles.y > 0;
        bankedBezier |= c->Type == RacetrackCurveType::Bezier && c->Angles.z != 0;
        climb |= c->Angles.x < 0;
        drop |= c->Angles.x > 0;
        wide |= c->Widening.Left > 0 && c->Widening.Right > 0;
        jumps += c->IsJump ? 1 : 0;
        if (c->Type == RacetrackCurveType::Arc)
            EXPECT_EQ(std::fmod(c->Length, 0.25f), 0.0f) << c->Name() << ": arc lengths are whole segments";
        else EXPECT_GE(c->Length, 0.25f) << c->Name();
        EXPECT_LE(std::fabs(c->Angles.x), 12.0f) << c->Name();
        EXPECT_LE(std::fabs(c->Angles.y) / c->Length, 1.8f) << c->Name() << ": turns too sharply";
    }
    EXPECT_TRUE(left && right && bankedBezier && climb && drop && wide);
    EXPECT_EQ(jumps, 1);
    EXPECT_FALSE(curves.front()->IsJump);
}

TEST_F(SampleTrack, StartsFlatAtTheOriginAndEndsOnAStraightRunout) {
    EXPECT_EQ(track->StartCurveAngles, Vector3(0, 0, 0));
    EXPECT_EQ(track->GetTransform().LocalToWorldMatrix(), platform::Matrix4x4::Identity());
    const auto curves = track->Curves();
    EXPECT_GE(curves.front()->Length, 30.0f);
    EXPECT_EQ(curves.front()->Angles, Vector3(0, 0, 0));
    const RacetrackCurve& last = *curves.back();
    EXPECT_EQ(last.Type, RacetrackCurveType::Arc);
    EXPECT_GE(last.Length, 40.0f);
    EXPECT_EQ(last.Angles, Vector3(0, 0, 0));
    EXPECT_EQ(last.Widening, RacetrackWidening::zero());
    EXPECT_TRUE(last.AlignMeshesToEnd);
    const float length = track->Path()->TotalLength();
    EXPECT_GE(length, 700.0f);
    EXPECT_LE(length, 1200.0f);
    const RacetrackSegment& end = *track->Segments().back();
    EXPECT_NEAR(end.Direction.x, 0.0f, 1e-3f);
    EXPECT_NEAR(end.Direction.z, 0.0f, 1e-3f);
}

TEST_F(SampleTrack, PartsOfThePathStayFarApart) {
    // Ranking searches 20 m around a racer: points more than 100 m apart along the path
    // must lie at least 40 m apart in space, or a racer could jump between them.
    const auto& segments = track->Segments();
    const size_t gap = 400;  // segments in 100 m
    float nearest = 1e9f;
    for (size_t i = 0; i < segments.size(); i += 4)
        for (size_t j = i + gap; j < segments.size(); j += 4)
            nearest = std::fmin(nearest, Vector3::Distance(segments[i]->Position, segments[j]->Position));
    EXPECT_GE(nearest, 40.0f);
}

}  // namespace

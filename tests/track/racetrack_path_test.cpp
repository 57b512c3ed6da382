// Path generation: segments of arcs and Bezier curves, pitch, yaw, bank and widening
// along them, the deltas between segments, the curves' written-back values, the path
// cache, and the refusal of bad curves.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/core/core_test_util.h"
#include "track/bezier.h"
#include "track/curve_1d_utils.h"
#include "track/hasher.h"
#include "track/racetrack_path_section.h"
#include "track/racetrack_util.h"
#include "track_fixture.h"

using platform::LogLevel;
using platform::Vector3;
using platform::testing::Near;

namespace {

// With segments of 0.25 m, an arc of 1 m gives four segments starting at z = 0, 0.25, 0.5 and
// 0.75. The closing segment follows at z = 1 and still names the arc as its curve.
TEST(RacetrackPath, ShortStraightArc) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    RacetrackCurve& arc = b.Arc(1);
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    ASSERT_EQ(segments.size(), 5u);  // four of the arc plus the closing one
    for (size_t k = 0; k < segments.size(); ++k) {
        EXPECT_TRUE(Near(segments[k]->Position, Vector3(0, 0, 0.25f * k))) << "segment " << k;
        EXPECT_EQ(segments[k]->Length, 0.25f);
        EXPECT_EQ(segments[k]->Curve.Get(), &arc);
    }
    // Generating the path writes the end position back into the curve, so the arc can be read here
    // without looking at the segments.
    EXPECT_EQ(arc.EndPosition, Vector3(0, 0, 1));
    // The closing segment counts towards the total: 5 × 0.25 = 1.25, not the arc's own 1 m.
    EXPECT_FLOAT_EQ(track.Path()->TotalLength(), 1.25f);
}

TEST(RacetrackPath, QuarterTurnArc) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    RacetrackCurve& arc = b.Arc(50, {0, 90, 0});
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    ASSERT_EQ(segments.size(), 201u);
    // The 50 m arc has 200 segments, so yaw grows by 90 / 200 = 0.45° per segment. Segment k holds
    // the yaw at its start, which leaves the full 90° to the closing segment.
    for (size_t k = 0; k < 200; ++k) EXPECT_NEAR(segments[k]->Direction.y, 0.45f * k, 1e-3f) << "segment " << k;
    EXPECT_NEAR(segments.back()->Direction.y, 90.0f, 1e-3f);
    // The end of 200 straight steps of 0.25, each along the yaw at its start.
    EXPECT_NEAR(arc.EndPosition.x, 31.71f, 0.01f);
    EXPECT_NEAR(arc.EndPosition.y, 0.0f, 1e-4f);
    // A smooth quarter circle of 50 m would end at about 31.83 on both axes. Stepping along the
    // yaw at each start lags behind the turn, which leaves x about 0.125 short and carries z about
    // 0.125 too far.
    EXPECT_NEAR(arc.EndPosition.z, 31.96f, 0.01f);
    EXPECT_EQ(segments.back()->Position, arc.EndPosition);
}

TEST(RacetrackPath, PitchTakesTheShortWayToTheEndPitch) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->StartCurveAngles = Vector3(10, 0, 0);
    // An end pitch of 350° is the same as −10°. From a start of 10° the short way is −20°, where
    // plain subtraction would give a climb through 340°.
    b.Arc(10, {350, 0, 0});
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    ASSERT_EQ(segments.size(), 41u);
    EXPECT_FLOAT_EQ(segments[0]->Direction.x, 10.0f);
    EXPECT_NEAR(segments[1]->Direction.x - segments[0]->Direction.x, -0.5f, 1e-5f);  // −20 over 40 segments
    // Pitch is summed up from the start value, so the end reads −10 and not the 350 that was put
    // in.
    EXPECT_NEAR(segments.back()->Direction.x, -10.0f, 1e-3f);
}

TEST(RacetrackPath, LinearBankRisesAlongTheCurveToItsEndBank) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(10, {0, 0, 0});
    // The bank runs from the previous curve's end bank to this curve's own. Over 40 segments that
    // is 0.75° per segment, so segment 60 is at 15°.
    b.Arc(10, {0, 0, 30});
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    ASSERT_EQ(segments.size(), 81u);
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(segments[static_cast<size_t>(k)]->Direction.z, 0.0f);
        EXPECT_NEAR(segments[static_cast<size_t>(40 + k)]->Direction.z, 30.0f * k / 40.0f, 1e-4f) << "segment " << k;
    }
    // The exact comparison matters: a bank summed from 40 shares could miss 30 by rounding.
    EXPECT_EQ(segments.back()->Direction.z, 30.0f);  // set exactly after the arc
}

TEST(RacetrackPath, BezierBankEasesInAndOut) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->BankAngleInterpolation = Racetrack1DInterpolationType::Bezier;
    b.Arc(10, {0, 0, 0});
    b.Arc(10, {0, 0, 0});
    b.Arc(10, {0, 0, 30});  // its banks around it: [0, 0, 30, 30]
    b.Arc(10, {0, 0, 30});
    Racetrack& track = b.Build();
    // The inner control values lie 4.9995 in from each end, 0.16665 of the rise of 30°. This
    // symmetry gives exactly half the rise at t = 0.5: (0 + 3 × 4.9995 + 3 × 25.0005 + 30) / 8 =
    // 15.
    const Bezier1D expected(0, 4.9995f, 25.0005f, 30);
    const auto& segments = track.Segments();
    for (int k = 0; k < 40; ++k) {
        // The parameter is the share of the curve's 10 m covered at the segment's start. The third
        // curve begins at segment 80, after two curves of 40 segments.
        const float t = 0.25f * k / 10.0f;
        EXPECT_NEAR(segments[static_cast<size_t>(80 + k)]->Direction.z, expected.GetPt(t), 1e-4f) << "segment " << k;
    }
    // Slower than linear at both ends, the same in the middle.
    EXPECT_LT(segments[84]->Direction.z, 3.0f);
    // Segments 84, 100 and 116 are at t = 0.1, 0.5 and 0.9. The curve gives about 1.9, 15 and 28.1
    // there, against 3, 15 and 27 for a straight line.
    EXPECT_NEAR(segments[100]->Direction.z, 15.0f, 1e-3f);
    EXPECT_GT(segments[116]->Direction.z, 27.0f);
    // The last curve stays at 30 (its neighbours' banks are 30 and the start bank 0 after the end).
    EXPECT_NEAR(segments[120]->Direction.z, 30.0f, 1e-4f);
}

TEST(RacetrackPath, StraightBezierCurve) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    RacetrackCurve& curve = b.Bezier({0, 0, 10});
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    ASSERT_EQ(segments.size(), 41u);
    // The length is an output for a Bezier curve: generation sets it to the 40 segments × 0.25 m.
    EXPECT_EQ(curve.Length, 10.0f);
    EXPECT_EQ(segments[0]->Position, Vector3(0, 0, 0));
    const ::Bezier expected({0, 0, 0}, {0, 0, 3.5f}, {0, 0, 6.5f}, {0, 0, 10});
    // The curve's last segment lies at t = 40/41, short of 1, as the end point belongs to the
    // closing segment. That is z ≈ 9.745, close to but not exactly 39 × 0.25 = 9.75.
    EXPECT_TRUE(Near(segments[39]->Position, expected.GetPt(40.0f / 41.0f)));
    EXPECT_EQ(segments[40]->Position, Vector3(0, 0, 10));  // the closing segment at the end point
    for (const auto& seg : segments) EXPECT_TRUE(Near(seg->Direction, Vector3(0, 0, 0)));
}

TEST(RacetrackPath, BezierCurveFollowsItsTangents) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    RacetrackCurve& curve = b.Bezier({20, 0, 20}, {0, 90, 0});
    curve.Widening = RacetrackWidening(2, 1);
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    // The closing segment is left out of the count, because the curve's length and its widening
    // shares are spread over its own segments only.
    const size_t n = segments.size() - 1;  // segments of the curve
    // The written-back length is a whole number of segments, not the exact length of the curve.
    EXPECT_FLOAT_EQ(curve.Length, 0.25f * n);
    EXPECT_NEAR(segments[0]->Direction.y, 0.0f, 1e-3f);
    // The last segment takes its heading before the end of the curve, so it is allowed to be 3°
    // off. The closing segment has the end angles and end point exactly.
    EXPECT_NEAR(segments[n - 1]->Direction.y, 90.0f, 3.0f);  // nearly at the end of the turn
    EXPECT_EQ(segments.back()->Direction, Vector3(0, 90, 0));
    EXPECT_EQ(segments.back()->Position, Vector3(20, 0, 20));
    // The widening grows by one segment's share per segment and reaches (2, 1) at the end.
    EXPECT_NEAR(segments.back()->Widening.Left, 2.0f, 1e-4f);
    EXPECT_NEAR(segments.back()->Widening.Right, 1.0f, 1e-4f);
    EXPECT_NEAR(segments[0]->WideningDelta.Left, 2.0f / n, 1e-6f);
}

TEST(RacetrackPath, DeltasStepExactlyOntoTheNextSegment) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    // An arc, a Bezier curve and another arc put both kinds of joint in the path. The steps must
    // hold across the joints as well as inside the curves.
    b.Arc(20, {-5, 30, -10});
    b.Bezier({30, 5, 60}, {0, -30, 15});
    b.Arc(12.5f, {5, -45, 0}).Widening = RacetrackWidening(1, 1);
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    for (size_t k = 0; k + 1 < segments.size(); ++k) {
        const RacetrackSegment& s = *segments[k];
        const RacetrackSegment& next = *segments[k + 1];
        EXPECT_TRUE(Near(s.Position + s.PositionDelta, next.Position, 1e-5f)) << "segment " << k;
        for (int c = 0; c < 3; ++c) {
            // Direction steps stay in the half-open range (−180, 180], so a half turn has just one
            // form, +180.
            EXPECT_GT(s.DirectionDelta[c], -180.0f);
            EXPECT_LE(s.DirectionDelta[c], 180.0f);
            // The angles are compared through LocalAngle because the sum and the next direction
            // may differ by a full turn: 181 and −179 are the same heading.
            EXPECT_NEAR(RacetrackUtil::LocalAngle(s.Direction[c] + s.DirectionDelta[c] - next.Direction[c]), 0.0f,
                        1e-3f);
        }
    }
}

TEST(RacetrackPath, YawDeltaWrapsTheShortWayRound) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    // Heading backwards and turning from 179° through 180° to 181°: the Bezier curve's
    // segments read their yaw from atan2, which jumps from about 180 to about −180.
    b.track->StartCurveAngles = Vector3(0, 179, 0);
    // A curve's yaw is added to the heading it starts with, so 2 here means an end yaw of 181.
    // Pitch and bank, by contrast, are given as end values.
    b.Bezier({0, 0, -20}, {0, 2, 0});
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    bool crossed = false;
    for (size_t k = 0; k + 1 < segments.size(); ++k) {
        const float raw = segments[k + 1]->Direction.y - segments[k]->Direction.y;
        // A raw difference beyond 180° marks the jump: from 179.9 to −179.9 it is −359.8, while
        // the true step is +0.2. Without this flag the test could pass on a path that never
        // crosses the jump.
        if (std::fabs(raw) > 180.0f) crossed = true;
        // The turn is 2° over about 80 segments, so a step of 1° or more would mean the wrap went
        // wrong.
        EXPECT_LT(std::fabs(segments[k]->DirectionDelta.y), 1.0f) << "segment " << k;
    }
    EXPECT_TRUE(crossed);
}

TEST(RacetrackPath, ATrackWithoutCurvesHasOneSegment) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->StartCurveAngles = Vector3(1, 2, 3);
    b.track->StartCurveWidening = RacetrackWidening(0.5f, 0.25f);
    Racetrack& track = b.Build();
    // Only the closing segment is left. It takes the track's start angles and widening, and with
    // no curve before it there are no steps to keep and no curve to name.
    ASSERT_EQ(track.Segments().size(), 1u);
    const RacetrackSegment& only = *track.Segments()[0];
    EXPECT_EQ(only.Position, Vector3(0, 0, 0));
    EXPECT_EQ(only.Direction, Vector3(1, 2, 3));
    EXPECT_EQ(only.Widening, RacetrackWidening(0.5f, 0.25f));
    EXPECT_EQ(only.PositionDelta, Vector3(0, 0, 0));
    EXPECT_EQ(only.DirectionDelta, Vector3(0, 0, 0));
    EXPECT_EQ(only.WideningDelta, RacetrackWidening::zero());
    EXPECT_EQ(only.Curve.Get(), nullptr);
}

TEST(RacetrackPath, ClosingSegmentKeepsTheLastCurvesSteps) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(10, {0, 20, 0}).Widening = RacetrackWidening(4, 0);
    Racetrack& track = b.Build();
    const RacetrackSegment& closing = *track.Segments().back();
    // The 10 m arc has 40 segments, so the kept steps are 20 / 40 = 0.5° of yaw and 4 / 40 = 0.1
    // of left widening.
    EXPECT_NEAR(closing.DirectionDelta.y, 0.5f, 1e-6f);
    EXPECT_NEAR(closing.WideningDelta.Left, 0.1f, 1e-6f);
    // The kept position step is the one of the arc's last segment, whose yaw is 39 × 0.5 = 19.5°.
    // The closing segment's own heading of 20° is not used for it.
    EXPECT_TRUE(Near(closing.PositionDelta, platform::Quaternion::Euler(Vector3(0, 19.5f, 0)) * Vector3(0, 0, 0.25f)));
}

TEST(RacetrackPath, ArcsWithoutLengthAreRefusedAndTheRestGenerates) {
    // NAN needs its own case because every ordered comparison with it is false, so a test such as
    // "length <= 0" would let it through.
    for (const float badLength : {0.0f, -5.0f, NAN}) {
        trike_test::TestWorld w;
        TrackBuilder b(w);
        b.Arc(1);
        RacetrackCurve& bad = b.Arc(badLength, {0, 90, 0});
        bad.Widening = RacetrackWidening(3, 3);
        b.Arc(1);
        Racetrack& track = b.Build();
        const auto& segments = track.Segments();
        // Four segments from each good arc and the closing one make 9; the refused arc between
        // them adds none.
        ASSERT_EQ(segments.size(), 9u) << "length " << badLength;
        for (const auto& seg : segments) {
            EXPECT_NE(seg->Curve.Get(), &bad);
            // The refused arc's turn of 90° is dropped along with its segments, so the arc after
            // it still heads straight on.
            EXPECT_EQ(seg->Direction.y, 0.0f);
            // A turn shared out over zero segments would be infinite or NaN, and that must not
            // reach the neighbouring segments.
            EXPECT_TRUE(std::isfinite(seg->DirectionDelta.y));
        }
        EXPECT_EQ(bad.EndPosition, Vector3(0, 0, 1));  // its end is its start
        EXPECT_TRUE(w.log.Contains(LogLevel::Error, "Curve (Curve 1) is an arc with Length"));
        EXPECT_TRUE(w.log.Contains(LogLevel::Error, "yields no segments"));
    }
}

TEST(RacetrackPath, AnArcBeyondTheTracksSegmentBudgetIsRefused) {
    // 2^20 segments is the most a track holds; a 1 KB scene file must not ask for gigabytes.
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(250);                 // 1,000 segments
    // This arc asks for 1,048,176 segments, 400 below the limit of 1,048,576. After the first arc
    // only 1,047,576 are left, so the budget has to be counted for the track as a whole and not
    // per curve.
    b.Arc(262144.0f - 100.0f);  // fits alone, not after the first
    b.Arc(1);
    Racetrack& track = b.Build();
    EXPECT_EQ(track.Segments().size(), 1005u);  // 1,000 + 4, and the closing segment
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "Curve (Curve 1) is an arc with Length"));
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "the track has left of its 1048576"));
}

TEST(RacetrackPath, AnArcWhoseStepsFallShortOfItsLengthStaysWithinTheBudget) {
    // 2^20 steps of 1 cm would cover 10,485.76 m, but far along a float distance grows by
    // less than 1 cm per step: this arc would take over 1,060,000 segments.
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->SegmentLength = 0.01f;
    // Dividing gives 10485 / 0.01 = 1,048,500 segments, which would fit. The refusal therefore has
    // to depend on the steps really taken, not on the quotient.
    RacetrackCurve& arc = b.Arc(10485);
    Racetrack& track = b.Build();
    // Nothing of the refused arc stays behind, although it fails only after a very large number of
    // steps.
    EXPECT_EQ(track.Segments().size(), 1u);  // only the closing segment
    EXPECT_EQ(arc.EndPosition, Vector3(0, 0, 0));
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "the track has left of its 1048576"));
}

TEST(RacetrackPath, AnArcLeavingTheCoordinateRangeIsRefused) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->SegmentLength = 5;
    b.Arc(60000);                        // 12,000 segments to z = 60 km
    RacetrackCurve& far = b.Arc(60000);  // would end at 120 km
    RacetrackCurve& after = b.Arc(10);   // two segments
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    // The first arc's 12,000 segments, two for the last arc and the closing one. The refused arc
    // runs about 40 km within the range before it fails, and those segments must not remain.
    ASSERT_EQ(segments.size(), 12000u + 2 + 1);
    for (const auto& seg : segments) ASSERT_NE(seg->Curve.Get(), &far);
    EXPECT_EQ(far.EndPosition, Vector3(0, 0, 60000));  // its end is its start
    EXPECT_EQ(segments[12000]->Curve.Get(), &after);
    EXPECT_EQ(segments[12000]->Position, Vector3(0, 0, 60000));
    // Segments of 5 m starting from z = 60,000 land on 100,000 exactly, which is still allowed.
    // The next step, to 100,005, is the first one outside and the one reported.
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "Curve (Curve 1) is an arc that reaches (0, 0, 100005)"));
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "farther than 100000 m from the track's origin"));
    // The refused curve covers no distance: the next curve's runtime info starts where it starts.
    ASSERT_TRUE(track.CurveInfos.has_value());
    EXPECT_EQ((*track.CurveInfos)[1].zOffset, 60000.0f);
    // Curve 2 has the same offset as curve 1. Counting the refused arc's 60,000 m would put it at
    // 120,000, away from its segments.
    EXPECT_EQ((*track.CurveInfos)[2].zOffset, 60000.0f);
}

TEST(RacetrackPath, ABezierCurveLeavingTheCoordinateRangeIsRefused) {
    // Set by code, so beyond what a scene file may hold.
    struct Case {
        const char* what;
        float startControlPtDist;
        Vector3 end;
        Vector3 nextStart;  // where the next curve starts
    };
    // Where the next curve starts depends on the refused curve's end point. In the first case that
    // point is in range and is still used; in the other two it is unusable, so the path goes on
    // from the refused curve's start.
    const Case cases[] = {
        {"a control point far out", 100000, {0, 0, 10}, {0, 0, 10}},
        {"an end point beyond the range", 0.35f, {0, 0, 3e38f}, {0, 0, 0}},
        {"an end point that is not a number", 0.35f, {NAN, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        trike_test::TestWorld w;
        TrackBuilder b(w);
        RacetrackCurve& bezier = b.Bezier(c.end);
        bezier.StartControlPtDist = c.startControlPtDist;
        b.Arc(1);
        Racetrack& track = b.Build();
        const auto& segments = track.Segments();
        ASSERT_EQ(segments.size(), 5u) << c.what;  // the arc's four and the closing one
        EXPECT_EQ(segments[0]->Position, c.nextStart) << c.what;
        for (const auto& seg : segments) {
            EXPECT_NE(seg->Curve.Get(), &bezier) << c.what;
            // The magnitude is tested because it catches a bad value in any of the three axes at
            // once. It also overflows to infinity for a coordinate near 3e38, which is finite by
            // itself.
            EXPECT_TRUE(std::isfinite(seg->Position.Magnitude())) << c.what;
        }
        EXPECT_EQ(bezier.Length, 0.0f) << c.what;  // no segments of its own
        EXPECT_TRUE(w.log.Contains(LogLevel::Error, "Curve (Curve 0) is a Bezier curve that reaches")) << c.what;
        ASSERT_TRUE(track.CurveInfos.has_value());
        // The offset counts distance along segments. It stays 0 even in the first case, where the
        // next curve starts 10 m further on.
        EXPECT_EQ((*track.CurveInfos)[1].zOffset, 0.0f) << c.what;
    }
}

TEST(RacetrackPath, ACurveOfUnknownTypeCoversNoDistanceInTheRuntimeInfo) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(10);
    // The arc keeps its Length of 50 when its type is changed. The offset of the curve after it
    // must come out as 10, not 60, so Length alone cannot be trusted for the distance.
    b.Arc(50).Type = static_cast<RacetrackCurveType>(7);
    b.Arc(10);
    Racetrack& track = b.Build();
    ASSERT_TRUE(track.CurveInfos.has_value());
    EXPECT_EQ((*track.CurveInfos)[2].zOffset, 10.0f);
}

TEST(RacetrackPath, ARefusedLastArcLeavesFiniteClosingDeltas) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(1);
    b.Arc(0, {10, 10, 10});
    Racetrack& track = b.Build();
    const RacetrackSegment& closing = *track.Segments().back();
    // The bank is set after an arc whether or not it gave segments. Pitch and yaw change only with
    // the segments, so the arc's other two angles of 10° have no effect.
    EXPECT_EQ(closing.Direction, Vector3(0, 0, 10));  // the refused curve's end bank, as after any arc
    EXPECT_EQ(closing.DirectionDelta, Vector3(0, 0, 0));
    EXPECT_EQ(closing.WideningDelta, RacetrackWidening::zero());
}

TEST(RacetrackPath, ABezierCurveShorterThanOneSegmentYieldsOneSegment) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    RacetrackCurve& tiny = b.Bezier({0, 0, 0.2f});
    b.Arc(1);
    Racetrack& track = b.Build();
    const auto& segments = track.Segments();
    // One segment for the tiny curve, four for the arc and the closing one.
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(segments[0]->Curve.Get(), &tiny);
    EXPECT_EQ(segments[0]->Position, Vector3(0, 0, 0));
    // The curve's length is rounded up to its one whole segment, while the next curve starts at
    // the true end point. The first segment is therefore 0.05 m longer than the gap it fills.
    EXPECT_EQ(tiny.Length, 0.25f);
    EXPECT_EQ(segments[1]->Position, Vector3(0, 0, 0.2f));  // the next curve starts at the end point
    EXPECT_TRUE(w.log.Contains(LogLevel::Warning, "Curve (Curve 0) is a Bezier curve shorter than one segment"));
}

TEST(RacetrackPath, BadTypeAndSegmentLengthAreLogged) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->SegmentLength = 0;
    b.Arc(1);
    b.Arc(1).Type = static_cast<RacetrackCurveType>(7);
    Racetrack& track = b.Build();
    // The path's parameters hold the replacement for the bad value. A length of 0 would leave the
    // number of segments undefined.
    EXPECT_EQ(track.Path()->Params.SegmentLength, 0.25f);
    // Four segments of the good arc and the closing one: the curve of unknown type is left out,
    // and the rest of the track is still generated.
    EXPECT_EQ(track.Segments().size(), 5u);
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "SegmentLength must be a number greater than 0, got 0"));
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "Curve (Curve 1) has the unknown type 7"));
}

TEST(RacetrackPath, CachedUntilInvalidated) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    RacetrackCurve& arc = b.Arc(1);
    Racetrack& track = b.Build();
    const auto first = track.Path();
    arc.Length = 2;  // editing a curve does not invalidate
    // A frame goes by after the edit to show that stepping the world does not generate the path
    // again either.
    w.Step();
    EXPECT_EQ(track.Path(), first);
    track.InvalidatePath();
    const auto second = track.Path();
    // Invalidating leads to a new path object; the old one is not changed in place. The new path
    // picks up the edited length: 2 / 0.25 = 8 segments and the closing one.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Segments.size(), 9u);
    EXPECT_EQ(track.Path(), second);
    EXPECT_EQ(first->Segments.size(), 5u);  // a path held elsewhere stays as it was
}

TEST(RacetrackPath, PathParamsCaptureTheTrack) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.object.GetTransform().SetLocalPosition(Vector3(5, 0, 0));
    b.track->MeshOverrun = RacetrackMeshOverrunOption::Loop;
    b.track->LoopYOffset = -0.5f;
    b.track->BankAngleInterpolation = Racetrack1DInterpolationType::Bezier;
    b.track->StartCurveWidening = RacetrackWidening(1, 2);
    // The track's settings are made before Build, so that the path it generates carries them in
    // its Params.
    b.Arc(1);
    Racetrack& track = b.Build();
    const RacetrackPathParams& p = track.Path()->Params;
    EXPECT_EQ(p.Transform.GetPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(p.Overrun, RacetrackMeshOverrunOption::Loop);
    EXPECT_EQ(p.LoopYOffset, -0.5f);
    EXPECT_EQ(p.BankAngleInterpolation, Racetrack1DInterpolationType::Bezier);
    EXPECT_EQ(p.StartCurveWidening, RacetrackWidening(1, 2));
    // The path itself is in track space: the track's position does not move it.
    EXPECT_EQ(track.Segments()[0]->Position, Vector3(0, 0, 0));
}

TEST(RacetrackPath, CurvesAreReadOnceDuringPlayAndAfreshInTools) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(1);
    Racetrack& track = b.Build();
    auto& later = w.Object("Late", &b.object.GetTransform()).AddComponent<RacetrackCurve>();
    w.Object("Not a curve", &b.object.GetTransform());
    // The list was read during Build, so a curve added later in play does not show up.
    EXPECT_EQ(track.Curves().size(), 1u);
    w.world.SetPlaying(false);  // the same world, now serving a tool
    const auto curves = track.Curves();
    // Outside play the children are looked through again. The late curve now counts, and the child
    // without a curve component is passed over.
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[1], &later);
}

TEST(RacetrackPath, DestroyedCurvesDropOutOfTheCachedList) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(1);
    RacetrackCurve& second = b.Arc(1);
    Racetrack& track = b.Build();
    w.world.Destroy(second.GetSceneObject());
    // The world is stepped before the list is read, so that the removal has taken effect.
    w.Step();
    EXPECT_EQ(track.Curves().size(), 1u);
    // Segments of the path generated before keep their place but lose the curve.
    EXPECT_EQ(track.Segments()[4]->Curve.Get(), nullptr);
}

TEST(RacetrackHashes, SegmentHashFoldsItsShapeInOrder) {
    RacetrackSegment seg;
    seg.Position = Vector3(1, 2, 3);
    seg.PositionDelta = Vector3(0, 0, 0.25f);
    seg.Direction = Vector3(-2, 45, 10);
    seg.DirectionDelta = Vector3(0.1f, 0.2f, -0.3f);
    seg.Widening = RacetrackWidening(1, 2);
    seg.WideningDelta = RacetrackWidening(0.01f, -0.02f);
    seg.Length = 0.25f;
    Hasher actual;
    seg.CalcHash(actual);
    Hasher expected;
    // The fold order is length, pitch, bank, direction steps, then widening and its steps. The yaw
    // of 45 is missing on purpose, though its step of 0.2 is included.
    expected.RoundedFloat(0.25f).RoundedFloat(-2).RoundedFloat(10).Vector3(Vector3(0.1f, 0.2f, -0.3f));
    expected.RoundedFloat(1).RoundedFloat(2).RoundedFloat(0.01f).RoundedFloat(-0.02f);
    EXPECT_EQ(actual.Hash(), expected.Hash());

    // Position, its step and the heading are not part of the shape.
    RacetrackSegment moved = seg;
    moved.Position = Vector3(100, 0, -7);
    moved.PositionDelta = Vector3(0.25f, 0, 0);
    moved.Direction.y = -120;
    Hasher other;
    moved.CalcHash(other);
    // Two stretches with the same shape get the same hash wherever they lie and whichever way they
    // head.
    EXPECT_EQ(other.Hash(), actual.Hash());
    moved.Direction.z = 11;
    Hasher banked;
    moved.CalcHash(banked);
    // One degree of bank has to change the hash, which shows that the equality above does not come
    // from a hash that ignores everything.
    EXPECT_NE(banked.Hash(), actual.Hash());
}

TEST(RacetrackHashes, PathSectionHashFoldsItsLengthCountAndSegments) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(2, {0, 10, 0});
    Racetrack& track = b.Build();
    RacetrackPathSection section;
    section.Path = track.Path();
    section.StartZ = 0.6f;  // segment 2
    section.EndZ = 1.3f;    // segment 5
    Hasher actual;
    section.CalcHash(actual);
    Hasher expected;
    // The section covers the segments from 0.6 / 0.25 = 2.4 to 1.3 / 0.25 = 5.2, both rounded
    // down. The end is exclusive, so segments 2, 3 and 4 are hashed, while the length goes in
    // unrounded as 0.7.
    expected.RoundedFloat(1.3f - 0.6f).Int(3);
    for (int k = 2; k < 5; ++k) track.GetSegment(k)->CalcHash(expected);
    EXPECT_EQ(actual.Hash(), expected.Hash());

    // A section past the end hashes the extrapolated segments.
    section.StartZ = 2.0f;
    section.EndZ = 3.0f;
    Hasher past;
    section.CalcHash(past);
    Hasher expectedPast;
    expectedPast.RoundedFloat(1.0f).Int(4);
    // The arc of 2 m has segments 0 to 7 and the closing one is 8. Segments 9 to 11 lie beyond the
    // stored ones, so GetSegment has to supply them instead of failing.
    for (int k = 8; k < 12; ++k) track.GetSegment(k)->CalcHash(expectedPast);
    EXPECT_EQ(past.Hash(), expectedPast.Hash());
}

TEST(RacetrackHashes, WideningHashFoldsLeftThenRight) {
    Hasher actual;
    RacetrackWidening(0.1f, -3).CalcHash(actual);
    // The two sides have different values, so folding them in the wrong order would show up here.
    EXPECT_EQ(actual.Hash(), Hasher().RoundedFloat(0.1f).RoundedFloat(-3).Hash());
    EXPECT_EQ(RacetrackWidening(1, 2) + RacetrackWidening(3, 4), RacetrackWidening(4, 6));
    EXPECT_EQ(RacetrackWidening(1, 2) - RacetrackWidening(3, 5), RacetrackWidening(-2, -3));
    EXPECT_EQ(RacetrackWidening(1, 2) * 2.0f, RacetrackWidening(2, 4));
    EXPECT_EQ(2.0f * RacetrackWidening(1, 2), RacetrackWidening(2, 4));
    // Exact comparison works for these results because the values and the halves are represented
    // exactly in a float.
    EXPECT_EQ(RacetrackWidening(1, 2) / 2.0f, RacetrackWidening(0.5f, 1));
}

}  // namespace

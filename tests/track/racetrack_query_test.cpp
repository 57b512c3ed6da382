// Path queries (by index, by distance, past the end in both overrun modes), segment
// frames, placing objects on segments, and the per-curve runtime information.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "tests/platform/core/core_test_util.h"
#include "track/racetrack_builder.h"
#include "track_fixture.h"

using platform::Quaternion;
using platform::Vector3;
using platform::testing::Near;
using platform::testing::SameRotation;

namespace {

// A straight arc of the given length along +z.
Racetrack& StraightTrack(trike_test::TestWorld& w, float length,
                         RacetrackMeshOverrunOption overrun = RacetrackMeshOverrunOption::Extrapolate) {
    // The builder ends with this helper, but the track it made lives on in the caller's world, so
    // the returned reference is good for as long as that world is.
    TrackBuilder b(w);
    b.track->MeshOverrun = overrun;
    b.Arc(length);
    return b.Build();
}

TEST(RacetrackQueries, SegmentByDistance) {
    trike_test::TestWorld w;
    const auto path = StraightTrack(w, 2).Path();
    const struct {
        float z;
        int index;
    } cases[] = {{0.2f, 0}, {0.25f, 1}, {-3, 0}, {1.99f, 7}};
    for (const auto& c : cases) EXPECT_EQ(path->GetSegmentAtZ(c.z), path->Segments[c.index]) << "z " << c.z;
    // 1.3 m is five whole segments (1.25 m) and 0.05 m into the sixth, which has index 5.
    float offset = 0;
    EXPECT_EQ(path->GetSegmentAndOffset(1.3f, offset), path->Segments[5]);
    EXPECT_NEAR(offset, 0.05f, 1e-6f);
    EXPECT_EQ(path->GetSegment(-1), path->Segments[0]);
    // Unlike the segment lookups, the plain index is not held at 0: −3 / 0.25 gives −12. NaN and
    // huge distances need fixed results, because C++ leaves converting such a float to int
    // undefined.
    EXPECT_EQ(path->SegmentIndexAtZ(-3), -12);
    EXPECT_EQ(path->SegmentIndexAtZ(NAN), 0);
    EXPECT_EQ(path->SegmentIndexAtZ(1e30f), std::numeric_limits<int>::max());
}

// One metre gives segments starting at 0, 0.25, 0.5 and 0.75 plus the closing one at 1. Each
// counts with its full length, so the total is 5 × 0.25 = 1.25.
TEST(RacetrackQueries, TotalLengthCountsTheClosingSegment) {
    trike_test::TestWorld w;
    EXPECT_FLOAT_EQ(StraightTrack(w, 1).Path()->TotalLength(), 1.25f);
}

TEST(RacetrackQueries, ExtrapolateRunsStraightOnPastTheEnd) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    // A widening other than zero shows that segments past the end keep the last width and do not
    // fall back to none.
    b.Arc(10).Widening = RacetrackWidening(1, 1);
    const auto path = b.Build().Path();
    const int n = static_cast<int>(path->Segments.size());
    const RacetrackSegment& last = *path->Segments.back();
    ASSERT_EQ(last.Position, Vector3(0, 0, 10));
    // The 10 m path has 41 segments, the last with index 40 at z = 10. Index n is one step past it
    // (10.25) and n + 3 is four steps past it (11).
    const auto first = path->GetSegment(n);
    const auto fourth = path->GetSegment(n + 3);
    EXPECT_TRUE(Near(first->Position, Vector3(0, 0, 10.25f)));
    EXPECT_TRUE(Near(fourth->Position, Vector3(0, 0, 11)));
    // With zero direction and widening deltas the road past the end neither turns nor changes
    // width, while the unchanged position delta still carries each step forward.
    for (const auto& seg : {first, fourth}) {
        EXPECT_EQ(seg->DirectionDelta, Vector3(0, 0, 0));
        EXPECT_EQ(seg->WideningDelta, RacetrackWidening::zero());
        EXPECT_EQ(seg->Direction, last.Direction);
        EXPECT_EQ(seg->Widening, last.Widening);
        EXPECT_EQ(seg->PositionDelta, last.PositionDelta);
        EXPECT_EQ(seg->Length, last.Length);
        EXPECT_EQ(seg->Curve, last.Curve);
    }
    // A new object on every call, with equal fields.
    const auto again = path->GetSegment(n);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->Position, first->Position);
}

TEST(RacetrackQueries, ExtrapolateFollowsTheLastHeading) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(10, {0, 90, 0});
    const auto path = b.Build().Path();
    const RacetrackSegment& last = *path->Segments.back();
    // The last index is size − 1, so size + 1 lies two segments further on: 2 × 0.25 = 0.5 m along
    // the last heading.
    const auto next = path->GetSegment(static_cast<int>(path->Segments.size()) + 1);
    EXPECT_TRUE(Near(next->Position, last.Position + Quaternion::Euler(last.Direction) * Vector3(0, 0, 0.5f), 1e-4f));
}

// The two arcs make 25 m, which is 100 segments and the closing one. The period is therefore 100:
// index 101 wraps to 1, and 200 and 1000 both wrap to 0. Index 100 is still inside the path and
// comes back as the stored segment.
TEST(RacetrackQueries, LoopWrapsRoundWithAPeriodOfAllButTheClosingSegment) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->MeshOverrun = RacetrackMeshOverrunOption::Loop;
    b.Arc(12.5f, {0, 10, 0});
    // Segment 1 belongs to the first arc and the closing segment to this one, so the wrapped
    // segment's curve shows which of the two it was taken from.
    RacetrackCurve& last = b.Arc(12.5f, {0, 10, 5});
    const auto path = b.Build().Path();
    ASSERT_EQ(path->Segments.size(), 101u);
    EXPECT_EQ(path->GetSegment(100), path->Segments[100]);
    const auto wrapped = path->GetSegment(101);
    const RacetrackSegment& one = *path->Segments[1];
    // A wrapped segment is not the stored one: it lies 0.001 lower, so its position is compared
    // with that offset added and its other fields one by one.
    EXPECT_EQ(wrapped->Position, one.Position + Vector3(0, -0.001f, 0));
    EXPECT_EQ(wrapped->Direction, one.Direction);
    EXPECT_EQ(wrapped->DirectionDelta, one.DirectionDelta);
    EXPECT_EQ(wrapped->PositionDelta, one.PositionDelta);
    EXPECT_EQ(wrapped->Curve.Get(), &last);  // the closing segment's curve
    // One offset, whatever the number of laps.
    EXPECT_EQ(path->GetSegment(200)->Position, path->Segments[0]->Position + Vector3(0, -0.001f, 0));
    EXPECT_EQ(path->GetSegment(1000)->Position, path->Segments[0]->Position + Vector3(0, -0.001f, 0));
}

// A track without curves still has a path of one segment. Leaving out the closing segment makes
// its period 0, so there is nothing to wrap round and the query has to throw.
TEST(RacetrackQueries, PastTheEndFailsWithoutAPeriodOrAKnownMode) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->MeshOverrun = RacetrackMeshOverrunOption::Loop;
    Racetrack& empty = b.Build();
    const auto path = empty.Path();
    EXPECT_EQ(path->GetSegment(0), path->Segments[0]);  // below the end never fails
    try {
        path->GetSegment(1);
        // FAIL returns from the test and throws nothing, so the handler below sees only what
        // GetSegment throws.
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(),
                     "Racetrack path segment index 1 is past the end of a path of one segment, which has no loop to "
                     "wrap round");
    }
    // One metre gives indices 0 to 4. The overrun mode matters only past them, so with an unknown
    // mode index 4 still works and index 5 throws.
    TrackBuilder odd(w, "Odd");
    odd.track->MeshOverrun = static_cast<RacetrackMeshOverrunOption>(5);
    odd.Arc(1);
    const auto oddPath = odd.Build().Path();
    EXPECT_THROW(oddPath->GetSegment(5), std::out_of_range);
    EXPECT_NO_THROW(oddPath->GetSegment(4));
}

// Segment 16 starts at 16 × 0.25 = 4 m. The matrix for segZ takes points whose z is already the
// distance along the segment, so that z must not be added twice: at segZ 0.1, f is 0.4 and the
// point lands 0.4 of the position delta past 4.
TEST(RacetrackQueries, SegmentToTrackInterpolatesAlongTheSegment) {
    trike_test::TestWorld w;
    const auto path = StraightTrack(w, 10).Path();
    const RacetrackSegment& seg = *path->Segments[16];
    ASSERT_EQ(seg.Position, Vector3(0, 0, 4));
    for (const float segZ : {0.0f, 0.1f, 0.25f}) {
        const float f = segZ / seg.Length;
        EXPECT_TRUE(Near(seg.GetSegmentToTrack(segZ).MultiplyPoint3x4(Vector3(1, 0, segZ)),
                         Vector3(1, 0, 4 + f * seg.PositionDelta.z)));
    }
    // Turned and banked: a point across the road lands rotated about the segment's origin.
    RacetrackSegment turned = seg;
    // Only the copy is changed, the path keeps its segment. A heading of 90 degrees turns +x into
    // −z, so one metre across the road goes from z = 4 to z = 3.
    turned.Direction = Vector3(0, 90, 0);
    turned.DirectionDelta = Vector3(0, 0, 0);
    EXPECT_TRUE(Near(turned.GetSegmentToTrack(0).MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(0, 0, 3)));
    // A bank of 90 degrees turns +x into +y, so the same point now lies one metre above the origin
    // of the segment.
    turned.Direction = Vector3(0, 0, 90);
    EXPECT_TRUE(Near(turned.GetSegmentToTrack(0).MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(0, 1, 4)));
}

TEST(RacetrackQueries, WideningWithinASegment) {
    RacetrackSegment seg;
    seg.Length = 0.25f;
    seg.Widening = RacetrackWidening(1, 2);
    seg.WideningDelta = RacetrackWidening(0.1f, -0.2f);
    EXPECT_EQ(seg.GetWidening(0), RacetrackWidening(1, 2));
    const RacetrackWidening half = seg.GetWidening(0.125f);
    EXPECT_FLOAT_EQ(half.Left, 1.05f);
    EXPECT_FLOAT_EQ(half.Right, 1.9f);
}

TEST(RacetrackQueries, PlacingAnObjectKeepsItLevel) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.object.GetTransform().SetLocalPosition(Vector3(0, 2, 0));  // world = track + (0, 2, 0)
    b.track->StartCurveAngles = Vector3(20, 30, 10);
    b.Arc(5, {20, 0, 10});
    Racetrack& track = b.Build();
    const RacetrackSegment& seg = *track.GetSegment(6);
    // Checked first, because a level car proves something only if the segment is pitched and
    // banked.
    ASSERT_TRUE(Near(seg.Direction, Vector3(20, 30, 10), 1e-4f));
    auto& car = w.Object("Car");
    // Of the segment's angles only the heading of 30 degrees reaches the car; pitch and bank are
    // dropped.
    track.GetSegmentTransform(seg, car.GetTransform());
    EXPECT_TRUE(Near(car.GetTransform().Position(), seg.Position + Vector3(0, 2, 0), 1e-4f));
    EXPECT_TRUE(SameRotation(car.GetTransform().Rotation(), Quaternion::Euler(0, 30, 0)));
}

// The first curve covers segments 0 to 40, so its middle is 20 and its respawn point, 2 m in, is
// segment 8. The second starts at segment 40 and is 80 segments long, which gives 80 and 48.
TEST(RacetrackRuntimeInfo, RespawnPointsOfTwoArcs) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    RacetrackCurve& first = b.Arc(10, {-4, 30, -10});
    first.IsJump = true;
    RacetrackCurve& second = b.Arc(20, {0, -30, 0});
    second.CanRespawn = false;
    Racetrack& track = b.Build();
    ASSERT_TRUE(track.CurveInfos.has_value());
    const auto& infos = *track.CurveInfos;
    ASSERT_EQ(infos.size(), 2u);
    const struct {
        float zOffset;
        int mid;
        int respawn;
        bool isJump;
        bool canRespawn;
    } expected[] = {{0, 20, 8, true, true}, {10, 80, 48, false, false}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& info = infos[i];
        const auto& e = expected[i];
        EXPECT_EQ(info.zOffset, e.zOffset);
        EXPECT_EQ(info.IsJump, e.isJump);
        EXPECT_EQ(info.CanRespawn, e.canRespawn);
        const auto mid = track.GetSegment(e.mid)->GetSegmentToTrack(0);
        EXPECT_TRUE(Near(info.Normal, mid.MultiplyVector(Vector3::Up()))) << "curve " << i;
        const auto respawn = track.GetSegment(e.respawn)->GetSegmentToTrack(0);
        // The height of 0.75 is applied in the segment's frame, so on a banked or sloping road it
        // follows the road's own up and not the world's.
        EXPECT_TRUE(Near(info.RespawnPosition, respawn.MultiplyPoint3x4(Vector3(0, 0.75f, 0)))) << "curve " << i;
        EXPECT_TRUE(SameRotation(info.RespawnRotation, Quaternion::Euler(track.GetSegment(e.respawn)->Direction)))
            << "curve " << i;
    }
}

// The respawn offset of 2 m is more than half of either curve (1.5 m and 0.5 m), so each point is
// held at the middle of its curve and cannot run on into the next.
TEST(RacetrackRuntimeInfo, ShortCurvesRespawnAtTheirMiddle) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(3);
    b.Arc(1, {0, 40, 0});
    Racetrack& track = b.Build();
    const auto infos = RacetrackBuilder::CalculateRuntimeInfo(track.Curves(), *track.Path(), 2, 0.75f);
    // Curve 1 starts at segment 12 and ends at segment 16: its middle is segment 14.
    EXPECT_TRUE(Near(infos[1].RespawnPosition, track.GetSegment(14)->Position + Vector3(0, 0.75f, 0)));
    EXPECT_TRUE(Near(infos[0].RespawnPosition, track.GetSegment(6)->Position + Vector3(0, 0.75f, 0)));
}

// The arc of negative length keeps its entry, so infos still match the curves by index, but the
// third curve starts at 10 m as well. Its respawn point is 2 m further on, at z = 12.
TEST(RacetrackRuntimeInfo, RefusedArcsCoverNoDistance) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(10);
    b.Arc(-20);
    b.Arc(10);
    const auto& infos = *b.Build().CurveInfos;
    EXPECT_EQ(infos[1].zOffset, 10.0f);
    EXPECT_EQ(infos[2].zOffset, 10.0f);
    EXPECT_TRUE(Near(infos[2].RespawnPosition, Vector3(0, 0.75f, 12)));
}

TEST(RacetrackInstance, SetWhenCreatedAndClearedWhenDestroyed) {
    trike_test::TestWorld w;
    TrackBuilder first(w, "First");
    first.Arc(1);
    Racetrack& a = first.Build();
    EXPECT_EQ(Racetrack::Instance(), &a);
    TrackBuilder second(w, "Second");
    // This track has no curves: its runtime information is present but empty, which differs from
    // not having been calculated.
    Racetrack& b = second.Build();
    EXPECT_EQ(Racetrack::Instance(), &b);
    EXPECT_TRUE(b.CurveInfos.has_value());
    EXPECT_TRUE(b.CurveInfos->empty());
    // The older track goes first, which shows that a destroyed track clears the instance only if
    // it is the instance itself.
    w.world.Destroy(a.GetSceneObject());  // not the instance: it stays
    w.Step();
    EXPECT_EQ(Racetrack::Instance(), &b);
    w.world.Destroy(b.GetSceneObject());
    w.Step();
    EXPECT_EQ(Racetrack::Instance(), nullptr);
}

}  // namespace

// The editing operations (adding and inserting curves, closing a circuit), the host
// services they go through, and a curve's link to its track.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/core/core_test_util.h"
#include "track/racetrack_host_services.h"
#include "track/racetrack_util.h"
#include "track_fixture.h"

using platform::Vector3;
using platform::testing::Near;

namespace {

// Records every call, for checking what the toolkit reports to an editing host.
class RecordingHost final : public IRacetrackHostServices {
public:
    RecordingHost() { RacetrackHostServices::SetInstance(*this); }
    ~RecordingHost() override { RacetrackHostServices::SetInstance(RuntimeRacetrackHostServices::Instance()); }

    void ObjectCreated(platform::SceneObject& o) override { calls.push_back("created " + o.Name()); }
    void DestroyObject(platform::Object& o) override { RuntimeRacetrackHostServices::Instance().DestroyObject(o); }
    void ObjectChanging(platform::Object&) override { calls.push_back("changing"); }
    void SetTransformParent(platform::Transform& t, platform::Transform* parent) override {
        calls.push_back("parent " + t.Name());
        RuntimeRacetrackHostServices::Instance().SetTransformParent(t, parent);
    }
    void GenerateSecondaryUVSet(platform::Mesh&) override {}

    std::vector<std::string> calls;
};

TEST(RacetrackEditing, AddCurveOnAnEmptyTrackKeepsTheDefaults) {
    trike_test::TestWorld w(/*playing=*/false);  // a tool's world: objects go at once
    TrackBuilder b(w);
    b.object.SetStatic(true);
    Racetrack& track = b.Build();
    RacetrackCurve& curve = track.AddCurve();
    EXPECT_EQ(curve.Index, 0);
    EXPECT_EQ(curve.Type, RacetrackCurveType::Arc);
    EXPECT_EQ(curve.Length, 50.0f);
    EXPECT_EQ(curve.Angles, Vector3(0, 0, 0));
    EXPECT_EQ(curve.Name(), "Curve");
    EXPECT_TRUE(curve.GetSceneObject().IsStatic());
    EXPECT_EQ(curve.GetTransform().Parent(), &b.object.GetTransform());
    EXPECT_EQ(&curve.Track(), &track);
    EXPECT_EQ(track.Segments().size(), 201u);  // the path was invalidated and now has the curve
}

TEST(RacetrackEditing, AddCurveAfterAnArcCopiesItsShape) {
    trike_test::TestWorld w(/*playing=*/false);  // a tool's world: objects go at once
    TrackBuilder b(w);
    RacetrackCurve& arc = b.Arc(30, {-3, 45, 12});
    arc.Widening = RacetrackWidening(1, 2);
    arc.IsJump = true;
    arc.CanRespawn = false;
    arc.StartControlPtDist = 0.5f;
    arc.AlignMeshesToEnd = true;
    Racetrack& track = b.Build();
    RacetrackCurve& curve = track.AddCurve();
    EXPECT_EQ(curve.Index, 1);
    EXPECT_EQ(curve.Type, RacetrackCurveType::Arc);
    EXPECT_EQ(curve.Length, 30.0f);
    EXPECT_EQ(curve.Angles, Vector3(-3, 45, 12));
    EXPECT_EQ(curve.Widening, RacetrackWidening(1, 2));
    EXPECT_TRUE(curve.IsJump);
    EXPECT_FALSE(curve.CanRespawn);
    EXPECT_EQ(curve.StartControlPtDist, 0.35f);  // not copied
    EXPECT_FALSE(curve.AlignMeshesToEnd);
}

TEST(RacetrackEditing, AddCurveAfterABezierCurveEnds50MetresStraightOn) {
    trike_test::TestWorld w(/*playing=*/false);  // a tool's world: objects go at once
    TrackBuilder b(w);
    b.Bezier({20, 0, 20}, {0, 90, 0});
    Racetrack& track = b.Build();
    RacetrackCurve& curve = track.AddCurve();
    EXPECT_EQ(curve.Type, RacetrackCurveType::Bezier);
    EXPECT_TRUE(Near(curve.EndPosition, Vector3(70, 0, 20), 1e-3f));
    EXPECT_EQ(curve.Angles, Vector3(0, 0, 0));  // straight on: the turn is not copied
    EXPECT_EQ(curve.Length, 50.0f);
}

TEST(RacetrackEditing, InsertCurvePlacesItAfterTheGivenCurveAndRenumbers) {
    trike_test::TestWorld w(/*playing=*/false);  // a tool's world: objects go at once
    TrackBuilder b(w);
    std::vector<RacetrackCurve*> curves;
    curves.reserve(4);
    for (int i = 0; i < 4; ++i) curves.push_back(&b.Arc(10.0f + i));
    Racetrack& track = b.Build();
    RecordingHost host;
    RacetrackCurve& inserted = track.InsertCurve(1);
    EXPECT_EQ(inserted.GetTransform().GetSiblingIndex(), 2);
    EXPECT_EQ(inserted.Index, 2);
    EXPECT_EQ(inserted.Length, 11.0f);  // copied from the curve before
    EXPECT_EQ(curves[0]->Index, 0);
    EXPECT_EQ(curves[1]->Index, 1);
    EXPECT_EQ(curves[2]->Index, 3);
    EXPECT_EQ(curves[3]->Index, 4);
    const auto now = track.Curves();
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now[2], &inserted);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"created Curve", "parent Curve", "changing"}));
}

TEST(RacetrackEditing, InsertCurveOutsideTheListCreatesNothing) {
    trike_test::TestWorld w(/*playing=*/false);  // a tool's world: objects go at once
    TrackBuilder b(w);
    b.Arc(10);
    Racetrack& track = b.Build();
    for (const int index : {-1, 1}) {
        EXPECT_THROW(track.InsertCurve(index), std::out_of_range) << "index " << index;
        EXPECT_EQ(b.object.GetTransform().ChildCount(), 1);
    }
}

TEST(RacetrackEditing, CreateCircuitAddsAClosingCurve) {
    trike_test::TestWorld w(/*playing=*/false);  // a tool's world: objects go at once
    TrackBuilder b(w);
    b.track->StartCurveAngles = Vector3(2, 0, 4);
    b.track->StartCurveWidening = RacetrackWidening(1, 1);
    for (int i = 0; i < 3; ++i) b.Arc(40, {0, 90, 0});
    Racetrack& track = b.Build();
    RacetrackCurve* added = track.CreateCircuit();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(track.MeshOverrun, RacetrackMeshOverrunOption::Loop);
    EXPECT_EQ(added->Index, 3);
    EXPECT_EQ(added->Type, RacetrackCurveType::Bezier);
    EXPECT_EQ(added->EndPosition, Vector3(0, 0, 0));  // where the first curve's object stands
    EXPECT_EQ(added->Angles, Vector3(2, 90, 4));      // LocalAngle(0 − 270)
    EXPECT_EQ(added->Widening, RacetrackWidening(1, 1));
    // The circuit closes: the path ends where it started, with the start heading.
    const auto& segments = track.Segments();
    EXPECT_TRUE(Near(segments.back()->Position, Vector3(0, 0, 0), 1e-4f));
    EXPECT_NEAR(RacetrackUtil::LocalAngle(segments.back()->Direction.y), 0.0f, 1e-3f);
}

TEST(RacetrackEditing, CreateCircuitInLoopModeReusesTheLastCurve) {
    trike_test::TestWorld w(/*playing=*/false);  // a tool's world: objects go at once
    TrackBuilder b(w);
    b.track->MeshOverrun = RacetrackMeshOverrunOption::Loop;
    b.Arc(40, {0, 90, 0});
    b.Arc(40, {0, 90, 0});
    RacetrackCurve& last = b.Arc(40, {0, 90, 0});
    Racetrack& track = b.Build();
    EXPECT_EQ(track.CreateCircuit(), nullptr);
    EXPECT_EQ(b.object.GetTransform().ChildCount(), 3);
    EXPECT_EQ(last.Type, RacetrackCurveType::Bezier);
    EXPECT_EQ(last.Angles.y, 180.0f);  // LocalAngle(90 − 270)
}

TEST(RacetrackEditing, CreateCircuitNeedsACurve) {
    trike_test::TestWorld w(/*playing=*/false);  // a tool's world: objects go at once
    TrackBuilder b(w);
    Racetrack& track = b.Build();
    try {
        track.CreateCircuit();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Must have at least 1 curve to create a circuit");
    }
    EXPECT_EQ(track.MeshOverrun, RacetrackMeshOverrunOption::Extrapolate);
    EXPECT_EQ(b.object.GetTransform().ChildCount(), 0);
}

TEST(RacetrackEditing, CurvesAddedDuringPlayAreNotInTheCachedList) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(10);
    Racetrack& track = b.Build();
    RacetrackCurve& added = track.AddCurve();
    EXPECT_EQ(added.Index, 1);
    EXPECT_EQ(track.Curves().size(), 1u);
    EXPECT_EQ(track.Segments().size(), 41u);
}

TEST(RacetrackHostServices, RuntimeServicesApplyChanges) {
    trike_test::TestWorld w;
    EXPECT_EQ(&RacetrackHostServices::Instance(), &RuntimeRacetrackHostServices::Instance());
    auto& services = RuntimeRacetrackHostServices::Instance();
    auto& parent = w.Object("Parent");
    parent.GetTransform().SetLocalPosition(Vector3(1, 0, 0));
    auto& child = w.Object("Child");
    services.SetTransformParent(child.GetTransform(), &parent.GetTransform());
    EXPECT_EQ(child.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_EQ(child.GetTransform().Position(), Vector3(0, 0, 0));  // the world placement is kept

    const platform::Ref<platform::SceneObject> ref(child);
    services.DestroyObject(child);
    EXPECT_TRUE(ref);  // deferred to the end of the frame during play
    w.Step();
    EXPECT_FALSE(ref);
    w.world.SetPlaying(false);  // the same world, now serving a tool
    auto& other = w.Object("Other");
    const platform::Ref<platform::SceneObject> otherRef(other);
    services.DestroyObject(other);
    EXPECT_FALSE(otherRef);  // at once in tools
}

TEST(RacetrackCurve, TrackIsTheParentsRacetrack) {
    trike_test::TestWorld w;
    auto& lonely = w.Add<RacetrackCurve>("Lonely");
    try {
        lonely.Track();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Curve (Lonely) parent is not set. Parent should exist and have a 'Track' component.");
    }
    auto& plain = w.Object("Plain");
    auto& orphan = w.Add<RacetrackCurve>("Orphan", &plain.GetTransform());
    try {
        orphan.Track();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Curve (Orphan) parent does not have a 'Racetrack' component.");
    }
}

}  // namespace

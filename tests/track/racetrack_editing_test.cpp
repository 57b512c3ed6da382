// The editing operations (adding and inserting curves, closing a circuit), the host
// services they go through, and a curve's link to its track.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/scene/registry.h"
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

    // A created object is recorded as it stands when reported: its name and whether it has
    // a parent yet, so the test sees that nothing was changed before the host heard of it.
    void ObjectCreated(platform::SceneObject& o) override {
        calls.push_back("created '" + o.Name() + "'" + (o.GetTransform().Parent() ? " under a parent" : ""));
    }
    void DestroyObject(platform::Object& o) override { RuntimeRacetrackHostServices::Instance().DestroyObject(o); }
    void ObjectChanging(platform::Object& o) override {
        const auto* object = dynamic_cast<platform::SceneObject*>(&o);
        calls.push_back(object ? "changing '" + object->Name() + "'" : "changing");
    }
    void SetTransformParent(platform::Transform& t, platform::Transform* parent) override {
        calls.push_back("parent '" + t.Name() + "' to " + (parent ? parent->Name() : "none"));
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
    EXPECT_EQ(host.calls, (std::vector<std::string>{"created ''", "parent '' to Track", "changing ''",
                                                    "parent 'Curve' to Track", "changing"}));
}

// A new curve object is reported while still empty, then parented and named through the
// host, so an undo-recording host has the creation before every change to it.
TEST(RacetrackEditing, ANewCurveIsReportedBeforeItIsParentedAndNamed) {
    trike_test::TestWorld w(/*playing=*/false);
    TrackBuilder b(w);
    b.object.SetStatic(true);
    Racetrack& track = b.Build();
    RecordingHost host;
    RacetrackCurve& curve = track.AddCurve();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"created ''", "parent '' to Track", "changing ''", "changing"}));
    EXPECT_EQ(curve.Name(), "Curve");
    EXPECT_TRUE(curve.GetSceneObject().IsStatic());
    EXPECT_EQ(curve.GetTransform().Parent(), &b.object.GetTransform());
    EXPECT_EQ(curve.GetTransform().LocalPosition(), Vector3(0, 0, 0));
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

// A component records its callbacks, to see when it goes.
class DestroyWitness final : public platform::Behaviour {
public:
    template <class V> void Fields(V&) {}
    void OnDisable() override { ++disabled; }
    void OnDestroy() override { ++destroyed; }
    static inline int disabled = 0;
    static inline int destroyed = 0;
};
TRIKE_COMPONENT(DestroyWitness);

TEST(RacetrackHostServices, RuntimeServicesDestroyAComponentAtOnceInATool) {
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "tool");
        trike_test::TestWorld w(playing);
        auto& services = RuntimeRacetrackHostServices::Instance();
        DestroyWitness::disabled = DestroyWitness::destroyed = 0;
        auto& witness = w.Add<DestroyWitness>("Holder");
        platform::SceneObject& holder = witness.GetSceneObject();
        const platform::Ref<DestroyWitness> ref(witness);
        services.DestroyObject(witness);
        EXPECT_EQ(static_cast<bool>(ref), playing);  // deferred only while the game runs
        EXPECT_EQ(DestroyWitness::destroyed, playing ? 0 : 1);
        if (playing) w.Step();
        EXPECT_FALSE(ref);
        EXPECT_EQ(DestroyWitness::disabled, 1);
        EXPECT_EQ(DestroyWitness::destroyed, 1);
        EXPECT_EQ(holder.GetComponent<DestroyWitness>(), nullptr);
        EXPECT_EQ(w.world.FindObjectOfType<DestroyWitness>(), nullptr);
    }
}

TEST(RacetrackHostServices, AComponentQueuedDuringPlayGoesOnceWhenDestroyedAgainInATool) {
    trike_test::TestWorld w;
    auto& services = RuntimeRacetrackHostServices::Instance();
    DestroyWitness::disabled = DestroyWitness::destroyed = 0;
    auto& witness = w.Add<DestroyWitness>("Holder");
    const platform::Ref<DestroyWitness> ref(witness);
    services.DestroyObject(witness);  // queued
    w.world.SetPlaying(false);
    services.DestroyObject(witness);  // now at once, and out of the queue
    EXPECT_FALSE(ref);
    w.Step();  // the end of the frame must not destroy it a second time
    EXPECT_EQ(DestroyWitness::destroyed, 1);
}

TEST(RacetrackHostServices, ATransformIsRefusedNotIgnored) {
    trike_test::TestWorld w(/*playing=*/false);
    auto& object = w.Object("Kept");
    const platform::Ref<platform::SceneObject> ref(object);
    EXPECT_THROW(RuntimeRacetrackHostServices::Instance().DestroyObject(object.GetTransform()), std::invalid_argument);
    EXPECT_TRUE(ref);
}

TEST(RacetrackHostServices, RuntimeServicesDestroyAMeshAssetAtOnceInATool) {
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "tool");
        trike_test::TestWorld w(playing);
        auto mesh = std::make_shared<platform::Mesh>("Road");
        mesh->SetVertices({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)});
        mesh->SetTriangles({0, 2, 1}, 0);
        const std::shared_ptr<platform::Mesh> holder = mesh;  // another user of the mesh
        IRacetrackHostServices& services = RuntimeRacetrackHostServices::Instance();
        services.DestroyObject(mesh);
        EXPECT_EQ(mesh, nullptr);
        // In a tool it is gone for every holder; while the game runs it lives with them.
        EXPECT_EQ(holder->VertexCount(), playing ? 3 : 0);
        EXPECT_EQ(holder->TriangleCount(), playing ? 1 : 0);
    }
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

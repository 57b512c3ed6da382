// The progress tracker over roads laid with the road strip, on real physics: which curve
// a car is over, laps and their times, putting the car back after it has been off the
// road too long, and what happens without a track.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_file.h"
#include "tests/platform/core/core_test_util.h"
#include "track/racetrack_car_controller.h"
#include "track/racetrack_progress_tracker.h"
#include "track/racetrack_road_strip.h"
#include "track/racetrack_surface.h"
#include "track_fixture.h"

using platform::Vector3;
using platform::testing::Near;
using platform::testing::SameRotation;

namespace {

constexpr float kStep = platform::Time::kFixedDeltaTime;

// Frames of exactly one physics step each.
void Steps(trike_test::TestWorld& w, int steps) { w.Step(steps, kStep); }

// A car: a body without gravity on the layer the default rays skip, and a tracker.
struct Car {
    platform::SceneObject& object;
    platform::RigidBody& body;
    RacetrackProgressTracker& tracker;
};

Car MakeCar(trike_test::TestWorld& w, Vector3 position, bool kinematic = false) {
    auto& object = w.Object("Car");
    object.SetLayer(platform::kIgnoreRaycastLayer);
    object.GetTransform().SetPosition(position);
    auto& body = object.AddComponent<platform::RigidBody>();
    body.useGravity = false;
    body.isKinematic = kinematic;
    object.AddComponent<platform::SphereCollider>().radius = 0.3f;
    auto& tracker = object.AddComponent<RacetrackProgressTracker>();
    return {object, body, tracker};
}

// Six straight curves of 10 m along +z, a road piece per curve.
Racetrack& StraightTrack(trike_test::TestWorld& w, const std::vector<int>& jumps = {},
                         const std::vector<int>& noRespawn = {}) {
    TrackBuilder b(w);
    std::vector<RacetrackCurve*> curves;
    curves.reserve(6);
    for (int i = 0; i < 6; ++i) curves.push_back(&b.Arc(10));
    for (int j : jumps) curves[j]->IsJump = true;
    for (int j : noRespawn) curves[j]->CanRespawn = false;
    Racetrack& track = b.Build();
    RacetrackRoadStrip::Build(track);
    return track;
}

RacetrackSurface* SurfaceOf(Racetrack& track, int curve) {
    for (RacetrackSurface* s : track.GetSceneObject().GetComponentsInChildren<RacetrackSurface>())
        if (s->StartCurveIndex == curve) return s;
    return nullptr;
}

TEST(RacetrackProgressTracker, SearchesAheadSkippingJumpsAndTheLastRoadBelowWins) {
    const struct {
        const char* name;
        std::vector<int> jumps;
        int surfaceEnd;  // the road under the car (curve 3's piece) is marked as covering 3 to this
        int searchAhead;
        int expectedCurve;
        bool aboveRoad;
    } cases[] = {
        {"both below", {}, 4, 2, 4, true},
        {"the next curve is a jump", {4}, 5, 2, 5, true},
        {"a jump is never tested", {4}, 4, 2, 3, true},
        {"only the current curve", {}, 4, 1, 3, true},
        {"no search", {}, 4, 0, 3, false},
    };
    for (const auto& c : cases) {
        trike_test::TestWorld w;
        Racetrack& track = StraightTrack(w, c.jumps);
        SurfaceOf(track, 3)->EndCurveIndex = c.surfaceEnd;
        Car car = MakeCar(w, {0, 1, 35}, true);
        car.tracker.currentCurve = 3;
        car.tracker.CurveSearchAhead = c.searchAhead;
        Steps(w, 1);
        EXPECT_EQ(car.tracker.currentCurve, c.expectedCurve) << c.name;
        EXPECT_EQ(car.tracker.isAboveRoad, c.aboveRoad) << c.name;
        EXPECT_EQ(car.tracker.lapCount, 0) << c.name;
    }
}

// Moves its object along the path every physics step, a metre above the road.
class PathDriver : public platform::Behaviour {
public:
    Racetrack* track = nullptr;
    float distance = 0;
    // Metres per second for each lap (the last one holds on).
    std::vector<float> lapSpeeds;
    float lapLength = 100;

    void FixedUpdate() override {
        const int lap = std::min(static_cast<int>(distance / lapLength), static_cast<int>(lapSpeeds.size()) - 1);
        distance += lapSpeeds[static_cast<size_t>(lap)] * kStep;
        float offset = 0;
        const auto seg = track->Path()->GetSegmentAndOffset(std::fmod(distance, lapLength), offset);
        GetTransform().SetPosition(seg->GetSegmentToTrack(offset).MultiplyPoint3x4({0, 1, offset}));
    }
};

TEST(RacetrackProgressTracker, CountsLapsWithTheirTimes) {
    trike_test::TestWorld w;
    // A closed circuit of four quarter circles of 25 m.
    TrackBuilder b(w);
    for (int i = 0; i < 4; ++i) b.Arc(25, {0, 90, 0});
    Racetrack& track = b.Build();
    RacetrackRoadStrip::Build(track);
    // The driver moves the car before the tracker looks (component order).
    auto& object = w.Object("Car");
    object.SetLayer(platform::kIgnoreRaycastLayer);
    object.GetTransform().SetPosition({0, 1, 1});
    object.AddComponent<platform::RigidBody>().isKinematic = true;
    auto& driver = object.AddComponent<PathDriver>();
    driver.track = &track;
    driver.distance = 1;
    driver.lapSpeeds = {20, 25, 10};
    auto& tracker = object.AddComponent<RacetrackProgressTracker>();

    // Lap 1 from 1 m to 100 m at 20 m/s: 4.95 s.
    Steps(w, 240);
    EXPECT_EQ(tracker.lapCount, 0);
    EXPECT_EQ(tracker.currentCurve, 3);
    Steps(w, 10);
    ASSERT_EQ(tracker.lapCount, 1);
    EXPECT_EQ(tracker.currentCurve, 0);
    EXPECT_NEAR(tracker.LastLapTime, 4.95f, 0.03f);
    EXPECT_EQ(tracker.BestLapTime, tracker.LastLapTime);
    EXPECT_LT(tracker.CurrentLapTime, 0.1f);
    // Lap 2 at 25 m/s (4 s) is the best; lap 3 at 10 m/s (10 s) is only the last.
    Steps(w, 200);
    ASSERT_EQ(tracker.lapCount, 2);
    EXPECT_NEAR(tracker.LastLapTime, 4.0f, 0.03f);
    EXPECT_NEAR(tracker.BestLapTime, 4.0f, 0.03f);
    Steps(w, 500);
    ASSERT_EQ(tracker.lapCount, 3);
    EXPECT_NEAR(tracker.LastLapTime, 10.0f, 0.03f);
    EXPECT_NEAR(tracker.BestLapTime, 4.0f, 0.03f);
    EXPECT_TRUE(tracker.isAboveRoad);
    EXPECT_EQ(tracker.offRoadTimer, 0.0f);
}

TEST(RacetrackProgressTracker, PutsTheCarBackAtRestAfterTheTimeout) {
    const struct {
        const char* name;
        std::vector<int> noRespawn;
        int currentCurve;
        Vector3 trackPosition;
        int expectedCurve;
    } cases[] = {
        {"its own curve", {}, 3, {}, 3},
        {"the nearest earlier curve that allows it", {2, 3}, 3, {}, 1},
        {"curve 0 whatever its flag", {0, 1, 2, 3, 4}, 4, {}, 0},
        {"a current curve past the end is clamped", {}, 9, {}, 5},
        {"the track's placement applies", {3}, 3, {4, 0, -2}, 2},
    };
    for (const auto& c : cases) {
        trike_test::TestWorld w;
        Racetrack& track = StraightTrack(w, {}, c.noRespawn);
        track.GetTransform().SetPosition(c.trackPosition);
        // Far to the side of the road, drifting and spinning.
        Car car = MakeCar(w, {100, 1, 35});
        car.tracker.currentCurve = c.currentCurve;
        car.body.SetVelocity({0, 0, 0.01f});
        car.body.SetAngularVelocity({0, 1, 0});
        // Just under 10 s off the road: still where it was.
        Steps(w, 495);
        EXPECT_GT(car.object.GetTransform().Position().x, 99.0f) << c.name;
        EXPECT_NEAR(car.tracker.offRoadTimer, 9.9f, 1e-3f) << c.name;
        Steps(w, 10);
        const auto& info = (*track.CurveInfos)[static_cast<size_t>(c.expectedCurve)];
        EXPECT_EQ(car.tracker.currentCurve, c.expectedCurve) << c.name;
        EXPECT_TRUE(Near(car.object.GetTransform().Position(), info.RespawnPosition + c.trackPosition, 1e-3f))
            << c.name;
        EXPECT_TRUE(SameRotation(car.object.GetTransform().Rotation(), info.RespawnRotation)) << c.name;
        EXPECT_EQ(car.body.Velocity(), Vector3::Zero()) << c.name;
        EXPECT_EQ(car.body.AngularVelocity(), Vector3::Zero()) << c.name;
        // Back over the road: the timer stays at 0.
        EXPECT_TRUE(car.tracker.isAboveRoad) << c.name;
        EXPECT_EQ(car.tracker.offRoadTimer, 0.0f) << c.name;
    }
}

// Counts how often the car is put back.
class CountingTracker : public RacetrackProgressTracker {
public:
    int putBack = 0;
    platform::Routine PutCarOnRoadCoroutine() override {
        ++putBack;
        return RacetrackProgressTracker::PutCarOnRoadCoroutine();
    }
};

TEST(RacetrackProgressTracker, PutsBackOncePerTimeout) {
    trike_test::TestWorld w;
    StraightTrack(w);
    // A car that never looks for road, so it is off the road again after every respawn.
    auto& object = w.Object("Car");
    object.GetTransform().SetPosition({100, 1, 5});
    auto& tracker = object.AddComponent<CountingTracker>();
    tracker.OffRoadTimeout = 1;
    tracker.CurveSearchAhead = 0;  // never finds road
    Steps(w, 210);
    // 4.2 s at a timeout of 1 s: put back once each time the timer passes 1 s.
    EXPECT_EQ(tracker.putBack, 4);
    EXPECT_LT(tracker.offRoadTimer, 1.0f);
}

TEST(RacetrackProgressTracker, WithoutAutoResetTheCarStaysOffTheRoad) {
    trike_test::TestWorld w;
    StraightTrack(w);
    Car car = MakeCar(w, {100, 1, 35});
    car.tracker.AutoReset = false;
    car.tracker.OffRoadTimeout = 1;
    Steps(w, 1000);
    EXPECT_EQ(car.tracker.offRoadTimer, 0.0f);
    EXPECT_FALSE(car.tracker.isAboveRoad);
    EXPECT_EQ(car.object.GetTransform().Position(), Vector3(100, 1, 35));
    EXPECT_NEAR(car.tracker.CurrentLapTime, 20.0f, 1e-3f);
}

TEST(RacetrackProgressTracker, WithoutTrackOrCurveInfoLogsAndLeavesTheCar) {
    enum class Track { None, NoCurveInfo, NoCurves };
    const struct {
        Track track;
        const char* message;
    } cases[] = {
        {Track::None, "Racetrack instance not found. Cannot place car on track."},
        {Track::NoCurveInfo, "Racetrack curves have not been generated. Cannot place car on track."},
        {Track::NoCurves, "Racetrack has no curves. Cannot place car on track."},
    };
    for (const auto& c : cases) {
        trike_test::TestWorld w;
        if (c.track != Track::None) {
            Racetrack& track = StraightTrack(w);
            if (c.track == Track::NoCurveInfo) track.CurveInfos.reset();
            if (c.track == Track::NoCurves) track.CurveInfos.emplace();
        }
        Car car = MakeCar(w, {100, 1, 35});
        car.tracker.OffRoadTimeout = 0.1f;
        // Tracking does nothing: no timer, no lap time.
        Steps(w, 20);
        EXPECT_EQ(car.tracker.offRoadTimer, 0.0f);
        EXPECT_EQ(car.tracker.CurrentLapTime, 0.0f);
        car.tracker.PutCarOnRoad();
        EXPECT_TRUE(w.log.Contains(platform::LogLevel::Error, c.message)) << c.message;
        EXPECT_EQ(car.object.GetTransform().Position(), Vector3(100, 1, 35)) << c.message;
    }
}

TEST(RacetrackRoadStrip, RaysFromAboveHitTheRoadAndTheWallsSitOnTheirLayer) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(10);
    b.Arc(10, {0, 45, 0});
    Racetrack& track = b.Build();
    RacetrackRoadStrip::Options options;
    options.WallHeight = 1;
    const auto pieces = RacetrackRoadStrip::Build(track, options);
    ASSERT_EQ(pieces.size(), 2u);
    const auto& physics = platform::Physics::Of(w.world);
    platform::RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 5, 5}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.Object(), pieces[0]);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    // From below, the road's back face lets the ray through.
    EXPECT_FALSE(physics.Raycast({0, -5, 5}, {0, 1, 0}, hit));
    // The walls: only on their layer.
    const int walls = platform::LayerMaskOf({"TrackBoundaries"});
    ASSERT_TRUE(physics.Raycast({0, 0.5f, 5}, {-1, 0, 0}, hit, platform::kInfinity, walls));
    EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);
    EXPECT_EQ(hit.Object()->GetTransform().Parent(), &pieces[0]->GetTransform());
    EXPECT_FALSE(physics.Raycast({0, 5, 5}, {0, -1, 0}, hit, platform::kInfinity, walls));
}

TEST(RacetrackProgressTracker, FieldsComeFromASceneFile) {
    trike_test::TestWorld w;
    platform::SceneFileLoader loader(w.world);
    loader.Commit(loader.Prepare(platform::Json::parse(R"({
      "scene": "Inline",
      "objects": [
        { "name": "Track", "id": "track",
          "components": [ { "type": "Racetrack" } ],
          "children": [ { "name": "Straight", "components": [ { "type": "RacetrackCurve", "Length": 10 } ] } ] },
        { "name": "Road", "components": [ { "type": "RacetrackSurface", "StartCurveIndex": 2, "EndCurveIndex": 4 } ] },
        { "name": "Car",
          "components": [ { "type": "RacetrackProgressTracker", "racetrack": "#track", "CurveSearchAhead": 3,
                            "OffRoadTimeout": 4, "AutoReset": false, "RayOffset": [0, 0.5, 0] },
                          { "type": "RacetrackCarController", "startDistanceRelative": 0.25, "centerOffset": -0.5,
                            "speed": 12, "verticalOffset": 0.1 } ] } ] })"),
                                 "inline.json"));
    auto* car = w.world.FindObjectOfType<RacetrackProgressTracker>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->racetrack.Get(), Racetrack::Instance());
    EXPECT_EQ(car->CurveSearchAhead, 3);
    EXPECT_EQ(car->OffRoadTimeout, 4.0f);
    EXPECT_FALSE(car->AutoReset);
    EXPECT_EQ(car->RayOffset, Vector3(0, 0.5f, 0));
    auto* controller = car->GetComponent<RacetrackCarController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->startDistanceRelative, 0.25f);
    EXPECT_EQ(controller->centerOffset, -0.5f);
    EXPECT_EQ(controller->speed, 12.0f);
    EXPECT_EQ(controller->verticalOffset, 0.1f);
    auto* surface = w.world.FindObjectOfType<RacetrackSurface>();
    ASSERT_NE(surface, nullptr);
    const struct {
        int index;
        bool contained;
    } cases[] = {{1, false}, {2, true}, {3, true}, {4, true}, {5, false}};
    for (const auto& c : cases) EXPECT_EQ(surface->ContainsCurveIndex(c.index), c.contained) << c.index;
}

}  // namespace

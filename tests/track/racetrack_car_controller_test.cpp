// Cars driving along the path towards its start, and the small waiting routines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "track/racetrack_car_controller.h"
#include "track/racetrack_coroutine_util.h"
#include "track_fixture.h"

using platform::Vector3;

namespace {

// A straight track of 200 m: 799 segments of a 199.75 m arc and the closing one.
Racetrack& Straight200(trike_test::TestWorld& w, RacetrackWidening widening = {}) {
    TrackBuilder b(w);
    b.track->StartCurveWidening = widening;
    b.Arc(199.75f).Widening = widening;
    Racetrack& track = b.Build();
    EXPECT_FLOAT_EQ(track.Path()->TotalLength(), 200.0f);
    return track;
}

TEST(RacetrackCarController, DrivesBackToTheStartAndStaysThere) {
    trike_test::TestWorld w;
    Straight200(w);
    auto& car = w.Add<RacetrackCarController>("Car");
    car.startDistanceRelative = 0.5f;
    car.speed = 10;
    w.Step();
    // It starts at distance 100, facing back along the track.
    EXPECT_EQ(car.GetTransform().Position(), Vector3(0, 0, 100));
    EXPECT_LT(Vector3::Distance(car.GetTransform().Forward(), Vector3(0, 0, -1)), 1e-5f);
    // Half way after 5 s (the position of each frame is the distance before its move).
    w.Step(300);
    EXPECT_NEAR(car.GetTransform().Position().z, 50.0f, 0.3f);
    // At the start after 10 s, and there for good.
    w.Step(301);
    EXPECT_EQ(car.GetTransform().Position(), Vector3(0, 0, 0));
    w.Step(120);
    EXPECT_EQ(car.GetTransform().Position(), Vector3(0, 0, 0));
    EXPECT_LT(car.CurrentDistance(), -15.0f);
}

TEST(RacetrackCarController, SideOffsetScalesWithTheWideningOfItsSide) {
    // The car faces back along the track: its own left is the track's right (+x).
    const struct {
        float centerOffset;
        RacetrackWidening widening;
        float verticalOffset;
        Vector3 expected;
    } cases[] = {
        {-0.5f, {4, 0}, 0, {2, 0, 100}},  // 2 m to its left: the track's right
        {0.5f, {4, 6}, 0, {-3, 0, 100}},  // 3 m to its right: the track's left
        {-1.0f, {0, 0}, 0, {0, 0, 100}},  // no widening: on the centre line
        {0.75f, {4, 0}, 1.5f, {0, 1.5f, 100}}, {0.0f, {4, 4}, 0, {0, 0, 100}},
    };
    for (const auto& c : cases) {
        trike_test::TestWorld w;
        Straight200(w, c.widening);
        auto& car = w.Add<RacetrackCarController>("Car");
        car.startDistanceRelative = 0.5f;
        car.centerOffset = c.centerOffset;
        car.verticalOffset = c.verticalOffset;
        w.Step();
        EXPECT_LT(Vector3::Distance(car.GetTransform().Position(), c.expected), 1e-4f)
            << "centerOffset " << c.centerOffset << " widening " << c.widening.Left << "/" << c.widening.Right;
    }
}

TEST(RacetrackCarController, KeepsTheRoadsBankFacingBack) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->StartCurveAngles = {0, 0, 20};
    b.Arc(50, {0, 0, 20});
    b.Build();
    auto& car = w.Add<RacetrackCarController>("Car");
    car.startDistanceRelative = 0.5f;
    w.Step();
    // Turned about the road's own up: the car's up stays the road's up.
    const Vector3 roadUp = platform::Quaternion::Euler(0, 0, 20) * Vector3::Up();
    EXPECT_LT(Vector3::Distance(car.GetTransform().Up(), roadUp), 1e-5f);
    EXPECT_LT(Vector3::Distance(car.GetTransform().Forward(), Vector3(0, 0, -1)), 1e-5f);
}

TEST(RacetrackCarController, CopiesItsCarUnderItself) {
    trike_test::TestWorld w;
    Straight200(w);
    auto& look = w.Object("Car look");
    look.SetActive(false);
    auto& car = w.Add<RacetrackCarController>("Car");
    car.carPrefab = &look;
    w.Step();
    ASSERT_EQ(car.GetTransform().ChildCount(), 1);
    EXPECT_NE(&car.GetTransform().GetChild(0)->GetSceneObject(), &look);
}

TEST(RacetrackCarController, WithoutATrackLogsAndStays) {
    trike_test::TestWorld w;
    auto& car = w.Add<RacetrackCarController>("Car");
    car.speed = 10;
    car.GetTransform().SetPosition({1, 2, 3});
    w.Step(10);
    EXPECT_TRUE(w.log.Contains(platform::LogLevel::Error, "Racetrack is not found"));
    EXPECT_EQ(car.GetTransform().Position(), Vector3(1, 2, 3));
}

// Starts routines in its first frame step, as game code does, and records what they do.
class RoutineProbe : public platform::Behaviour {
public:
    std::vector<std::string> events;
    std::vector<float> values;
    std::function<void()> onFirstUpdate;

    void Update() override {
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
    }
};

TEST(RacetrackCoroutineUtil, DoRunsAtOnceAndEndsAfterAFrame) {
    trike_test::TestWorld w;
    auto& probe = w.Add<RoutineProbe>("Probe");
    platform::RoutineHandle handle;
    probe.onFirstUpdate = [&] {
        handle = probe.StartRoutine(RacetrackCoroutineUtil::Do([&] { probe.events.push_back("do"); }));
    };
    w.Step();
    EXPECT_EQ(probe.events, std::vector<std::string>{"do"});
    EXPECT_TRUE(handle.Running());
    w.Step();
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(probe.events.size(), 1u);
}

TEST(RacetrackCoroutineUtil, ThenRunsTheSecondAfterTheFirst) {
    trike_test::TestWorld w;
    auto& probe = w.Add<RoutineProbe>("Probe");
    auto note = [&](const std::string& what) { return [&probe, what] { probe.events.push_back(what); }; };
    probe.onFirstUpdate = [&] {
        using U = RacetrackCoroutineUtil;
        probe.StartRoutine(U::Then(U::Do(note("a")), U::Do(note("b"))));
        probe.StartRoutine(U::Then(U::Do(note("c")), note("d")));
        probe.StartRoutine(U::Then(U::EmptyCoroutine(), note("e")));
    };
    w.Step();
    // The first halves run at once; an empty first lets the second run at once too.
    EXPECT_EQ(probe.events, (std::vector<std::string>{"a", "c", "e"}));
    w.Step();
    EXPECT_EQ(probe.events, (std::vector<std::string>{"a", "c", "e", "b", "d"}));
    w.Step(3);
    EXPECT_EQ(probe.events.size(), 5u);
}

TEST(RacetrackCoroutineUtil, EmptyCoroutineEndsAtOnce) {
    trike_test::TestWorld w;
    auto& probe = w.Add<RoutineProbe>("Probe");
    EXPECT_FALSE(probe.StartRoutine(RacetrackCoroutineUtil::EmptyCoroutine()).Running());
}

TEST(RacetrackCoroutineUtil, LerpUnscaledRisesToOneOverItsDuration) {
    for (float timeScale : {1.0f, 0.0f}) {
        trike_test::TestWorld w;
        w.Time().SetTimeScale(timeScale);
        auto& probe = w.Add<RoutineProbe>("Probe");
        w.Step();  // a frame time to measure
        probe.StartRoutine(RacetrackCoroutineUtil::LerpUnscaled(1, [&](float f) { probe.values.push_back(f); }));
        w.Step(120);
        ASSERT_FALSE(probe.values.empty());
        // About one second of 1/60 s frames, rising, the last call exactly 1.
        EXPECT_NEAR(static_cast<float>(probe.values.size()), 60.0f, 2.0f) << "time scale " << timeScale;
        for (size_t i = 1; i < probe.values.size(); ++i) EXPECT_GT(probe.values[i], probe.values[i - 1]);
        EXPECT_EQ(probe.values.back(), 1.0f);
        EXPECT_GT(probe.values.front(), 0.0f);
    }
}

// A routine runs on the clock of its own world, not on the newest world's.
TEST(RacetrackCoroutineUtil, LerpUnscaledRunsOnItsOwnWorldsClock) {
    trike_test::TestWorld older;
    auto& probe = older.Add<RoutineProbe>("Probe");
    older.Step();
    // Made later (so the newest), with a frame of 0.5 s: on its clock the lerp would end
    // within three frames of the older world.
    trike_test::TestWorld newer;
    newer.Step(1, 0.5f);
    probe.StartRoutine(RacetrackCoroutineUtil::LerpUnscaled(1, [&](float f) { probe.values.push_back(f); }));
    older.Step(120);
    ASSERT_FALSE(probe.values.empty());
    EXPECT_NEAR(static_cast<float>(probe.values.size()), 60.0f, 2.0f);
    EXPECT_EQ(probe.values.back(), 1.0f);
}

TEST(RacetrackCoroutineUtil, LerpUnscaledWithoutDurationNeverCalls) {
    for (float duration : {0.0f, -1.0f}) {
        trike_test::TestWorld w;
        auto& probe = w.Add<RoutineProbe>("Probe");
        w.Step();
        const auto handle = probe.StartRoutine(
            RacetrackCoroutineUtil::LerpUnscaled(duration, [&](float f) { probe.values.push_back(f); }));
        w.Step(10);
        EXPECT_TRUE(probe.values.empty()) << "duration " << duration;
        EXPECT_FALSE(handle.Running());
    }
}

}  // namespace

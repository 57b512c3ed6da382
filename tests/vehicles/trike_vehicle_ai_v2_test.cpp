// The sensor driver: its sum of the five readings (the diagonals only while a wall lies
// ahead, the side walls always), the sensors' rays against real walls (only the track's
// boundaries count, a ray of length 0 never hits), the trike's clamping of the sum, and
// the switch-off of the path driver and the navigation agent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/scene/layers.h"
#include "tests/vehicles/trike_scene.h"
#include "vehicles/trike_sensor.h"
#include "vehicles/trike_vehicle_ai.h"
#include "vehicles/trike_vehicle_ai_v2.h"

using platform::Quaternion;
using platform::Vector3;
using trike_test::TrikeScene;

namespace {

constexpr SensorInfo kMiss{};
SensorInfo At(float distance) { return {true, distance}; }

// Sensors of length 10 on the diagonals and the forward ray, 4 to the sides.
void Configure(TrikeVehicleAIv2& d) {
    d.forwardSensor = {10, 0};
    d.turnLeftSensor = {10, -45};
    d.turnRightSensor = {10, 45};
    d.sideLeftSensor = {4, -90};
    d.sideRightSensor = {4, 90};
}

struct SumCase {
    const char* name;
    SensorInfo F, L, R, SL, SR;
    float turnImpact;
    float sideImpact;
    float expected;
};

TEST(TrikeVehicleAIv2Sum, Table) {
    const SumCase cases[] = {
        {"no walls in reach", kMiss, kMiss, kMiss, kMiss, kMiss, 1, 1, 0},
        {"wall ahead and left at 2 m: turn right", At(5), At(2), kMiss, kMiss, kMiss, 1, 1, 0.8f},
        {"both diagonals, the left nearer: both weights to the right", At(5), At(2), At(5), kMiss, kMiss, 1, 1, 1.3f},
        {"both diagonals, the right nearer: both to the left", At(5), At(5), At(2), kMiss, kMiss, 1, 1, -1.3f},
        {"only the right diagonal", At(5), kMiss, At(7.5f), kMiss, kMiss, 1, 1, -0.25f},
        {"equal diagonals: no turn from them", At(5), At(3), At(3), kMiss, kMiss, 1, 1, 0},
        {"equal diagonals with a side wall: the side alone", At(5), At(3), At(3), At(2), kMiss, 1, 1, 0.5f},
        {"diagonals without a wall ahead count nothing", kMiss, At(2), At(6), kMiss, kMiss, 1, 1, 0},
        {"left side wall at 1 m of 4 m", kMiss, kMiss, kMiss, At(1), kMiss, 1, 1, 0.75f},
        {"right side wall at 1 m of 4 m", kMiss, kMiss, kMiss, kMiss, At(1), 1, 1, -0.75f},
        {"both side walls, equally near: they cancel", kMiss, kMiss, kMiss, At(2), At(2), 1, 1, 0},
        {"turnImpact weighs the diagonals", At(5), At(2), kMiss, kMiss, kMiss, 0.5f, 1, 0.4f},
        {"sideImpact weighs the sides", kMiss, kMiss, kMiss, At(1), kMiss, 1, 2, 1.5f},
        {"diagonal and side add up", At(5), At(2), kMiss, At(3), kMiss, 1, 1, 1.05f},
        {"a wall at the sensor's origin weighs fully", At(0.5f), At(0), kMiss, kMiss, kMiss, 1, 1, 1},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrikeVehicleAIv2 d;
        Configure(d);
        d.turnImpact = c.turnImpact;
        d.sideImpact = c.sideImpact;
        EXPECT_NEAR(d.SensorSum(c.F, c.L, c.R, c.SL, c.SR), c.expected, 1e-6f);
    }
}

TEST(TrikeSensor, DirectionTurnsAboutWorldUpPositiveToTheRight) {
    struct Case {
        float angle;
        Vector3 forward;
        Vector3 expected;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {0, {0, 0, 1}, {0, 0, 1}},
        {90, {0, 0, 1}, {1, 0, 0}},
        {-90, {0, 0, 1}, {-1, 0, 0}},
        {45, {0, 0, 1}, {h, 0, h}},
        {-45, {1, 0, 0}, {h, 0, h}},
        // About world up, not the forward axis' own up: a forward pitched up keeps its pitch.
        {90, {0, h, h}, {h, h, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TrikeSensor sensor{10, c.angle};
        const Vector3 d = sensor.Direction(c.forward);
        EXPECT_NEAR(d.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(d.z, c.expected.z, 1e-5f);
    }
}

// A trike at rest on a flat road without walls, with the sensor driver, started; walls are
// placed by the test.
class SensorRig {
public:
    SensorRig() {
        s.Straight(200);
        trike = &s.SpawnTrike({0, 0, 20}, 0);
        driver = &trike->GetSceneObject().AddComponent<TrikeVehicleAIv2>();
        Configure(*driver);
        s.w.Step();
    }

    // The rays' origin: the sphere's centre.
    Vector3 Origin() const { return trike->Sphere->Position(); }

    // A wall slab 0.6 m wide and 2 m high facing the sensor at angle degrees, its near face
    // distance metres from the rays' origin, on the given layer.
    void Wall(float angle, float distance, const std::string& layer = "TrackBoundaries") {
        const Vector3 dir = Quaternion::Euler(0, angle, 0) * Vector3::Forward();
        platform::SceneObject& wall = s.w.Object("Wall");
        wall.SetLayer(platform::LayerFromName(layer));
        wall.GetTransform().SetPositionAndRotation(Origin() + dir * (distance + 0.1f), Quaternion::Euler(0, angle, 0));
        wall.AddComponent<platform::BoxCollider>().size = {0.6f, 2, 0.2f};
    }

    TrikeScene s;
    TrikeVehicle* trike = nullptr;
    TrikeVehicleAIv2* driver = nullptr;
};

class SensorDriverTest : public ::testing::Test, public SensorRig {};

TEST_F(SensorDriverTest, NoWallsInReachSteersStraightAtFullThrottle) {
    driver->Update();
    EXPECT_EQ(trike->steer, 0.0f);
    EXPECT_EQ(trike->throttle, 1.0f);
}

TEST_F(SensorDriverTest, SensorsMeasureTheDistanceToTheWallsOnly) {
    Wall(0, 6);
    Wall(-90, 2);
    // Not a wall: a box of the default layer beside the trike.
    Wall(90, 1, "Default");
    const platform::Physics& physics = s.w.world.GetSystem<platform::Physics>();
    const Vector3 forward = trike->Model->Forward();
    const SensorInfo ahead = driver->forwardSensor.Update(physics, Origin(), forward);
    EXPECT_TRUE(ahead.hit);
    EXPECT_NEAR(ahead.distance, 6, 1e-3f);
    const SensorInfo left = driver->sideLeftSensor.Update(physics, Origin(), forward);
    EXPECT_TRUE(left.hit);
    EXPECT_NEAR(left.distance, 2, 1e-3f);
    const SensorInfo right = driver->sideRightSensor.Update(physics, Origin(), forward);
    EXPECT_FALSE(right.hit);
    EXPECT_EQ(right.distance, 0);
    // Beyond the ray's length, and a ray of length 0, see nothing.
    EXPECT_FALSE((TrikeSensor{5.9f, 0}.Update(physics, Origin(), forward).hit));
    Wall(180, 0.5f);
    EXPECT_FALSE((TrikeSensor{0, 180}.Update(physics, Origin(), forward).hit));
    EXPECT_TRUE((TrikeSensor{1, 180}.Update(physics, Origin(), forward).hit));
}

TEST_F(SensorDriverTest, TransformFormCastsAlongTheTransformsForward) {
    Wall(90, 3);
    platform::SceneObject& eye = s.w.Object("Eye");
    eye.GetTransform().SetPositionAndRotation(Origin(), Quaternion::Euler(0, 90, 0));
    const SensorInfo reading = TrikeSensor{10, 0}.Update(eye.GetTransform());
    EXPECT_TRUE(reading.hit);
    EXPECT_NEAR(reading.distance, 3, 1e-3f);
    EXPECT_FALSE((TrikeSensor{10, -90}.Update(eye.GetTransform()).hit));
}

// The steps of Update through real rays: what the trike is told, after its own clamp.
TEST(SensorDriver, WallsSteerTheTrikeWhichClampsTheSum) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> walls;  // (angle, distance)
        float totalImpact;
        float steer;
    };
    const Case cases[] = {
        {"forward and left diagonal at 2 m", {{0, 2}, {-45, 2}}, 1, 0.8f},
        {"and the right diagonal at 5 m: 1.3, clamped", {{0, 2}, {-45, 2}, {45, 5}}, 1, 1.0f},
        {"the right diagonal nearer", {{0, 2}, {-45, 5}, {45, 2}}, 1, -1.0f},
        {"equal diagonals", {{0, 2}, {-45, 4}, {45, 4}}, 1, 0},
        {"left side wall alone at 1 m", {{-90, 1}}, 1, 0.75f},
        {"left side wall, halved in total", {{-90, 1}}, 0.5f, 0.375f},
        {"diagonal wall without one ahead", {{-45, 2}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SensorRig fresh;  // a world of its own per case
        fresh.driver->totalImpact = c.totalImpact;
        for (const auto& [angle, distance] : c.walls) fresh.Wall(angle, distance);
        fresh.driver->Update();
        EXPECT_NEAR(fresh.trike->steer, c.steer, 1e-4f);
        EXPECT_EQ(fresh.trike->throttle, 1.0f);
    }
}

// On a climb the rays run along the road: the model's forward axis follows the slope. A
// wall standing across the road 15 m up a 10 degree climb is seen; a level ray from the
// sphere's centre would pass under it, through the road.
TEST(SensorDriver, OnAClimbTheRaysFollowTheSlope) {
    TrikeScene s;
    s.Track({{10, {}}, {30, {-10, 0, 0}}, {80, {-10, 0, 0}}});
    const auto& segments = s.track->Segments();
    const auto at = [&](float z) {
        return segments[static_cast<size_t>(z / s.track->SegmentLength)]->GetSegmentToTrack(0);
    };
    TrikeVehicle& trike = s.SpawnTrike(at(50).MultiplyPoint3x4({0, 0, 0}), 0);
    s.w.Step(60);  // the model tilts to the slope; the trike stands (no throttle)
    ASSERT_TRUE(trike.onGround);
    ASSERT_GT(trike.Model->Forward().y, 0.15f);

    const platform::Matrix4x4 wallFrame = at(65);
    platform::SceneObject& wall = s.w.Object("Wall across");
    wall.SetLayer(platform::LayerFromName("TrackBoundaries"));
    wall.GetTransform().SetPositionAndRotation(wallFrame.MultiplyPoint3x4({0, 0.5f, 0}),
                                               Quaternion::LookRotation(wallFrame.MultiplyVector(Vector3::Forward()),
                                                                        wallFrame.MultiplyVector(Vector3::Up())));
    wall.AddComponent<platform::BoxCollider>().size = {8, 1, 0.3f};

    const platform::Physics& physics = s.w.world.GetSystem<platform::Physics>();
    const Vector3 origin = trike.Sphere->Position();
    const TrikeSensor ahead{35, 0};
    const SensorInfo along = ahead.Update(physics, origin, trike.Model->Forward());
    EXPECT_TRUE(along.hit);
    EXPECT_NEAR(along.distance, 15, 1.0f);
    EXPECT_FALSE(ahead.Update(physics, origin, trike.Vehicle->Forward()).hit);
    // The driver senses the same way: the wall ahead lets its left diagonal (at 5 degrees,
    // meeting the wall about 15 m off, of 35 m) count, and it turns right.
    auto& driver = trike.GetSceneObject().AddComponent<TrikeVehicleAIv2>();
    Configure(driver);
    driver.forwardSensor = {35, 0};
    driver.turnLeftSensor = {35, -5};
    s.w.Step();
    EXPECT_NEAR(trike.steer, 1 - 15.0f / 35, 0.05f);
}

TEST(TrikeVehicleAIv2Start, SwitchesThePathDriverAndTheAgentOff) {
    TrikeScene s;
    s.Straight(200);
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 20}, 0);
    platform::SceneObject& object = trike.GetSceneObject();
    auto& agent = object.AddComponent<platform::NavMeshAgent>();
    auto& pathDriver = object.AddComponent<TrikeVehicleAI>();
    auto& sensorDriver = object.AddComponent<TrikeVehicleAIv2>();
    sensorDriver.sideLeftSensor = {4, -90};
    s.w.Step();
    EXPECT_FALSE(agent.Enabled());
    EXPECT_FALSE(pathDriver.Enabled());
    EXPECT_TRUE(sensorDriver.Enabled());
    // Only the sensor steering runs: full throttle on a level road, though the path driver
    // would hold a trike still in a level without a navigation mesh.
    s.w.Step(60);
    EXPECT_EQ(trike.throttle, 1.0f);
    EXPECT_GT(trike.Sphere->Velocity().Magnitude(), 5.0f);
    EXPECT_FALSE(s.w.log.Contains(platform::LogLevel::Warning, "holds still"));
}

TEST(OpponentDrivers, WithoutATrikeSayOnceThatTheyDriveNothing) {
    TrikeScene s;
    s.Straight(50);
    platform::SceneObject& object = s.w.Object("Lonely");
    object.AddComponent<TrikeVehicleAI>();
    object.AddComponent<TrikeVehicleAIv2>().Update();  // before its start: nothing to drive, no crash
    s.w.Step(30);
    const auto warnings = s.w.log.Messages(platform::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "TrikeVehicleAI on 'Lonely' drives nothing: there is no TrikeVehicle on the object");
    EXPECT_EQ(warnings[1], "TrikeVehicleAIv2 on 'Lonely' drives nothing: there is no TrikeVehicle on the object");
}

}  // namespace

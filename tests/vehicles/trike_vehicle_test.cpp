// The trike's driving model on a road of triangles in a real physics world: the exact stop,
// the steering angle, the velocity rewrite, the drift state, skid marks, the input schemes,
// the respawn pose and blink, and whole drives (top speed, a banked curve, determinism).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_file.h"
#include "tests/support/expect_near.h"
#include "tests/vehicles/trike_scene.h"
#include "vehicles/skidmarks.h"
#include "vehicles/trike_vehicle.h"

using platform::Quaternion;
using platform::Vector3;
using trike_test::TrikeScene;

namespace {

constexpr float kFrame = trike_test::TestWorld::kFrame;

using trike_test::ExpectNear;

// A trike at rest on a long flat straight road, started (one frame stepped).
class TrikeTest : public ::testing::Test {
protected:
    TrikeTest() {
        s.Straight(400);
        s.w.Step();
    }
    // Sets the sphere's velocity in the heading frame.
    void SetLocalVelocity(Vector3 local) { trike.Sphere->SetVelocity(trike.Vehicle->TransformDirection(local)); }

    TrikeScene s;
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 20}, 0);
};

TEST_F(TrikeTest, TemplateRestsOnTheRoadWithAllThreeRaysHitting) {
    s.w.Step(60);
    EXPECT_TRUE(trike.onGround);
    EXPECT_TRUE(trike.wheelLeftGround);
    EXPECT_TRUE(trike.wheelRightGround);
    EXPECT_NEAR(trike.Sphere->Position().y, 1.0f, 0.05f);
    ExpectNear(trike.hitOn.normal, {0, 1, 0});
    ExpectNear(trike.Vehicle->Position(), trike.Sphere->Position() + Vector3(0, -1, 0));
    // The skid objects exist, on the layer casts skip, with the trail material.
    platform::SceneObject* left = s.w.world.FindByPath(*s.w.world.ActiveScene(), "Skid Left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Layer(), 2);
    EXPECT_EQ(trike.skidmarksLeft->skidmarksMaterial, trike.TrailMat);
    EXPECT_EQ(trike.skidmarksRight->GetSceneObject().Name(), "Skid Right");
    EXPECT_TRUE(s.w.log.Messages(platform::LogLevel::Error).empty());
}

TEST(TrikeStart, WithoutATrackLogsAndStillDrives) {
    TrikeScene s;
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 0}, 0);
    s.w.Step();
    const auto errors = s.w.log.Messages(platform::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Racetrack is not found");
    EXPECT_TRUE(trike.points.empty());
    EXPECT_NE(trike.skidmarksLeft.Get(), nullptr);
}

// ---- The velocity rewrite of the physics step ----

// Speeds below 4 m/s with no throttle become exactly zero; any throttle keeps the motion.
struct StopCase {
    Vector3 local;
    float throttle;
    bool zero;
};

TEST_F(TrikeTest, ExactStopBelowFourMetresPerSecondOnlyWithoutThrottle) {
    const StopCase cases[] = {
        {{0, 0, 3.9f}, 0, true},      {{2, 0, 2}, 0, true},     {{0, -1, -3}, 0, true},
        {{0, 0, 3.9f}, 0.01f, false}, {{0, 0, 0.5f}, 1, false}, {{0, 0, 4.1f}, 0, false},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.local << " throttle " << c.throttle);
        SetLocalVelocity(c.local);
        trike.Throttle(c.throttle);
        trike.FixedUpdate();
        if (c.zero) {
            EXPECT_EQ(trike.Sphere->Velocity(), Vector3::Zero());
        } else {
            EXPECT_NE(trike.Sphere->Velocity(), Vector3::Zero());
        }
    }
}

// One physics step's rewrite in the heading frame: sideways × (0.9 + 0.1 × Drift), vertical
// kept, forward clamped to [0, cap], whatever way the heading faces.
struct RewriteCase {
    const char* name;
    float yaw;
    float drift;
    bool drifting;
    Vector3 before;
    Vector3 after;
};

TEST_F(TrikeTest, VelocityRewriteTable) {
    const RewriteCase cases[] = {
        {"forward capped", 0, 0, false, {0, 0, 40}, {0, 0, 30}},
        {"backward removed", 0, 0, false, {0, 0, -10}, {0, 0, 0}},
        {"sideways loses a tenth", 0, 0, false, {5, -1, 10}, {4.5f, -1, 10}},
        {"sideways whole with Drift 1", 0, 1, false, {5, -1, 10}, {5, -1, 10}},
        {"half grip", 0, 0.5f, false, {-8, 0, 10}, {-7.6f, 0, 10}},
        {"turned heading", 90, 0, false, {2, 3, 35}, {1.8f, 3, 30}},
        {"backwards on a turned heading", 225, 0, false, {1, 0, -20}, {0.9f, 0, 0}},
        {"drift cap while drifting", 0, 0, true, {0, 0, 28}, {0, 0, 20}},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        trike.SetRotation(c.yaw);
        trike.Drift = c.drift;
        trike.MaxDriftVelocity = 20;
        trike.isDrift = c.drifting;
        trike.driftTimeLeft = 0;
        trike.Throttle(1);
        SetLocalVelocity(c.before);
        trike.FixedUpdate();
        ExpectNear(trike_test::LocalVelocity(trike), c.after);
    }
}

TEST_F(TrikeTest, GraceTimeAloneKeepsTheDriftCap) {
    trike.MaxDriftVelocity = 20;
    trike.isDrift = false;
    trike.driftTimeLeft = 0.1f;
    trike.Throttle(1);
    SetLocalVelocity({0, 0, 28});
    trike.FixedUpdate();
    EXPECT_NEAR(trike_test::LocalVelocity(trike).z, 20.0f, 1e-4f);
}

TEST_F(TrikeTest, SidewaysSpeedShrinksATenthPerStep) {
    trike.Throttle(1);
    SetLocalVelocity({10, 0, 10});
    trike.FixedUpdate();
    trike.FixedUpdate();
    trike.FixedUpdate();
    EXPECT_NEAR(trike_test::LocalVelocity(trike).x, 10 * 0.9f * 0.9f * 0.9f, 1e-4f);
}

// ---- Steering angle and poses of the frame step ----

struct SteerCase {
    float speed;
    float steer;
    float angle;
};

TEST_F(TrikeTest, SteeringAngleFollowsSpeedAndSteer) {
    const SteerCase cases[] = {
        {0, 1, 17.5f}, {10, 1, 17.5f}, {21, 1, 24.5f}, {30, 1, 35}, {45, 1, 35}, {30, -0.5f, -17.5f}, {0, -1, -17.5f},
    };
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " steer " << c.steer);
        trike.SetRotation(0);
        trike.Throttle(1);
        trike.Steer(c.steer);
        for (int i = 0; i < 400; ++i) {
            SetLocalVelocity({0, 0, c.speed});
            trike.Update();
        }
        EXPECT_NEAR(trike.rotateTarget, c.angle, 1e-3f);
        // Front wheel against the steering, rear kit with it.
        const float wheelYaw = trike.KitAngleOffsetToDirection();
        EXPECT_NEAR(wheelYaw > 180 ? wheelYaw - 360 : wheelYaw, -c.angle * trike.WheelTurnMul, 1e-2f);
        EXPECT_GE(wheelYaw, 0.0f);
        EXPECT_LT(wheelYaw, 360.0f);
        const float kitYaw = trike.RearKit->LocalEulerAngles().y;
        EXPECT_NEAR(kitYaw > 180 ? kitYaw - 360 : kitYaw, c.angle * trike.BodyTurnMul, 1e-2f);
    }
}

TEST_F(TrikeTest, SteeringAngleApproachesAtSteerSpeedAndRelaxesAtTwiceThat) {
    trike.Throttle(1);
    SetLocalVelocity({0, 0, 30});
    trike.Steer(1);
    trike.Update();
    EXPECT_NEAR(trike.rotateTarget, 35 * kFrame * 4, 1e-4f);
    trike.rotateTarget = 35;
    trike.Steer(0);
    trike.Update();
    EXPECT_NEAR(trike.rotateTarget, 35 * (1 - kFrame * 8), 1e-4f);
    // Not controllable: the centring rate even while steering.
    trike.Controlable = false;
    trike.rotateTarget = 0;
    trike.Steer(1);
    trike.Update();
    EXPECT_NEAR(trike.rotateTarget, 35 * kFrame * 8, 1e-4f);
}

TEST_F(TrikeTest, PositiveSteerTurnsTheHeadingRight) {
    trike.Throttle(1);
    trike.Steer(1);
    for (int i = 0; i < 30; ++i) {
        SetLocalVelocity({0, 0, 30});
        trike.Update();
    }
    const float yaw = trike.Vehicle->EulerAngles().y;
    EXPECT_GT(yaw, 5.0f);
    EXPECT_LT(yaw, 90.0f);
    // The trail holder leans by at most 1.7 degrees about its x axis.
    const float lean = trike.TrailContainer->LocalEulerAngles().x;
    EXPECT_GT(lean, 0.5f);
    EXPECT_LE(lean, 1.7f + 1e-3f);
}

// ---- Drift state ----

// One run of frames with the trike sliding (velocity 45° off the rear kit) or running
// straight, on the ground or in the air, and the state expected after it.
struct DriftPhase {
    const char* name;
    int frames;
    float speed;
    bool slide;
    bool ground;
    bool isDrift;
    float total;  // expected totalDriftTime, in frames of 1/60 s; −1: not checked
};

TEST_F(TrikeTest, DriftThresholdGraceTimeAndAirTable) {
    const DriftPhase phases[] = {
        {"slow slide never drifts", 30, 5, true, true, false, 0},
        {"fast slide drifts", 30, 10, true, true, true, 30},
        {"a short pause keeps the count", 30, 10, false, true, false, 30},
        {"sliding again counts on", 10, 10, true, true, true, 40},
        {"in the air nothing slides", 120, 10, true, false, false, 40},
        {"a pause past the grace time clears it", 61, 10, false, true, false, 0},
        {"a new drift counts from zero", 5, 10, true, true, true, 5},
    };
    trike.Throttle(1);
    for (const DriftPhase& p : phases) {
        SCOPED_TRACE(p.name);
        const float leftBefore = trike.driftTimeLeft;
        for (int i = 0; i < p.frames; ++i) {
            const float side = p.slide ? p.speed * std::sqrt(0.5f) : 0;
            const float forward = p.slide ? p.speed * std::sqrt(0.5f) : p.speed;
            SetLocalVelocity({side, 0, forward});
            trike.onGround = p.ground;
            trike.Update();
        }
        EXPECT_EQ(trike.isDrift, p.isDrift);
        EXPECT_NEAR(trike.TotalDriftTime(), p.total * kFrame, 1e-4f);
        if (!p.ground) {
            EXPECT_EQ(trike.driftTimeLeft, leftBefore);
        }
    }
}

// The same edges driven through real physics on the road: the rays decide onGround, and
// each frame's sideways slide is set on the sphere before the frame runs.
struct RoadDriftPhase {
    const char* name;
    int frames;
    Vector3 local;  // the heading-frame velocity set before each frame (m/s)
    bool isDrift;
    float total;  // expected totalDriftTime in frames of 1/60 s; −1: the same as before the phase
};

TEST_F(TrikeTest, DriftThresholdAndGraceTimeOnTheRoad) {
    const RoadDriftPhase phases[] = {
        {"a slide just under 6 m/s never drifts", 30, {3.85f, 0, 3.85f}, false, 0},
        {"a fast slide drifts", 30, {6, 0, 6}, true, 30},
        {"a pause shorter than DriftTime keeps the count", 30, {0, 0, 8.5f}, false, -1},
        {"sliding again counts on", 10, {6, 0, 6}, true, 40},
        {"a pause past DriftTime clears it", 70, {0, 0, 8.5f}, false, 0},
    };
    s.w.Step(20);
    // No throttle: the drive would add speed within the step and lift the slow slide past 6 m/s.
    trike.Throttle(0);
    for (const RoadDriftPhase& p : phases) {
        SCOPED_TRACE(p.name);
        const float before = trike.TotalDriftTime();
        for (int i = 0; i < p.frames; ++i) {
            SetLocalVelocity(p.local);
            s.w.Step();
            ASSERT_TRUE(trike.onGround) << "frame " << i;
        }
        EXPECT_EQ(trike.isDrift, p.isDrift);
        if (p.total < 0) {
            EXPECT_EQ(trike.TotalDriftTime(), before);
        } else {
            // Within a frame: the phase's first frame may still see the last one's velocity.
            EXPECT_NEAR(trike.TotalDriftTime(), p.total * kFrame, 1.5f * kFrame);
        }
    }
}

TEST_F(TrikeTest, GraceTimeStandsStillInTheAirAfterADrift) {
    s.w.Step(20);
    trike.Throttle(1);
    for (int i = 0; i < 20; ++i) {
        SetLocalVelocity({6, 0, 6});
        s.w.Step();
    }
    ASSERT_TRUE(trike.isDrift);
    // Dropped from 30 m above the road.
    trike.Sphere->SetPosition(trike.Sphere->Position() + Vector3(0, 30, 0));
    for (int i = 0; i < 3 && trike.onGround; ++i) s.w.Step();
    ASSERT_FALSE(trike.onGround);
    const float left = trike.driftTimeLeft;
    const float total = trike.TotalDriftTime();
    EXPECT_GT(left, 0.0f);
    int airFrames = 0;
    for (; airFrames < 120 && !trike.onGround; ++airFrames) {
        s.w.Step();
        if (trike.onGround) break;
        EXPECT_EQ(trike.driftTimeLeft, left) << "air frame " << airFrames;
        EXPECT_EQ(trike.TotalDriftTime(), total) << "nothing counted or cleared in the air";
        EXPECT_FALSE(trike.isDrift);
    }
    EXPECT_GT(airFrames, 30) << "a real fall, not a hop";
    EXPECT_TRUE(trike.onGround) << "landed on the road again";
}

// ---- Skid marks ----

TEST_F(TrikeTest, SkidStripsOnlyWhileDriftingOnTheGroundPerWheel) {
    struct Frame {
        bool ground, left, right, drift;
        bool leftOpen, rightOpen;
    };
    const Frame frames[] = {
        {true, true, true, false, false, false}, {true, true, true, true, true, true},
        {true, true, true, true, true, true},    {true, false, true, true, false, true},
        {true, true, true, true, true, true},    {false, true, true, true, false, false},
    };
    trike.Throttle(1);
    float z = 20;
    int previousLeft = -1;
    for (const Frame& f : frames) {
        // Move the trike on by a metre so every frame's mark is far enough from the last.
        z += 1;
        trike.Sphere->SetPosition({0, 1, z});
        trike.Vehicle->SetPosition({0, 0, z});
        SetLocalVelocity(f.drift ? Vector3(8, 0, 8) : Vector3(0, 0, 10));
        trike.onGround = f.ground;
        trike.wheelLeftGround = f.left;
        trike.wheelRightGround = f.right;
        trike.Update();
        EXPECT_EQ(trike.lastSkidLeft >= 0, f.leftOpen);
        EXPECT_EQ(trike.lastSkidRight >= 0, f.rightOpen);
        // An open strip goes on from its last section.
        if (f.leftOpen && previousLeft >= 0) {
            EXPECT_EQ(trike.lastSkidLeft, (previousLeft + 1) % Skidmarks::MAX_MARKS);
        }
        previousLeft = trike.lastSkidLeft;
    }
    EXPECT_EQ(trike.skidmarksLeft->MarksWritten(), 3);
    EXPECT_EQ(trike.skidmarksRight->MarksWritten(), 4);
}

TEST_F(TrikeTest, SlidingFastOnTheRoadLaysMarksAndLeavingTheGroundEndsBoth) {
    s.w.Step(20);
    trike.Throttle(1);
    for (int i = 0; i < 10; ++i) {
        SetLocalVelocity({9, 0, 9});
        s.w.Step();
    }
    EXPECT_TRUE(trike.isDrift);
    EXPECT_GT(trike.skidmarksLeft->MarksWritten(), 3);
    EXPECT_GT(trike.skidmarksRight->MarksWritten(), 3);
    EXPECT_GE(trike.lastSkidLeft, 0);
    // Lifted high above the road: no ray hits, both strips end.
    trike.Sphere->SetPosition(trike.Sphere->Position() + Vector3(0, 20, 0));
    s.w.Step(4);
    EXPECT_FALSE(trike.onGround);
    EXPECT_EQ(trike.lastSkidLeft, -1);
    EXPECT_EQ(trike.lastSkidRight, -1);
}

// ---- Stop, Finish, ResetTransform, Blink ----

TEST_F(TrikeTest, StopBrakesByItsFactorAndClearsTheInputs) {
    trike.Steer(0.5f);
    trike.Throttle(1);
    trike.Sphere->SetVelocity({0, 0, 10});
    trike.Stop();
    EXPECT_EQ(trike.GetSteer(), 0.0f);
    EXPECT_EQ(trike.throttle, 0.0f);
    ExpectNear(trike.Sphere->Velocity(), {0, 0, 9.2f});
}

TEST_F(TrikeTest, FinishSetsDragAndItsOwnFriction) {
    trike.Finish();
    EXPECT_EQ(trike.Sphere->drag, 1.0f);
    auto* collider = trike.Sphere->GetComponent<platform::SphereCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->Material().staticFriction, 1.0f);
    EXPECT_EQ(collider->Material().dynamicFriction, 1.0f);
}

TEST_F(TrikeTest, ResetTransformLeavesTheTrikeStillFacingTheYawWithNeutralPosesAndBlinks) {
    trike.Throttle(1);
    trike.Steer(1);
    s.w.Step(60);
    const Quaternion wheelStart = trike.frontWheelStartRotation;
    ASSERT_GT(trike.Sphere->Velocity().Magnitude(), 5.0f);

    auto renderers = trike.GetComponentsInChildren<platform::Renderer>();
    ASSERT_GE(renderers.size(), 3u);
    // One renderer hidden beforehand stays hidden.
    renderers.back()->SetEnabled(false);

    trike.ResetTransform(90);
    EXPECT_EQ(trike.Sphere->Velocity(), Vector3::Zero());
    EXPECT_EQ(trike.GetSteer(), 0.0f);
    EXPECT_EQ(trike.throttle, 0.0f);
    EXPECT_EQ(trike.speedTarget, 0.0f);
    EXPECT_EQ(trike.rotateTarget, 0.0f);
    EXPECT_NEAR(trike.Vehicle->EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(trike.Model->Rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(trike.Wheel->LocalRotation(), wheelStart), 0.0f, 1e-2f);
    EXPECT_EQ(trike.TrailContainer->LocalRotation(), Quaternion::Identity());
    EXPECT_FALSE(renderers.front()->Enabled());

    // The blink: five times off, then every renderer on again after 0.8 s; the hidden one stays hidden.
    int switchedOff = 1;
    bool wasOn = false;
    for (int i = 0; i < 60; ++i) {
        s.w.Step();
        const bool on = renderers.front()->Enabled();
        if (!on && wasOn) ++switchedOff;
        wasOn = on;
    }
    EXPECT_EQ(switchedOff, 5);
    for (size_t i = 0; i + 1 < renderers.size(); ++i) EXPECT_TRUE(renderers[i]->Enabled());
    EXPECT_FALSE(renderers.back()->Enabled());
    // Still and neutral after the frames that followed.
    EXPECT_LT(trike.Sphere->Velocity().Magnitude(), 0.5f);
    EXPECT_NEAR(trike.Vehicle->EulerAngles().y, 90.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(trike.RearKit->LocalRotation(), Quaternion::Identity()), 0.0f, 1e-2f);
}

TEST_F(TrikeTest, BlinkLastsEightTenthsOfASecond) {
    auto renderers = trike.GetComponentsInChildren<platform::Renderer>();
    trike.Blink();
    const float start = s.w.Time().GameTime();
    float lastOff = start;
    for (int i = 0; i < 90; ++i) {
        s.w.Step();
        if (!renderers.front()->Enabled()) lastOff = s.w.Time().GameTime();
    }
    EXPECT_NEAR(lastOff - start, 0.7f, 2 * kFrame);
}

// ---- Input schemes through the world's pointer ----

class TrikeInputTest : public TrikeTest {
protected:
    // Screen 540 × 960: normalised x = pixels / 270 − 1.
    static platform::Vector2 At(float normalisedX) { return {(normalisedX + 1) * 270.0f, 480.0f}; }
    // Steps one frame with the scripted pointer and runs the scheme as the player control would.
    void Frame() {
        s.w.Step();
        trike.ControlInput();
    }
    platform::ScriptedInput& input = s.w.input;
};

struct DragCase {
    int method;
    float dx;
    bool linearSensCurve;
    float steer;
};

TEST_F(TrikeInputTest, DragSchemesSteerByTheDragSinceThePress) {
    const DragCase cases[] = {
        {0, 0.5f, false, -0.5f}, {1, 0.5f, false, 0.5f}, {0, -0.4f, false, 0.4f},
        {0, 0.5f, true, -0.75f}, {1, 0.8f, true, 1.0f},  {7, 0.5f, false, -0.5f},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scheme " << c.method << " dx " << c.dx);
        trike.InputMethod = c.method;
        trike.SensCurve = c.linearSensCurve ? platform::Curve::Linear(0, 0, 1, 1) : platform::Curve();
        input.SetPointerPosition(At(0.1f));
        input.Press();
        Frame();
        EXPECT_EQ(trike.GetSteer(), 0.0f);
        EXPECT_EQ(trike.throttle, 1.0f);
        input.SetPointerPosition(At(0.1f + c.dx));
        Frame();
        EXPECT_NEAR(trike.GetSteer(), c.steer, 1e-4f);
        input.Release();
        Frame();
        EXPECT_EQ(trike.GetSteer(), 0.0f);
        EXPECT_EQ(trike.throttle, 0.0f);
    }
}

TEST_F(TrikeInputTest, HoldAHalfSchemeTurnsWhileHeldAndCentresOnRelease) {
    trike.InputMethod = 2;
    Frame();
    EXPECT_EQ(trike.throttle, 1.0f);
    EXPECT_EQ(trike.GetSteer(), 0.0f);
    input.SetPointerPosition(At(0.5f));
    input.Press();
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_NEAR(trike.GetSteer(), 6 * 4 * kFrame, 1e-4f);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(trike.GetSteer(), 1.0f);
    input.SetPointerPosition(At(-0.5f));
    Frame();
    EXPECT_NEAR(trike.GetSteer(), 1 - 4 * kFrame, 1e-4f);
    input.Release();
    Frame();
    EXPECT_EQ(trike.GetSteer(), 0.0f);
    EXPECT_EQ(trike.throttle, 1.0f);
}

TEST_F(TrikeInputTest, TapSchemeSwitchesSidesStartingLeft) {
    trike.InputMethod = 4;
    const float expected[] = {-1, 1, -1, 1};
    for (float e : expected) {
        input.Press();
        input.Release();
        Frame();
        EXPECT_EQ(trike.GetSteer(), e);
        Frame();  // no tap: the side carries over
        EXPECT_EQ(trike.GetSteer(), e);
        EXPECT_EQ(trike.throttle, 1.0f);
    }
}

TEST_F(TrikeInputTest, NotControllableIgnoresThePointer) {
    trike.Controlable = false;
    trike.InputMethod = 4;
    input.Press();
    input.Release();
    Frame();
    EXPECT_EQ(trike.GetSteer(), 0.0f);
    EXPECT_EQ(trike.throttle, 0.0f);
}

// Scheme 3 on a track with a straight, a right turn, a straight and a left turn (every 4th
// segment kept): steer into the nearest turning curve within 20 m while held.
TEST(TrikeCurveScheme, SteersIntoTheNearestTurningCurve) {
    TrikeScene s;
    Racetrack& track = s.Track({{40, {}}, {40, {0, 90, 0}}, {40, {}}, {40, {0, -90, 0}}});
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 0}, 0);
    trike.InputMethod = 3;
    trike.Sphere->isKinematic = true;
    s.w.Step();
    const auto& segments = track.Segments();
    ASSERT_EQ(trike.points.size(), (segments.size() + 3) / 4);
    EXPECT_EQ(trike.points[1], segments[4]);

    struct Case {
        const char* name;
        Vector3 position;
        bool held;
        float steer;
    };
    // Segment positions along the path pick places on it.
    const auto perCurve = static_cast<size_t>(40 / track.SegmentLength);
    const Vector3 onRight = segments[perCurve + perCurve / 2]->Position;
    const Vector3 onLeft = segments[3 * perCurve + perCurve / 2]->Position;
    const Vector3 startOfStraight = segments[0]->Position;
    const Case cases[] = {
        {"on the right turn", onRight + Vector3(0, 1, 0), true, 1},
        {"on the left turn", onLeft + Vector3(0, 1, 0), true, -1},
        {"released", onRight + Vector3(0, 1, 0), false, 0},
        {"straight, turns beyond reach", startOfStraight + Vector3(0, 1, 0), true, 0},
        {"far off the track", onRight + Vector3(0, 100, 0), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trike.Sphere->SetPosition(c.position);
        if (c.held) s.w.input.Press();
        else s.w.input.Release();
        s.w.log.Clear();
        s.w.Step();
        trike.ControlInput();
        EXPECT_EQ(trike.GetSteer(), c.steer);
        EXPECT_EQ(trike.throttle, 1.0f);
        if (c.held) {
            const auto info = s.w.log.Messages(platform::LogLevel::Info);
            ASSERT_FALSE(info.empty());
            EXPECT_EQ(info.back(), c.steer == 1 ? "1" : (c.steer == -1 ? "-1" : "0"));
        }
    }
}

// ---- Scene file values ----

TEST(TrikeFields, BadValuesFromAFileAreRefusedNamingTheField) {
    struct Case {
        const char* field;
        int value;
    };
    const Case cases[] = {{"MaxVelocity", 0}, {"MaxVelocity", -5}, {"segmentSampling", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        trike_test::TestWorld w;
        const platform::Json doc = platform::Json::parse(
            fmt::format(R"({{"objects": [{{"name": "Trike", "components": [{{"type": "TrikeVehicle", "{}": {}}}]}}]}})",
                        c.field, c.value));
        platform::SceneFileLoader loader(w.world);
        try {
            loader.Prepare(doc, "bad_trike.json");
            ADD_FAILURE() << "accepted";
        } catch (const platform::SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("bad_trike.json: /objects/0/components/0/") + c.field),
                      std::string::npos)
                << e.what();
        }
    }
}

// ---- Whole drives ----

TEST(TrikeDrive, ThrottleOnAStraightRoadSettlesAtMaxVelocity) {
    TrikeScene s;
    s.Straight(500);
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 5}, 0);
    s.w.Step(10);
    trike.Throttle(1);
    float top = 0;
    for (int i = 0; i < 6 * 60; ++i) {
        trike.Throttle(1);
        s.w.Step();
        top = std::max(top, trike_test::LocalVelocity(trike).z);
    }
    const Vector3 v = trike_test::LocalVelocity(trike);
    EXPECT_NEAR(v.z, 30.0f, 0.6f);
    // The cap holds in the rewrite; one integration's drive (20 m/s² × 0.02 s) may sit on top.
    EXPECT_LE(top, 30.0f + 20 * 0.02f + 0.05f);
    EXPECT_NEAR(trike.Sphere->Position().y, 1.0f, 0.1f);
    EXPECT_NEAR(trike.Sphere->Position().x, 0.0f, 0.5f);
    EXPECT_TRUE(trike.onGround);
}

// A simple driver: drags the pointer (scheme 1) so that steer points the trike at the path
// ahead of its nearest segment, half a second ahead at its speed and never nearer than 8 m
// (aiming a fixed 8 m ahead at 30 m/s weaves from wall to wall).
class PathDriver {
public:
    PathDriver(TrikeScene& scene, TrikeVehicle& trike) : _s(scene), _trike(trike) {}

    void Frame() {
        const auto& segments = _s.track->Segments();
        const Vector3 p = _trike.Sphere->Position();
        size_t nearest = 0;
        float best = 1e30f;
        for (size_t i = 0; i < segments.size(); i += 4) {
            const float d = (segments[i]->Position - p).SqrMagnitude();
            if (d < best) best = d, nearest = i;
        }
        const float look = std::max(8.0f, 0.5f * _trike.Sphere->Velocity().Magnitude());
        const size_t ahead =
            std::min(segments.size() - 1, nearest + static_cast<size_t>(look / _s.track->SegmentLength));
        const Vector3 target = segments[ahead]->Position;
        const Vector3 local = _trike.Vehicle->InverseTransformPoint(target);
        const float heading = std::atan2(local.x, local.z) * platform::Mathf::Rad2Deg;
        const float steer = platform::Mathf::Clamp(heading / 20.0f, -1.0f, 1.0f);
        if (!_held) {
            _s.w.input.SetPointerPosition({270, 480});
            _s.w.input.Press();
            _held = true;
        } else {
            _s.w.input.SetPointerPosition({270 + steer * 270 * 0.9f, 480});
        }
        _s.w.Step();
        _trike.ControlInput();
        _lateral = std::max(_lateral, std::sqrt(best));
        _nearest = nearest;
    }
    // Largest distance from the centre line met so far, metres (to the nearest kept segment).
    float MaxOffset() const { return _lateral; }
    size_t Nearest() const { return _nearest; }

private:
    TrikeScene& _s;
    TrikeVehicle& _trike;
    bool _held = false;
    float _lateral = 0;
    size_t _nearest = 0;
};

TEST(TrikeDrive, StaysOnABankedCurveWithWallsWhenSteeredByThePointer) {
    TrikeScene s;
    s.Track({{30, {}}, {30, {0, 0, -15}}, {120, {0, 120, -15}}, {30, {0, 0, 0}}, {60, {}}}, 1.0f);
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 3}, 0);
    trike.InputMethod = 1;
    PathDriver driver(s, trike);
    float lowest = 1e30f;
    int airFrames = 0;
    for (int i = 0; i < 14 * 60 && driver.Nearest() + 40 < s.track->Segments().size(); ++i) {
        driver.Frame();
        lowest = std::min(lowest, trike.Sphere->Position().y);
        if (!trike.onGround) ++airFrames;
    }
    EXPECT_GT(driver.Nearest() + 40, s.track->Segments().size()) << "did not reach the end";
    // The sphere's centre, 1 m above the road, stays within the road's half width (6 m) of
    // the centre line: it never climbed a wall, nor fell through the road.
    EXPECT_LT(driver.MaxOffset(), 6.1f);
    EXPECT_GT(lowest, -1.0f);
    EXPECT_LT(airFrames, 30);
}

// Two worlds with the same start and the same scripted pointer end in the same body states, bit for bit.
TEST(TrikeDrive, SameStartAndInputGiveBitIdenticalStates) {
    // Position, velocity, angular velocity, then the sphere's and the heading's rotations.
    using State = std::array<float, 17>;
    auto run = [] {
        TrikeScene s;
        s.Track({{40, {}}, {60, {0, 60, -10}}, {60, {}}}, 1.0f);
        TrikeVehicle& trike = s.SpawnTrike({0, 0, 3}, 0);
        trike.InputMethod = 1;
        PathDriver driver(s, trike);
        for (int i = 0; i < 300; ++i) driver.Frame();
        const Vector3 p = trike.Sphere->Position();
        const Vector3 v = trike.Sphere->Velocity();
        const Vector3 w = trike.Sphere->AngularVelocity();
        const Quaternion r = trike.Sphere->Rotation();
        const Quaternion h = trike.Vehicle->Rotation();
        return State{p.x, p.y, p.z, v.x, v.y, v.z, w.x, w.y, w.z, r.x, r.y, r.z, r.w, h.x, h.y, h.z, h.w};
    };
    const State a = run();
    const State b = run();
    // Bit for bit: the floats' bit patterns, so −0 and 0 differ and a NaN equals itself.
    auto bits = [](const State& state) {
        static_assert(sizeof(float) == sizeof(uint32_t));
        std::array<uint32_t, 17> out{};
        std::memcpy(out.data(), state.data(), sizeof(State));
        return out;
    };
    EXPECT_EQ(bits(a), bits(b));
    EXPECT_GT(Vector3(a[3], a[4], a[5]).Magnitude(), 10.0f);
}

}  // namespace

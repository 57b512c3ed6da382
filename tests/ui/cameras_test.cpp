// The race's camera components: the follow offset opening up near the finish, the
// cinematic swing on real time, the field of view's stand-ins for culling, and the four
// plain followers (masks, sideways, paused frames).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/follow_offset.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "race/race_competitor.h"
#include "tests/platform/core/core_test_util.h"
#include "tests/support/test_world.h"
#include "tests/track/track_fixture.h"
#include "track/racetrack_path.h"
#include "ui/camera_custom_culling.h"
#include "ui/camera_to_track_position.h"
#include "ui/cinematic_orbit.h"
#include "ui/follow_cameras.h"

using platform::LogLevel;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;
using platform::testing::Near;
using platform::testing::SameRotation;

namespace {

// Builds small headless worlds, wires a camera component to its targets, advances frames with Step
// and compares the resulting offset, pose or matrix with a value worked out by hand. Several
// components take their starting offset or distance during the first step, so targets and
// positions are set before it and moved only afterwards. Easing is checked in two ways: a few
// frames against the exact Lerp share, which is speed times kFrame, and a long run against the
// final goal. The paused cases set the time scale to 0 and keep stepping.
constexpr float kFrame = trike_test::TestWorld::kFrame;

// A virtual camera with a follow-offset body on its own object.
platform::VirtualCamera& ChaseCamera(trike_test::TestWorld& w, Vector3 offset) {
    // The offset body and the virtual camera share one object, and the tests reach the body again
    // through GetFollowOffset().
    platform::SceneObject& o = w.Object("Chase Camera");
    o.AddComponent<platform::FollowOffset>().followOffset = offset;
    return o.AddComponent<platform::VirtualCamera>();
}

// Puts a follow camera, a competitor and the mover under test in one world with a built track. The
// constructor body does the wiring, so every member is initialised by then. The pointers refer to
// objects made through w and own nothing.
class CameraToTrackPositionTest : public ::testing::Test {
protected:
    CameraToTrackPositionTest() {
        TrackBuilder b(w);
        b.Arc(300);
        track = &b.Build();
        length = track->Path()->TotalLength();
        cam = &ChaseCamera(w, start);
        competitor = &w.Add<RaceCompetitor>("Player");
        mover = &w.Add<CameraToTrackPosition>("Camera Mover");
        mover->competitor = competitor;
        mover->cam = cam;
        // The share of additionalOffset grows from 0 at 100 m before the end to 1 at 20 m. At 60 m
        // it is (100 − 60) / (100 − 20) = 0.5, which makes the target (0, 2, −6) + (0, 4, −8) ×
        // 0.5 = (0, 4, −10).
        mover->distanceFromFinishRemap = {20, 100};
        mover->additionalOffset = {0, 4, -8};
    }
    Vector3 Offset() const { return cam->GetFollowOffset()->followOffset; }

    const Vector3 start{0, 2, -6};
    trike_test::TestWorld w;
    Racetrack* track = nullptr;
    float length = 0;
    platform::VirtualCamera* cam = nullptr;
    RaceCompetitor* competitor = nullptr;
    CameraToTrackPosition* mover = nullptr;
};

// Covers both ends of the remap and what lies beyond them: 150 m must not give a negative share,
// and 5 m past the end must not give more than 1.
TEST_F(CameraToTrackPositionTest, TheTargetOffsetFollowsTheDistanceToTheEnd) {
    // The track has to be clearly longer than the largest distance tested, 150 m, or trackDistance
    // would become negative.
    ASSERT_GT(length, 200.0f);
    struct Case {
        float metresBeforeEnd;
        float share;  // of additionalOffset in the target
    } cases[] = {{150, 0}, {100, 0}, {60, 0.5f}, {20, 1}, {10, 1}, {-5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metresBeforeEnd);
        competitor->trackDistance = length - c.metresBeforeEnd;
        w.Step(300);  // long enough for the eased offset to arrive
        EXPECT_TRUE(Near(Offset(), start + mover->additionalOffset * c.share, 1e-3f));
        // The target is built on the offset the camera began with, not on the eased one. Were the
        // start taken again from the current value, the addition would pile up from case to case.
        EXPECT_EQ(mover->StartOffset(), start);
    }
}

TEST_F(CameraToTrackPositionTest, TheAppliedOffsetEasesAtFivePerSecond) {
    // This step lets the mover record its start offset while the competitor is still far from the
    // end. The distance jumps only after that.
    w.Step();
    EXPECT_EQ(Offset(), start);
    competitor->trackDistance = length - 10;
    const Vector3 target = start + mover->additionalOffset;
    Vector3 expected = start;
    for (int frame = 0; frame < 3; ++frame) {
        w.Step();
        // Each frame covers a share of the gap that is left, so the expectation feeds on its own
        // last value. After n frames the gap is (1 − 5 × kFrame)^n of the first one.
        expected = Vector3::Lerp(expected, target, kFrame * 5);
        EXPECT_TRUE(Near(Offset(), expected, 1e-5f)) << "frame " << frame;
    }
    EXPECT_EQ(mover->CurrentOffset(), Offset());
}

// The mover writes to the offset body whether or not the camera has a follow target. With follow
// cleared the camera itself holds its last position, so the new offset does not show in the shot.
TEST_F(CameraToTrackPositionTest, ItStillMovesTheOffsetOnceTheTargetsAreCleared) {
    cam->follow = &competitor->GetTransform();
    w.Step();
    cam->follow = nullptr;
    const Vector3 shot = cam->GetTransform().Position();
    competitor->trackDistance = length;
    w.Step(60);
    EXPECT_NE(Offset(), start);
    EXPECT_EQ(cam->GetTransform().Position(), shot);
}

// Comparing the whole list of messages also proves that the error comes once in ten frames, not
// once per frame.
TEST(CameraToTrackPosition, WithoutATrackItSaysSoAndLeavesTheOffsetAlone) {
    trike_test::TestWorld w;
    platform::VirtualCamera& cam = ChaseCamera(w, {1, 2, 3});
    auto& mover = w.Add<CameraToTrackPosition>("Camera Mover");
    mover.cam = &cam;
    mover.competitor = &w.Add<RaceCompetitor>("Player");
    mover.additionalOffset = {5, 5, 5};
    w.Step(10);
    EXPECT_EQ(w.log.Messages(LogLevel::Error), std::vector<std::string>{"Racetrack is not found"});
    EXPECT_EQ(cam.GetFollowOffset()->followOffset, Vector3(1, 2, 3));
}

// The angle is measured from +x in the horizontal plane and is 90 + 45 × sin(real time) degrees.
// The radius is the starting z, here 10, and the height stays at 2, so at 45 degrees the offset is
// about (7.07, 2, 7.07).
TEST(CinematicOrbit, SwingsBetween45And135DegreesOnRealTimeAlsoWhilePaused) {
    trike_test::TestWorld w;
    platform::VirtualCamera& cam = ChaseCamera(w, {7, 2, 10});  // x plays no part
    auto& orbit = cam.GetSceneObject().AddComponent<CinematicOrbit>();
    platform::FollowOffset& body = *cam.GetFollowOffset();
    // Both extremes start outside the range of the swing, so the first frame replaces them.
    float smallest = 180;
    float largest = 0;
    for (int frame = 0; frame < 800; ++frame) {
        // The remaining 400 frames are longer than one full period, so the paused half alone runs
        // through the whole swing. An orbit on scaled time would stop here and fail the angle
        // check.
        if (frame == 400) w.Time().SetTimeScale(0);
        w.Step();
        const Vector3 o = body.followOffset;
        const float degrees = std::atan2(o.z, o.x) * platform::Mathf::Rad2Deg;
        const float expected = 90 + 45 * std::sin(w.Time().RealTime());
        ASSERT_NEAR(degrees, expected, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(std::hypot(o.x, o.z), 10.0f, 1e-4f);
        EXPECT_EQ(o.y, 2.0f);
        // CurrentAngle is in radians, while the expectation is in degrees.
        EXPECT_FLOAT_EQ(orbit.CurrentAngle(), expected * platform::Mathf::Deg2Rad);
        smallest = std::min(smallest, degrees);
        largest = std::max(largest, degrees);
    }
    // 800 frames are more than two periods of 2π seconds: both ends were reached.
    EXPECT_NEAR(smallest, 45.0f, 0.01f);
    EXPECT_NEAR(largest, 135.0f, 0.01f);
}

TEST(CinematicOrbit, WithoutAFollowOffsetItSaysSo) {
    trike_test::TestWorld w;
    w.Add<CinematicOrbit>("Lonely");
    w.Step(2);
    // One message after two frames: the missing body is reported once.
    ASSERT_EQ(w.log.Messages(LogLevel::Error).size(), 1u);
    EXPECT_NE(w.log.Messages(LogLevel::Error)[0].find("\"Lonely\""), std::string::npos);
}

// The component is given only the other camera; the main one carries the main camera tag. The wide
// field of view and the downward pose make the other camera's matrix distinctive.
TEST(CameraCustomCulling, TheMainCameraCullsAsTheOtherCameraWouldSee) {
    trike_test::TestWorld w;
    platform::SceneObject& mainObject = w.Object("Main Camera");
    mainObject.SetTag(platform::Camera::kMainCameraTag);
    platform::Camera& main = mainObject.AddComponent<platform::Camera>();
    platform::SceneObject& otherObject = w.Object("Culling Camera");
    platform::Camera& other = otherObject.AddComponent<platform::Camera>();
    other.fieldOfView = 100;
    otherObject.GetTransform().SetPositionAndRotation({0, 50, 0}, Quaternion::Euler(90, 0, 0));
    w.Add<CameraCustomCulling>("Culling").cullingCamera = &other;
    w.Step();
    // The other object is switched off, yet its camera still supplies the matrix.
    EXPECT_FALSE(otherObject.ActiveSelf());
    EXPECT_TRUE(main.HasCustomCullingMatrix());
    EXPECT_TRUE(Near(main.CullingMatrix(), other.CullingMatrix()));
    // Followed every frame.
    otherObject.GetTransform().SetPosition({10, 50, 0});
    // The object is inactive when it moves, so a matrix copied once at the start would fail here.
    w.Step();
    EXPECT_TRUE(Near(main.CullingMatrix(), other.CullingMatrix()));
}

class FollowerTest : public ::testing::Test {
protected:
    // The target comes from w, so w must stay declared before it: members are initialised in the
    // order of declaration.
    FollowerTest() : target(w.Object("Trike").GetTransform()) {}
    trike_test::TestWorld w;
    Transform& target;
};

TEST_F(FollowerTest, SmoothFollowCameraSitsBehindAndAboveTurnedAsTheTarget) {
    auto& follower = w.Add<SmoothFollowCamera>("Camera");
    follower.target = &target;
    follower.offset = {0, 3, 5};
    target.SetPositionAndRotation({10, 1, 20}, Quaternion::Euler(10, 0, 0));
    w.Step(600);
    Transform& self = follower.GetTransform();
    // Only the heading places the camera: y = 1 + 3 and z = 20 − 5. The target's pitch of 10
    // degrees does not tilt the distance behind it, though the camera's rotation does take it
    // over.
    EXPECT_TRUE(Near(self.Position(), Vector3(10, 4, 15), 1e-3f));
    EXPECT_TRUE(SameRotation(self.Rotation(), target.Rotation()));
}

TEST_F(FollowerTest, SmoothFollowCameraSwingsTheShortWayRound) {
    auto& follower = w.Add<SmoothFollowCamera>("Camera");
    follower.target = &target;
    follower.offset = {0, 0, 5};
    target.SetRotation(Quaternion::Euler(0, 350, 0));
    w.Step();
    target.SetRotation(Quaternion::Euler(0, 10, 0));
    w.Step();
    // The heading moved up from 350 through 360, not down through 180.
    const float a = follower.currentRotationAngle;
    // The angle is not wrapped at 360, so a heading of 10 is approached as 370 and the value must
    // lie between the two.
    EXPECT_GT(a, 350.0f);
    EXPECT_LT(a, 370.0f);
}

// Smoothing that divides by the frame time would turn a zero-length frame into NaN, and a NaN
// stored in velocity would outlast the pause. That is why velocity is checked as well as position.
TEST_F(FollowerTest, SmoothFollowCameraStandsStillAndStaysFiniteWhilePaused) {
    auto& follower = w.Add<SmoothFollowCamera>("Camera");
    follower.target = &target;
    follower.offset = {0, 3, 5};
    w.Step(30);
    const Vector3 before = follower.GetTransform().Position();
    w.Time().SetTimeScale(0);
    target.SetPosition({0, 0, 1});  // a respawn while paused
    w.Step(5);
    const Vector3 after = follower.GetTransform().Position();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z)) << after;
    EXPECT_TRUE(std::isfinite(follower.velocity.y) && std::isfinite(follower.velocity.z));
    EXPECT_NEAR(after.y, before.y, 1e-5f);
    w.Time().SetTimeScale(1);
    // Time runs again here, so it is the flag that holds the camera still.
    follower.IsActive = false;
    w.Step(5);
    EXPECT_EQ(follower.GetTransform().Position(), after);
}

TEST_F(FollowerTest, FollowCameraKeepsItsStartingDistanceSidewaysOrNot) {
    struct Case {
        bool followSideways;
        float x;  // of the goal, with the start distance (2, 3, −4) and the target at x = 10
    } cases[] = {{true, 12}, {false, 2}};
    for (const Case& c : cases) {
        trike_test::TestWorld local;
        Transform& t = local.Object("Trike").GetTransform();
        t.SetPosition({1, 0, 1});
        auto& follower = local.Add<FollowCamera>("Camera");
        follower.target = &t;
        follower.followSideways = c.followSideways;
        follower.GetTransform().SetPosition({3, 3, -3});
        // The first step fixes the starting distance, (3, 3, −3) − (1, 0, 1) = (2, 3, −4), and so
        // has to come before the target moves.
        local.Step();
        t.SetPosition({10, 1, 30});
        const Vector3 before = follower.GetTransform().Position();
        local.Step();
        // Without sideways following the target's x is left out and the goal's x is the starting
        // distance's own 2. With it, x is 10 + 2 = 12.
        const Vector3 goal(c.x, 4, 26);
        EXPECT_TRUE(Near(follower.GetTransform().Position(), Vector3::Lerp(before, goal, kFrame * 10), 1e-4f));
        local.Step(300);
        EXPECT_TRUE(Near(follower.GetTransform().Position(), goal, 1e-3f)) << c.followSideways;
    }
}

TEST_F(FollowerTest, FollowTargetWithAMaskKeepsTheMaskedAxesAtTheirStart) {
    auto& follower = w.Add<FollowTarget>("Camera");
    follower.target = &target;
    follower.mask = {1, 0, 1};
    follower.followSpeed = 5;
    follower.offset = {100, 100, 100};  // replaced at start by the starting distance
    follower.GetTransform().SetPosition({0, 8, -5});
    for (int i = 0; i < 200; ++i) {
        target.SetPosition({i * 0.1f, std::sin(i * 0.2f) * 10, i * 0.5f});
        w.Step();
        // The comparison is exact: a masked axis may not drift even by rounding while the target
        // swings 10 units up and down.
        EXPECT_EQ(follower.GetTransform().Position().y, 8.0f) << "frame " << i;
    }
    // On the first frame the target is at the origin, so the starting distance equals the camera's
    // own position.
    EXPECT_EQ(follower.offset, Vector3(0, 8, -5));
    // Once the target stops, the followed axes settle at the starting distance.
    w.Step(300);
    // The target's height cancels out of the sum, leaving y = 8. The target stops at x = 19.9, z =
    // 99.5, so the camera settles at (19.9, 8, 94.5).
    EXPECT_TRUE(
        Near(follower.GetTransform().Position(), target.Position() + Vector3(0, 8 - target.Position().y, -5), 1e-3f));
}

TEST_F(FollowerTest, FollowTargetTurnsWithTheHeadingOnlyWhenAsked) {
    for (bool followRotation : {false, true}) {
        trike_test::TestWorld local;
        Transform& t = local.Object("Trike").GetTransform();
        auto& follower = local.Add<FollowTarget>("Camera");
        follower.target = &t;
        follower.followRotation = followRotation;
        follower.rotationSpeed = 50;  // 50 × 0.02 = the whole way in one step
        t.SetRotation(Quaternion::Euler(20, 90, 30));
        local.Step(3);
        // Only the 90 degree heading is taken over; the pitch of 20 and the roll of 30 are
        // dropped.
        const Quaternion expected = followRotation ? Quaternion::Euler(0, 90, 0) : Quaternion::Identity();
        EXPECT_TRUE(SameRotation(follower.GetTransform().Rotation(), expected)) << followRotation;
    }
}

TEST_F(FollowerTest, FollowOtherCameraGlidesPerPhysicsStepAndTurnsToTheLookAtPositionAsADirection) {
    Transform& aim = w.Object("Aim").GetTransform();
    aim.SetPosition({10, 0, 0});
    auto& follower = w.Add<FollowOtherCamera>("Camera");
    follower.Target = &target;
    follower.LookAt = &aim;
    follower.PSpeed = 5;
    follower.RSpeed = 50;
    follower.GetTransform().SetPosition({100, 0, 0});
    target.SetPosition({0, 0, 0});
    // The position share is 5 × 0.02 = 0.1, which takes x from 100 to 90. The rotation share is 50
    // × 0.02 = 1, so the turn is complete after this one step.
    w.Step(1, 0.02f);  // one physics step
    EXPECT_TRUE(Near(follower.GetTransform().Position(), Vector3(90, 0, 0), 1e-4f));
    // The look-at's position is read as a direction from the origin: +x, although from the
    // camera at x = 90 the look-at lies towards −x.
    EXPECT_TRUE(Near(follower.GetTransform().Forward(), Vector3(1, 0, 0), 1e-4f));
    // Paused: no physics steps, no motion.
    w.Time().SetTimeScale(0);
    w.Step(5);
    EXPECT_TRUE(Near(follower.GetTransform().Position(), Vector3(90, 0, 0), 1e-4f));
}

TEST_F(FollowerTest, FollowersWithoutATargetStayPut) {
    auto& a = w.Add<SmoothFollowCamera>("A");
    auto& b = w.Add<FollowCamera>("B");
    auto& c = w.Add<FollowOtherCamera>("C");
    auto& d = w.Add<FollowTarget>("D");
    // With a non-zero speed, it is the missing target that keeps D in place.
    d.followSpeed = 3;
    for (platform::Component* f : std::initializer_list<platform::Component*>{&a, &b, &c, &d})
        f->GetTransform().SetPosition({1, 2, 3});
    w.Step(10);
    for (platform::Component* f : std::initializer_list<platform::Component*>{&a, &b, &c, &d})
        EXPECT_EQ(f->GetTransform().Position(), Vector3(1, 2, 3)) << f->Name();
    // A follower with no target is a valid state and logs no error, unlike the missing track or
    // offset body above.
    EXPECT_TRUE(w.log.Messages(LogLevel::Error).empty());
}

}  // namespace

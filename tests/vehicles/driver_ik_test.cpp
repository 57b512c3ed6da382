// The driver pose on the test trike's rider: spine lean and thigh angles by the front
// wheel's angle (with the wheel's Euler read-back), the thighs' start angles as the engine
// reads them back, the hands on the grips while the trike moves, and the gaze.
#include "vehicles/driver_ik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/anim/humanoid_animator.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "tests/vehicles/trike_scene.h"
#include "vehicles/trike_vehicle.h"

using platform::HumanBone;
using platform::HumanoidAnimator;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

// The rider of a test trike, found by the rig's names.
struct Rider {
    TrikeVehicle& trike;
    DriverIK& driver;
    HumanoidAnimator& animator;

    static Rider Of(TrikeVehicle& trike) {
        DriverIK* driver = trike.GetComponentInChildren<DriverIK>();
        EXPECT_NE(driver, nullptr);
        HumanoidAnimator* animator = driver->GetComponent<HumanoidAnimator>();
        EXPECT_NE(animator, nullptr);
        return {trike, *driver, *animator};
    }
    Transform& Bone(HumanBone bone) { return *animator.GetBoneTransform(bone); }
};

// Turns the front wheel by hand: the trike itself is switched off, so nothing else
// steers it, and its wheel reads back the yaw it is given.
void SetWheelYaw(TrikeVehicle& trike, float degrees) { trike.Wheel->SetLocalEulerAngles({0, degrees, 0}); }

float AngleBetween(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

}  // namespace

TEST(DriverIK, WheelAngleIsTheLocalYawInTheHalfOpenRangeAroundZero) {
    struct Case {
        float readBack, angle;
    };
    for (const Case& c :
         {Case{0, 0}, Case{10, 10}, Case{180, 180}, Case{180.5f, -179.5f}, Case{350, -10}, Case{359.75f, -0.25f}}) {
        EXPECT_EQ(DriverIK::WheelAngle(c.readBack), c.angle) << c.readBack;
    }
}

struct PoseCase {
    const char* name;
    float wheelYaw;   // the wheel's local yaw as set, degrees
    Vector3 spine;    // expected spine Euler angles
    float thighOpen;  // expected yaw of the left thigh from its start (the right's is its negative)
};

class DriverPose : public testing::TestWithParam<PoseCase> {};

TEST_P(DriverPose, SpineAndThighsFollowTheWheelAngle) {
    const PoseCase& c = GetParam();
    trike_test::TrikeScene s;
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 0}, 0);
    trike.SetEnabled(false);
    Rider rider = Rider::Of(trike);
    rider.driver.lookAt = nullptr;  // the look-at would turn the spine further
    const Quaternion leftStart = rider.Bone(HumanBone::LeftUpperLeg).LocalRotation();
    const Quaternion rightStart = rider.Bone(HumanBone::RightUpperLeg).LocalRotation();
    SetWheelYaw(trike, c.wheelYaw);
    s.w.Step();

    EXPECT_LT(AngleBetween(rider.Bone(HumanBone::Spine).LocalRotation(), Quaternion::Euler(c.spine)), 1e-3f);
    // A yaw on top of the start angles is a turn about the hips' up axis.
    const Quaternion left = Quaternion::AngleAxis(c.thighOpen, Vector3::Up()) * leftStart;
    const Quaternion right = Quaternion::AngleAxis(-c.thighOpen, Vector3::Up()) * rightStart;
    EXPECT_LT(AngleBetween(rider.Bone(HumanBone::LeftUpperLeg).LocalRotation(), left), 1e-2f);
    EXPECT_LT(AngleBetween(rider.Bone(HumanBone::RightUpperLeg).LocalRotation(), right), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(DriverIK, DriverPose,
                         testing::Values(PoseCase{"Straight", 0, {4, 0, 0}, 15},
                                         // 350 reads as −10: pitch 4 − 3.5, roll −4, thighs 15 − 5.
                                         PoseCase{"TenLeftAs350", 350, {0.5f, 0, -4}, 10},
                                         PoseCase{"TenRight", 10, {7.5f, 0, -4}, 10},
                                         PoseCase{"FullRight", 35, {16.25f, 0, -14}, -2.5f},
                                         PoseCase{"HalfTurnStaysPositive", 180, {67, 0, -72}, -75},
                                         PoseCase{"PastTheHalfTurnIsNegative", 190, {-55.5f, 0, -68}, -70}),
                         [](const testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

TEST(DriverIK, ThighsOpenFromTheirStartAnglesAsTheEngineReadsThemBack) {
    // Start angles whose Euler read-back differs from how they were written: past 90° of
    // pitch (read back as (180 − x, y + 180, z + 180)), at the gimbal, and an ordinary one.
    for (const Vector3 start : {Vector3(-75, 8, 0), Vector3(100, 10, 0), Vector3(90, 30, 0), Vector3(-120, -20, 170)}) {
        for (const float wheel : {0.0f, 350.0f}) {
            trike_test::TrikeScene s;
            TrikeVehicle& trike = s.SpawnTrike({0, 0, 0}, 0);
            trike.SetEnabled(false);
            Rider rider = Rider::Of(trike);
            const Quaternion rest = Quaternion::Euler(start);
            rider.Bone(HumanBone::LeftUpperLeg).SetLocalRotation(rest);
            rider.Bone(HumanBone::RightUpperLeg).SetLocalRotation(rest);
            rider.animator.CaptureBasePose();
            SetWheelYaw(trike, wheel);
            s.w.Step(2);
            const float open = 15 - std::abs(DriverIK::WheelAngle(wheel)) * 0.5f;
            EXPECT_LT(AngleBetween(rider.Bone(HumanBone::LeftUpperLeg).LocalRotation(),
                                   Quaternion::AngleAxis(open, Vector3::Up()) * rest),
                      1e-2f)
                << start << " wheel " << wheel;
            EXPECT_LT(AngleBetween(rider.Bone(HumanBone::RightUpperLeg).LocalRotation(),
                                   Quaternion::AngleAxis(-open, Vector3::Up()) * rest),
                      1e-2f)
                << start << " wheel " << wheel;
        }
    }
}

TEST(DriverIK, TheFieldsScaleThePose) {
    trike_test::TrikeScene s;
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 0}, 0);
    trike.SetEnabled(false);
    Rider rider = Rider::Of(trike);
    rider.driver.lookAt = nullptr;
    rider.driver.maxLeanSide = 1;
    rider.driver.maxLeanForward = 0.5f;
    rider.driver.maxLegSpread = 1;
    rider.driver.initialLegAngle = 5;
    const Quaternion leftStart = rider.Bone(HumanBone::LeftUpperLeg).LocalRotation();
    SetWheelYaw(trike, 340);  // −20
    s.w.Step();
    EXPECT_LT(AngleBetween(rider.Bone(HumanBone::Spine).LocalRotation(), Quaternion::Euler(-16, 0, -10)), 1e-3f);
    EXPECT_LT(AngleBetween(rider.Bone(HumanBone::LeftUpperLeg).LocalRotation(),
                           Quaternion::AngleAxis(-15, Vector3::Up()) * leftStart),
              1e-2f);
}

// Moves and turns the handlebar every frame in LateUpdate, as an animation would.
class WobbleHandlebar : public platform::Behaviour {
public:
    float t = 0;
    void LateUpdate() override {
        t += 0.1f;
        GetTransform().SetLocalEulerAngles({8 * std::sin(t), 0, 10 * std::sin(0.7f * t)});
        GetTransform().SetLocalPosition({0.03f * std::sin(t), 0.7f, -0.1f});
    }
};

TEST(DriverIK, HandsHoldTheGripsWhileTheTrikeDrivesSteersAndLeans) {
    trike_test::TrikeScene s;
    s.Track({{60, {}}, {80, {0, 60, -15}}, {80, {0, -60, 15}}});
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 3}, 0);
    Rider rider = Rider::Of(trike);
    Transform& gripLeft = *rider.driver.gripLeft;
    Transform& gripRight = *rider.driver.gripRight;
    gripLeft.Parent()->GetSceneObject().AddComponent<WobbleHandlebar>();
    float largestWheel = 0;
    for (int frame = 0; frame < 240; ++frame) {
        trike.Throttle(1);
        trike.Steer(frame < 60 ? 0.0f : (frame < 100 ? 1.0f : (frame < 140 ? -1.0f : 0.0f)));
        s.w.Step();
        largestWheel = std::max(largestWheel, std::abs(DriverIK::WheelAngle(trike.KitAngleOffsetToDirection())));
        ASSERT_LT(Vector3::Distance(rider.Bone(HumanBone::LeftHand).Position(), gripLeft.Position()), 1e-3f)
            << "frame " << frame;
        ASSERT_LT(Vector3::Distance(rider.Bone(HumanBone::RightHand).Position(), gripRight.Position()), 1e-3f)
            << "frame " << frame;
        ASSERT_LT(AngleBetween(rider.Bone(HumanBone::LeftHand).Rotation(), gripLeft.Rotation()), 0.05f);
        ASSERT_LT(AngleBetween(rider.Bone(HumanBone::RightHand).Rotation(), gripRight.Rotation()), 0.05f);
    }
    EXPECT_GT(largestWheel, 10.0f) << "the wheel was turned";
    EXPECT_GT(trike.Vehicle->Position().z, 20.0f) << "the trike drove";
    EXPECT_GT(trike.Vehicle->Position().y, -0.5f) << "and stayed on the road";
}

TEST(DriverIK, TheHeadTurnsMostOfTheWayToTheLookAtPoint) {
    trike_test::TrikeScene s;
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 0}, 0);
    trike.SetEnabled(false);
    Rider rider = Rider::Of(trike);
    Transform& point = *rider.driver.lookAt;
    point.SetLocalPosition({6, 1.5f, 12});
    Transform& head = rider.Bone(HumanBone::Head);

    rider.driver.SetEnabled(false);
    s.w.Step();
    const float before = Vector3::Angle(head.Forward(), point.Position() - head.Position());
    rider.driver.SetEnabled(true);
    s.w.Step();
    const float after = Vector3::Angle(head.Forward(), point.Position() - head.Position());
    ASSERT_GT(before, 20.0f);
    // The body takes 40 % of the turn and the head 80 % of the rest: 12 % is left.
    EXPECT_NEAR(after, 0.12f * before, 0.03f * before) << "before " << before;
}

TEST(DriverIK, WithoutATrikeItLogsAndLeavesTheBasePose) {
    trike_test::TestWorld w;
    platform::SceneObject& templateRoot = w.world.LoadTemplate(std::string(TRIKE_ASSET_DIR) + "/templates/rider.json");
    platform::SceneObject& rider = w.world.Instantiate(templateRoot);
    HumanoidAnimator& animator = *rider.GetComponent<HumanoidAnimator>();
    const Quaternion spine = animator.GetBoneLocalRotation(HumanBone::Spine);
    w.Step(2);
    const auto errors = w.log.Messages(platform::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("TrikeVehicle"), std::string::npos);
    EXPECT_EQ(animator.GetBoneLocalRotation(HumanBone::Spine), spine);
}

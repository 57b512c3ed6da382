// The pickups' idle animation and the small scene effects: bobbing, spinning, scaling with
// the camera's distance, facing the camera; the beacon, the falling platform, the constant
// spin and the near-miss label.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/alarm_light.h"
#include "content/close_pass.h"
#include "content/constant_rotation.h"
#include "content/platform_object.h"
#include "content/power_up.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"
#include "tests/support/test_world.h"

namespace content_test {
namespace {

// Runs each effect in a small stepped world and checks what it leaves behind: transforms, sprite
// colours, label text or components. gtest builds a new fixture per test, so every test begins
// with its own world and clock. A test adds the effect, sets its public fields, then steps frames,
// because the effects do their start work and their animation inside a step; the near-miss label
// alone is checked without stepping. A default step is 1/60 s, which is how frame counts below
// turn into seconds and degrees.
class EffectsTest : public ::testing::Test {
protected:
    /// The main camera at a position, turned by Euler degrees.
    platform::Camera& MainCamera(platform::Vector3 position, platform::Vector3 degrees = {}) {
        platform::SceneObject& cam = w.Object("Main Camera");
        // No test hands this camera to a pickup, so the tag is what marks it as the main one.
        cam.SetTag(platform::Camera::kMainCameraTag);
        cam.GetTransform().SetPosition(position);
        cam.GetTransform().SetEulerAngles(degrees);
        return cam.AddComponent<platform::Camera>();
    }
    /// Angle (degrees) between a rotation and the turn by degrees about an axis.
    static float Off(platform::Quaternion q, platform::Vector3 axis, float degrees) {
        // One unsigned angle catches a wrong axis as well as a wrong amount: 90° about x compared
        // with 90° about y gives 120°, not 0.
        return platform::Quaternion::Angle(q, platform::Quaternion::AngleAxis(degrees, axis));
    }

public:
    trike_test::TestWorld w;
};

TEST_F(EffectsTest, APickupWithTheDefaultsBobsAThirdOfAUnitAtTenRadiansPerSecondWithoutSpinning) {
    platform::SceneObject& holder = w.Object("Row");
    // The raised parent separates local from world height: the bob has to stay around local y 1,
    // not world y 6.
    holder.GetTransform().SetPosition({0, 5, 0});
    PowerUp& pickup = w.Add<PowerUp>("Pickup", &holder.GetTransform());
    pickup.GetTransform().SetLocalPosition({0, 1, 0});
    const platform::Quaternion rotation = pickup.GetTransform().Rotation();
    // Both starting values lie outside the bob's range of 0.7 to 1.3, so the first frame replaces
    // them.
    float highest = -10;
    float lowest = 10;
    // 120 frames are 2 s, or 20 rad at 10 rad/s: over three full cycles. Samples are 1/6 rad
    // apart, so one falls within about 0.001 of each extreme.
    for (int frame = 0; frame < 120; ++frame) {
        w.Step();
        const float y = pickup.GetTransform().LocalPosition().y;
        EXPECT_NEAR(y, 1 + std::sin(10 * w.Time().GameTime()) * 0.3f, 1e-5f);
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    EXPECT_NEAR(highest, 1.3f, 0.01f);
    EXPECT_NEAR(lowest, 0.7f, 0.01f);
    EXPECT_EQ(pickup.GetTransform().Rotation(), rotation);
}

TEST_F(EffectsTest, APickupsWorldZSetsItsStartingYawAndBobbingPhase) {
    PowerUp& pickup = w.Add<PowerUp>("Pickup");
    // Placed before the first step, since the yaw and phase are taken from z when the pickup
    // starts.
    pickup.GetTransform().SetPosition({0, 0, 10});
    pickup.rotationOffsetToZ = 3;      // degrees per metre: 30° at z 10
    pickup.amplitudeOffsetToZ = 0.1f;  // seconds per metre: 1 s ahead at z 10
    w.Step();
    EXPECT_LT(Off(pickup.GetTransform().Rotation(), platform::Vector3::Up(), 30), 0.01f);
    // The offset is added to the time before the multiplication by 10, so 1 s ahead means 10 rad
    // of phase.
    EXPECT_NEAR(pickup.GetTransform().LocalPosition().y, std::sin(10 * (w.Time().GameTime() + 1)) * 0.3f, 1e-5f);
}

TEST_F(EffectsTest, APickupSpinsAboutEachOfItsAxesOnlyAtPositiveSpeeds) {
    struct Case {
        float up, right, forward;
        platform::Vector3 axis;
        float degreesAfterOneSecond;
    };
    // The last case expects no turn at all; with 0 degrees its axis is immaterial.
    for (const Case c :
         {Case{90, 0, 0, platform::Vector3::Up(), 90}, Case{0, 45, 0, platform::Vector3::Right(), 45},
          Case{0, 0, 30, platform::Vector3::Forward(), 30}, Case{-90, -45, -30, platform::Vector3::Up(), 0}}) {
        SCOPED_TRACE(testing::Message() << c.up << " " << c.right << " " << c.forward);
        PowerUp& pickup = w.Add<PowerUp>("Pickup");
        pickup.rotationSpeed = c.up;
        pickup.rotationSpeedX = c.right;
        pickup.rotationSpeedZ = c.forward;
        w.Step();  // the start frame turns by its own frame time too
        const platform::Quaternion first = pickup.GetTransform().Rotation();
        w.Step(60);
        // Taking out the first frame's rotation leaves the turn of exactly 60 frames, 1 s,
        // expressed in the pickup's own axes.
        const platform::Quaternion turned = platform::Quaternion::Inverse(first) * pickup.GetTransform().Rotation();
        EXPECT_LT(Off(turned, c.axis, c.degreesAfterOneSecond), 0.05f);
        w.world.Destroy(pickup.GetSceneObject());
    }
}

TEST_F(EffectsTest, AutoScaleGrowsWithTheCameraDistanceBetweenItsBounds) {
    MainCamera({0, 0, 0});
    PowerUp& pickup = w.Add<PowerUp>("Pickup");
    pickup.AutoScale = true;
    struct Case {
        float distance;
        float scale;
    };
    // The scale is 1.5 up to 1 m and 5 from 10 m, linear between: 5.5 m is halfway, so 1.5 + 3.5 /
    // 2 = 3.25.
    for (const Case c : {Case{0.5f, 1.5f}, Case{1, 1.5f}, Case{5.5f, 3.25f}, Case{10, 5}, Case{20, 5}}) {
        SCOPED_TRACE(c.distance);
        pickup.GetTransform().SetPosition({0, 0, c.distance});
        w.Step();
        // The bob moves it by up to 0.3 along y, across the camera's line of sight: the
        // distance changes by less than 0.05 at 1 m and more.
        const platform::Vector3 s = pickup.GetTransform().LocalScale();
        // The slope is 3.5 / 9 per metre, so a distance error below 0.05 m changes the scale by
        // less than 0.02.
        EXPECT_NEAR(s.x, c.scale, 0.02f);
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.x, s.z);
    }
}

TEST_F(EffectsTest, AlwaysFaceCameraTurnsThePickupTheSameWayAsTheCamera) {
    platform::Camera& cam = MainCamera({3, 4, -5}, {10, 30, 0});
    PowerUp& pickup = w.Add<PowerUp>("Pickup");
    pickup.AlwaysFaceCamera = true;
    // A spin is set as well, to show that facing the camera overrides it.
    pickup.rotationSpeed = 90;
    w.Step(5);
    const platform::Transform& view = cam.GetTransform();
    // Compares directions, not a line towards the camera's position; the up vectors below also
    // rule out a roll.
    EXPECT_LT(platform::Vector3::Distance(pickup.GetTransform().Forward(), view.Forward()), 1e-4f);
    EXPECT_LT(platform::Vector3::Distance(pickup.GetTransform().Up(), view.Up()), 1e-4f);
}

TEST_F(EffectsTest, APickupStopsWhenToldItsObstacleBroke) {
    PowerUp& pickup = w.Add<PowerUp>("Pickup");
    w.Step(3);
    static_cast<IDestroyable&>(pickup).OnDestroy();
    // Read after the call, so movement in the next ten frames would show: the default bob advances
    // 1.67 rad in that time.
    const float y = pickup.GetTransform().LocalPosition().y;
    w.Step(10);
    EXPECT_FALSE(pickup.Enabled());
    EXPECT_EQ(pickup.GetTransform().LocalPosition().y, y);
}

TEST_F(EffectsTest, TheBeaconAlternatesItsLitColourEveryPeriodAndVanishesWhenSwitchedOff) {
    platform::SceneObject& beacon = w.Object("Beacon");
    auto& red = w.Add<platform::SpriteRenderer>("Red", &beacon.GetTransform());
    auto& blue = w.Add<platform::SpriteRenderer>("Blue", &beacon.GetTransform());
    auto& light = beacon.AddComponent<AlarmLight>();
    light.red = &red;
    light.blue = &blue;
    // Used as seconds per colour, not as a rate: red is lit until 0.5 s, blue until 1 s, then red
    // again.
    light.frequency = 0.5f;
    w.Step();
    EXPECT_EQ(red.color.a, 0) << "off from the start";
    EXPECT_EQ(blue.color.a, 0);
    EXPECT_EQ(red.color.r, 1) << "the configured colour";
    EXPECT_EQ(blue.color.b, 1);

    light.On();
    struct Expect {
        float seconds;  // since On()
        float redAlpha;
        float blueAlpha;
    };
    float elapsed = 0;
    // The times bracket the changes at 0.5 s and 1 s by 0.05 s on either side.
    for (const Expect e : {Expect{0.1f, 1, 0.3f}, Expect{0.45f, 1, 0.3f}, Expect{0.55f, 0.3f, 1},
                           Expect{0.95f, 0.3f, 1}, Expect{1.05f, 1, 0.3f}}) {
        SCOPED_TRACE(e.seconds);
        // The slack absorbs rounding in the summed 0.05 s steps, which could otherwise add one
        // step too many and cross a colour change.
        while (elapsed + 1e-4f < e.seconds) {
            w.Step(1, 0.05f);
            elapsed += 0.05f;
        }
        EXPECT_FLOAT_EQ(red.color.a, e.redAlpha);
        EXPECT_FLOAT_EQ(blue.color.a, e.blueAlpha);
        for (const platform::SpriteRenderer* sprite : {&red, &blue}) {
            const platform::Vector3 angles = sprite->GetTransform().EulerAngles();
            EXPECT_NEAR(angles.x, 0, 1e-3f);
            EXPECT_NEAR(angles.y, 0, 1e-3f);
            EXPECT_NEAR(angles.z, std::round(angles.z), 2e-3f) << "a whole angle about world z";
        }
    }
    light.Off();
    EXPECT_EQ(red.color.a, 0) << "at once";
    EXPECT_EQ(blue.color.a, 0);
    // Longer than the 0.5 s period, so an alternation still running would have lit a lamp again.
    w.Step(1, 0.6f);
    EXPECT_EQ(red.color.a, 0) << "and stays off";
}

TEST_F(EffectsTest, APlatformIsTaggedAtStartAndRemovesItselfOnceItFallsBelowAHundredMetres) {
    Platform& platform = w.Add<Platform>("Ledge");
    platform.GetTransform().SetPosition({0, -95, 0});
    // The reference tests false once the object is destroyed, so the test can outlive the ledge it
    // watches.
    platform::Ref<platform::SceneObject> ledge(platform.GetSceneObject());
    w.Step();
    EXPECT_EQ(ledge->Tag(), "Platform");
    // The body appears between 24 frames (0.4 s) and 31 frames (about 0.52 s) after this call.
    platform.StartRoutine(platform.Kill());
    w.Step(24);  // 0.4 s: not yet dropping
    EXPECT_EQ(ledge->GetComponent<platform::RigidBody>(), nullptr);
    w.Step(7);
    ASSERT_NE(ledge->GetComponent<platform::RigidBody>(), nullptr);
    EXPECT_EQ(ledge->GetComponent<platform::RigidBody>()->Mass(), 100);
    ASSERT_TRUE(ledge);
    // Falling the 5 m from −95 takes about 1 s; the limit of 120 frames ends the loop if the ledge
    // is never removed.
    for (int frame = 0; frame < 120 && ledge; ++frame) w.Step();
    EXPECT_FALSE(ledge) << "gone below −100 m";
}

TEST_F(EffectsTest, AConstantRotationTurnsAboutItsOwnAxis) {
    ConstantRotation& spinner = w.Add<ConstantRotation>("Fan");
    // With this yaw the fan's own x axis no longer matches the world's, so turning about the wrong
    // one would show.
    spinner.GetTransform().SetEulerAngles({0, 90, 0});
    spinner.axis = platform::Vector3::Right();
    spinner.speed = 45;
    w.Step(120);
    // The spin stands on the right of the product, which applies it in the fan's own axes: 120
    // frames at 45° per second make 90°.
    const platform::Quaternion expected =
        platform::Quaternion::Euler(0, 90, 0) * platform::Quaternion::AngleAxis(90, platform::Vector3::Right());
    EXPECT_LT(platform::Quaternion::Angle(spinner.GetTransform().Rotation(), expected), 0.05f);
}

TEST_F(EffectsTest, TheNearMissLabelCountsAndAnnouncesTheFever) {
    auto& label = w.Add<platform::TextLabel>("Label");
    ClosePass& pass = w.Add<ClosePass>("Near Miss");
    pass.textfield = &label;
    struct Case {
        int count, total;
        const char* text;
    };
    // The last case goes past its total: the count is shown as given, not capped at 10.
    for (const Case c : {Case{0, 5, "Near Miss 0/5"}, Case{2, 5, "Near Miss 2/5"}, Case{12, 10, "Near Miss 12/10"}}) {
        pass.SetFever(c.count, c.total);
        EXPECT_EQ(label.text, c.text);
    }
    pass.SetFeverMode();
    EXPECT_EQ(label.text, "FEVER!");
}

}  // namespace
}  // namespace content_test

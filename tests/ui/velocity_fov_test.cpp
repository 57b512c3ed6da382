// VelocityFov: the wanted field of view follows the body's speed between the two speeds
// (clamped), and the main camera eases towards it; without a main camera nothing breaks.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "tests/support/test_world.h"
#include "ui/velocity_fov.h"

namespace {

class VelocityFovTest : public ::testing::Test {
protected:
    VelocityFovTest() {
        platform::SceneObject& mainObject = w.Object("Main Camera");
        mainObject.SetTag(platform::Camera::kMainCameraTag);
        main = &mainObject.AddComponent<platform::Camera>();
        main->fieldOfView = 60;
        body = &w.Object("Trike").AddComponent<platform::RigidBody>();
        body->useGravity = false;
        fov = &w.Add<VelocityFov>("Fov");
        fov->Body = body;
    }

    trike_test::TestWorld w;
    platform::Camera* main = nullptr;
    platform::RigidBody* body = nullptr;
    VelocityFov* fov = nullptr;
};

TEST_F(VelocityFovTest, TheWantedFieldOfViewFollowsTheSpeedClamped) {
    // Speed 60 per second makes the ease arrive within one frame.
    fov->Speed = 60;
    struct Case {
        platform::Vector3 velocity;
        float expected;
    } cases[] = {{{0, 0, 0}, 60}, {{30, 0, 40}, 75}, {{0, -100, 0}, 90}, {{0, 0, 250}, 90}};
    for (const Case& c : cases) {
        body->SetVelocity(c.velocity);
        w.Step();
        EXPECT_FLOAT_EQ(fov->newFov, c.expected) << c.velocity;
        EXPECT_FLOAT_EQ(main->fieldOfView, c.expected) << c.velocity;
    }
}

TEST_F(VelocityFovTest, TheCameraEasesWithSmoothstepAtFrameTimeTimesSpeed) {
    body->SetVelocity({0, 0, 50});
    w.Step();
    const float t = trike_test::TestWorld::kFrame;
    EXPECT_FLOAT_EQ(fov->newFov, 75.0f);
    EXPECT_FLOAT_EQ(main->fieldOfView, 60.0f + 15.0f * (3 * t * t - 2 * t * t * t));
    // Paused: the view holds.
    w.Time().SetTimeScale(0);
    const float held = main->fieldOfView;
    w.Step(5);
    EXPECT_EQ(main->fieldOfView, held);
}

TEST_F(VelocityFovTest, WithoutAMainCameraOrBodyNothingBreaks) {
    main->SetEnabled(false);
    body->SetVelocity({0, 0, 50});
    w.Step(3);
    EXPECT_EQ(main->fieldOfView, 60.0f);
    main->SetEnabled(true);
    fov->Body = nullptr;
    w.Step(3);
    EXPECT_EQ(main->fieldOfView, 60.0f);
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Error).empty());
}

}  // namespace

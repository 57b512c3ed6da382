// VirtualCameraShake: a request's strength drives the active virtual camera's noise gains
// and fades linearly; requests add up within a frame; strengths above 1 last one frame;
// without noise the requests only accumulate.
#include <gtest/gtest.h>

#include "platform/camera/camera_noise.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "tests/support/test_world.h"
#include "ui/virtual_camera_shake.h"

namespace {

class CameraShakeTest : public ::testing::Test {
protected:
    CameraShakeTest() {
        platform::SceneObject& cam = w.Object("Chase Camera");
        cam.AddComponent<platform::VirtualCamera>();
        noise = &cam.AddComponent<platform::CameraNoise>();
        shake = &w.Add<VirtualCameraShake>("Shake");
        // The first frame registers the instance and finds the noise; the second writes
        // the resting gains.
        w.Step(2);
    }

    trike_test::TestWorld w;
    platform::CameraNoise* noise = nullptr;
    VirtualCameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, OnceAtFullStrengthFadesOutInAQuarterSecond) {
    EXPECT_EQ(noise->amplitudeGain, 0.0f);
    EXPECT_EQ(noise->frequencyGain, 0.0f);
    VirtualCameraShake::Once(1);
    // 4 per second at 60 frames per second: a fifteenth less each frame.
    for (int frame = 0; frame < 15; ++frame) {
        w.Step();
        EXPECT_NEAR(noise->amplitudeGain, 1.0f - frame / 15.0f, 1e-5f) << "frame " << frame;
        EXPECT_EQ(noise->frequencyGain, 4.0f) << "frame " << frame;
    }
    w.Step();
    EXPECT_LT(noise->amplitudeGain, 1e-5f);  // 0 up to rounding of the fifteen steps
    for (int frame = 0; frame < 20; ++frame) {
        w.Step();
        EXPECT_EQ(noise->amplitudeGain, 0.0f);
        EXPECT_EQ(noise->frequencyGain, 0.0f);
    }
}

TEST_F(CameraShakeTest, RequestsAddUpWithinAFrameAndOnceOverwrites) {
    VirtualCameraShake::Add(0.5f);
    VirtualCameraShake::Add(0.5f);
    w.Step();
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 1.0f);

    VirtualCameraShake::Once(0.25f);
    w.Step();
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.25f);

    shake->AddShake(0.5f, false);
    shake->AddShake(0.25f, false);
    w.Step();
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.25f - 4.0f / 60.0f + 0.75f);
    shake->AddShake(0.3f, true);
    EXPECT_FLOAT_EQ(shake->Shake(), 0.3f);
}

TEST_F(CameraShakeTest, AStrengthAboveOneLastsOneFrame) {
    shake->amplitude = 2;
    shake->frequency = 7;
    VirtualCameraShake::Once(3);
    w.Step();
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 6.0f);
    EXPECT_EQ(noise->frequencyGain, 7.0f);
    w.Step();
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 2.0f);
}

TEST_F(CameraShakeTest, PausedTheShakeHoldsItsStrength) {
    VirtualCameraShake::Once(1);
    w.Time().SetTimeScale(0);
    w.Step(10);
    EXPECT_EQ(noise->amplitudeGain, 1.0f);
    EXPECT_EQ(shake->Shake(), 1.0f);
}

TEST(CameraShake, WithoutNoiseRequestsOnlyAccumulate) {
    trike_test::TestWorld w;
    w.Add<platform::VirtualCamera>("Plain Camera");
    VirtualCameraShake& shake = w.Add<VirtualCameraShake>("Shake");
    w.Step();
    for (int i = 0; i < 3; ++i) {
        VirtualCameraShake::Add(0.5f);
        w.Step();
    }
    EXPECT_FLOAT_EQ(shake.Shake(), 1.5f);
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Error).empty());
}

TEST(CameraShake, TheNoiseIsTakenOnceThereIsAnActiveCamera) {
    trike_test::TestWorld w;
    VirtualCameraShake& shake = w.Add<VirtualCameraShake>("Shake");
    w.Step(3);  // no camera yet: nothing to shake
    platform::SceneObject& cam = w.Object("Late Camera");
    cam.AddComponent<platform::VirtualCamera>();
    platform::CameraNoise& noise = cam.AddComponent<platform::CameraNoise>();
    VirtualCameraShake::Once(1);
    w.Step();  // finds the noise; the gains stay as they were
    EXPECT_EQ(noise.amplitudeGain, 1.0f);
    EXPECT_EQ(noise.frequencyGain, 1.0f);
    EXPECT_EQ(shake.Shake(), 1.0f);
    w.Step();
    EXPECT_EQ(noise.frequencyGain, 4.0f);
    EXPECT_EQ(noise.amplitudeGain, 1.0f);
}

TEST(CameraShake, RequestsGoToTheLastStartedInstanceAndNowhereOnceItIsGone) {
    {
        trike_test::TestWorld w;
        VirtualCameraShake::Once(1);  // before any instance: nothing to do
        VirtualCameraShake& first = w.Add<VirtualCameraShake>("First");
        w.Step();
        VirtualCameraShake& second = w.Add<VirtualCameraShake>("Second");
        w.Step();
        EXPECT_EQ(VirtualCameraShake::Instance(), &second);
        VirtualCameraShake::Add(0.5f);
        EXPECT_EQ(first.Shake(), 0.0f);
        EXPECT_EQ(second.Shake(), 0.5f);
    }
    EXPECT_EQ(VirtualCameraShake::Instance(), nullptr);
    VirtualCameraShake::Once(1);
}

}  // namespace

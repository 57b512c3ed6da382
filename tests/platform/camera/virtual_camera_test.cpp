// Virtual cameras: which camera the director films from, where the follow offset puts a
// camera and how it glides there, aiming, frozen shots once the targets are cleared, and
// the noise (no motion at gain 0, deterministic, bounded).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera/camera_director.h"
#include "platform/camera/camera_noise.h"
#include "platform/camera/follow_offset.h"
#include "platform/camera/virtual_camera.h"
#include "platform/render/camera.h"
#include "tests/platform/core/core_test_util.h"
#include "tests/support/test_world.h"

namespace platform {
namespace {

using testing::Near;
using testing::SameRotation;

// A world with a tagged main camera and a trike at the origin. Tests place targets and virtual
// cameras, step the world and then read the main camera's transform, which the director writes.
class VirtualCameraTest : public ::testing::Test {
protected:
    VirtualCameraTest() {
        SceneObject& mainObject = w.Object("Main Camera");
        mainObject.SetTag(Camera::kMainCameraTag);
        main = &mainObject.AddComponent<Camera>();
        target = &w.Object("Trike").GetTransform();
    }

    // A virtual camera with a follow-offset body of that damping, following the trike.
    VirtualCamera& Follower(const std::string& name, float damping = 0.0f) {
        // Undamped by default, so a single step brings the camera to its final place. The offset
        // is left at its default, which the tests' numbers take to be (0, 2, -6).
        SceneObject& o = w.Object(name);
        FollowOffset& body = o.AddComponent<FollowOffset>();
        body.damping = damping;
        VirtualCamera& cam = o.AddComponent<VirtualCamera>();
        cam.follow = target;
        return cam;
    }
    CameraDirector& Director() { return w.world.GetSystem<CameraDirector>(); }
    Transform& MainTransform() { return main->GetTransform(); }

    trike_test::TestWorld w;
    Camera* main = nullptr;
    Transform* target = nullptr;
};

// Each case makes cameras "a", "b", "c" with priorities in that order, then applies the
// steps; the director must pick `expected` ("" for none).
TEST_F(VirtualCameraTest, DirectorPicksHighestPriorityThenLatestEnabled) {
    struct Case {
        const char* what;
        std::vector<int> priorities;
        std::vector<std::string> disable;     // disabled after creation, in order
        std::vector<std::string> reenable;    // enabled again afterwards, in order
        std::vector<std::string> deactivate;  // objects deactivated
        const char* expected;
    } cases[] = {
        {"one camera", {10}, {}, {}, {}, "a"},
        {"higher priority wins although made first", {20, 10, 5}, {}, {}, {}, "a"},
        {"higher priority wins although made last", {5, 10, 20}, {}, {}, {}, "c"},
        {"equal priorities: the one enabled last", {10, 10, 10}, {}, {}, {}, "c"},
        {"disabled camera is skipped", {10, 30, 10}, {"b"}, {}, {}, "c"},
        {"re-enabled camera of equal priority takes over", {10, 10, 10}, {"a"}, {"a"}, {}, "a"},
        {"re-enabled camera of lower priority does not", {5, 10, 10}, {"a"}, {"a"}, {}, "c"},
        {"camera on an inactive object is skipped", {10, 30, 10}, {}, {}, {"b"}, "c"},
        {"all disabled: none", {10, 10}, {"a", "b"}, {}, {}, ""},
        {"negative priorities still count", {-5, -1}, {}, {}, {}, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case, so that cameras from an earlier case cannot compete.
        trike_test::TestWorld local;
        std::vector<VirtualCamera*> cams;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            VirtualCamera& cam = local.Add<VirtualCamera>(std::string(1, static_cast<char>('a' + i)));
            // Set after the camera was added and enabled, so the director has to go by the current
            // priority and not by the one at enabling.
            cam.priority = c.priorities[i];
            cams.push_back(&cam);
        }
        // Names are single letters given out in creation order, so 'a' is index 0, 'b' 1 and 'c'
        // 2.
        auto byName = [&](const std::string& n) { return cams[static_cast<size_t>(n[0] - 'a')]; };
        // The order of these three loops matters: a camera can be enabled again only after it was
        // disabled, and doing so makes it the latest one. That is how "a" beats "c" at equal
        // priority.
        for (const std::string& n : c.disable) byName(n)->SetEnabled(false);
        for (const std::string& n : c.reenable) byName(n)->SetEnabled(true);
        for (const std::string& n : c.deactivate) byName(n)->GetSceneObject().SetActive(false);
        // Asked without stepping the world: the choice must be right as soon as the cameras
        // change, not after the next frame.
        VirtualCamera* active = local.world.GetSystem<CameraDirector>().ActiveVirtualCamera();
        EXPECT_EQ(active ? active->Name() : std::string(), c.expected);
        // Also covers the case with no choice: active is null then, and no camera may call itself
        // live.
        for (VirtualCamera* cam : cams) EXPECT_EQ(cam->IsLive(), cam == active) << cam->Name();
    }
}

// The trike at (10, 0, 5) plus the offset (0, 2, -6) gives (10, 2, -1). Stepping once after each
// change shows that the main camera cuts over within that frame, without a blend.
TEST_F(VirtualCameraTest, MainCameraTakesTheActiveCamerasPlacementEveryFrame) {
    VirtualCamera& cam = Follower("Chase");
    target->SetPosition({10, 0, 5});
    w.Step();
    EXPECT_TRUE(Near(MainTransform().Position(), Vector3(10, 2, -1)));
    EXPECT_EQ(Director().LiveCamera(), &cam);

    // A camera of higher priority cuts in at its own place.
    VirtualCamera& side = w.Add<VirtualCamera>("Side");
    // High enough to win over the chase camera, which keeps its default priority.
    side.priority = 20;
    side.GetTransform().SetPositionAndRotation({-3, 1, 0}, Quaternion::Euler(0, 90, 0));
    w.Step();
    EXPECT_TRUE(Near(MainTransform().Position(), Vector3(-3, 1, 0)));
    EXPECT_TRUE(SameRotation(MainTransform().Rotation(), Quaternion::Euler(0, 90, 0)));

    // Gone again: back to the chase camera.
    w.world.Destroy(side.GetSceneObject());
    // Two steps, because destruction comes at the end of a frame, after the cameras pass; the
    // first frame may still be filmed from the side camera.
    w.Step(2);
    EXPECT_TRUE(Near(MainTransform().Position(), Vector3(10, 2, -1)));
}

TEST_F(VirtualCameraTest, WithoutMainOrActiveCameraNothingBreaks) {
    // No virtual camera: the main camera stays where it is.
    MainTransform().SetPosition({1, 2, 3});
    w.Step();
    EXPECT_EQ(MainTransform().Position(), Vector3(1, 2, 3));

    // No main camera: the virtual camera still follows.
    main->SetEnabled(false);
    VirtualCamera& cam = Follower("Chase");
    target->SetPosition({0, 0, 50});
    w.Step();
    // (0, 0, 50) plus the offset (0, 2, -6): the virtual camera is placed although there is no
    // main camera to hand the shot to.
    EXPECT_TRUE(Near(cam.GetTransform().Position(), Vector3(0, 2, 44)));
    EXPECT_EQ(MainTransform().Position(), Vector3(1, 2, 3));
    EXPECT_TRUE(w.log.Messages(LogLevel::Error).empty());
}

// The offset (0, 2, -6) is turned by the target's yaw and then added to its position. At yaw 90 it
// becomes (-6, 2, 0), which from (1, 0, 1) gives (-5, 2, 1); at yaw 180 it becomes (0, 2, 6),
// giving (1, 2, 7). The World binding adds it unturned.
TEST_F(VirtualCameraTest, FollowOffsetTurnsWithTheTargetsYawOnly) {
    struct Case {
        FollowOffsetBinding binding;
        Vector3 targetEuler;
        Vector3 expected;  // target at (1, 0, 1), offset (0, 2, −6)
    } cases[] = {
        {FollowOffsetBinding::TargetYawWorldUp, {0, 0, 0}, {1, 2, -5}},
        // Yaw 90 turns +z onto +x: "behind" is −x.
        {FollowOffsetBinding::TargetYawWorldUp, {0, 90, 0}, {-5, 2, 1}},
        {FollowOffsetBinding::TargetYawWorldUp, {0, 180, 0}, {1, 2, 7}},
        // Pitch and bank leave the camera level.
        {FollowOffsetBinding::TargetYawWorldUp, {30, 90, -40}, {-5, 2, 1}},
        {FollowOffsetBinding::World, {30, 90, -40}, {1, 2, -5}},
    };
    // One camera serves all the cases. That works because it has no damping, so nothing of the
    // previous case's position is left after a step.
    VirtualCamera& cam = Follower("Chase");
    FollowOffset& body = *cam.GetFollowOffset();
    for (const Case& c : cases) {
        body.binding = c.binding;
        target->SetPositionAndRotation({1, 0, 1}, Quaternion::Euler(c.targetEuler));
        w.Step();
        EXPECT_TRUE(Near(MainTransform().Position(), c.expected, 1e-4f)) << c.targetEuler;
    }
}

// Damping is the time after which 1% of a gap remains: 10 m leave 0.1 m after 0.5 s, hence x =
// 9.9. At 60 frames per second that takes 30 steps, at 20 only 10, so the share covered per frame
// has to depend on the frame's length.
TEST_F(VirtualCameraTest, DampingGlidesAtAFrameRateIndependentPaceAfterAnInitialSnap) {
    VirtualCamera& cam = Follower("Chase", 0.5f);
    w.Step();  // goes live: placed at once
    EXPECT_TRUE(Near(cam.GetTransform().Position(), Vector3(0, 2, -6)));

    // The target jumps 10 m; after the damping time 1% of the gap is left, whatever the frame rate.
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
        SCOPED_TRACE(dt);
        // Puts the camera exactly at its start, so that the gap is 10 m in both rounds.
        cam.GetTransform().SetPosition({0, 2, -6});
        target->SetPosition({10, 0, 0});
        // Rounded, since 0.5f / dt need not come out as a whole number in floating point.
        w.Step(static_cast<int>(std::lround(0.5f / dt)), dt);
        EXPECT_NEAR(cam.GetTransform().Position().x, 9.9f, 1e-3f);
        target->SetPosition({0, 0, 0});
        // Lets the camera glide back and settle before the next round or the pause check.
        w.Step(200, dt);
    }
    // Paused: no frame time, no glide.
    w.Time().SetTimeScale(0);
    // Opens a new gap, so that staying still is due to the pause and not to having arrived.
    target->SetPosition({10, 0, 0});
    const Vector3 before = cam.GetTransform().Position();
    w.Step(5);
    EXPECT_EQ(cam.GetTransform().Position(), before);
}

TEST_F(VirtualCameraTest, ClearingTheTargetsFreezesTheShot) {
    VirtualCamera& cam = Follower("Chase");
    Transform& aim = w.Object("Aim").GetTransform();
    cam.lookAt = &aim;
    aim.SetPosition({0, 0, 10});
    w.Step();
    const Vector3 position = MainTransform().Position();
    const Quaternion rotation = MainTransform().Rotation();

    // The two targets are cleared in the two ways the reference offers, assigning null and Reset.
    cam.follow = nullptr;
    cam.lookAt.Reset();
    target->SetPosition({30, 0, 30});
    aim.SetPosition({-30, 5, 0});
    cam.GetFollowOffset()->followOffset = {5, 5, 5};  // an offset still written changes nothing
    w.Step(10);
    // Compared exactly over ten frames: a frozen shot must not creep, even by rounding.
    EXPECT_EQ(MainTransform().Position(), position);
    EXPECT_EQ(MainTransform().Rotation(), rotation);

    // Set again at run time: the camera follows and aims once more.
    cam.follow = target;
    cam.lookAt = &aim;
    w.Step();
    // The offset written while the shot was frozen counts from here on: (30, 0, 30) + (5, 5, 5).
    EXPECT_TRUE(Near(MainTransform().Position(), Vector3(35, 5, 35)));
    EXPECT_TRUE(Near(MainTransform().Forward(), (aim.Position() - Vector3(35, 5, 35)).Normalized()));
}

// Destroying the target must work like clearing it. The first step gives the camera a shot to
// freeze, and the trike never moves, so the position has to stay the same through its last frame
// as well.
TEST_F(VirtualCameraTest, FollowTargetOfADestroyedObjectFreezesToo) {
    VirtualCamera& cam = Follower("Chase");
    w.Step();
    const Vector3 position = MainTransform().Position();
    w.world.Destroy(target->GetSceneObject());
    w.Step(3);
    // The reference itself turns null once the object is gone, so nobody has to reset it by hand.
    EXPECT_EQ(cam.follow.Get(), nullptr);
    EXPECT_EQ(MainTransform().Position(), position);
}

// The camera starts at yaw 45 and has to turn to face +x, level with it, so up stays the world's
// up.
TEST_F(VirtualCameraTest, LookAtFacesTheTargetAndKeepsItsRotationWhenOnTopOfIt) {
    VirtualCamera& cam = w.Add<VirtualCamera>("Fixed");
    cam.GetTransform().SetPositionAndRotation({0, 5, 0}, Quaternion::Euler(0, 45, 0));
    Transform& aim = w.Object("Aim").GetTransform();
    cam.lookAt = &aim;
    aim.SetPosition({10, 5, 0});
    w.Step();
    EXPECT_TRUE(Near(MainTransform().Forward(), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(MainTransform().Up(), Vector3(0, 1, 0)));
    // The camera did not move: it has no follow target.
    EXPECT_EQ(MainTransform().Position(), Vector3(0, 5, 0));

    const Quaternion before = MainTransform().Rotation();
    // Now the target is at the camera's own position and there is no direction to face; the last
    // rotation has to be kept exactly.
    aim.SetPosition({0, 5, 0});
    w.Step();
    EXPECT_EQ(MainTransform().Rotation(), before);
}

// An undamped chase camera behind a trike that does not move: its own transform stays put, so the
// difference between it and the main camera is the noise.
class CameraNoiseTest : public VirtualCameraTest {
protected:
    CameraNoiseTest() {
        cam = &Follower("Chase");
        noise = &cam->GetSceneObject().AddComponent<CameraNoise>();
        noise->positionAmplitude = {0.5f, 0.4f, 0.3f};
        noise->rotationAmplitude = {2, 3, 4};
        noise->frequency = 3;
    }
    // Main camera placements over n frames of 1/60 s.
    std::vector<std::pair<Vector3, Quaternion>> Record(int n) {
        // Steps the fixture's world, so a second call carries on from where the first one stopped.
        std::vector<std::pair<Vector3, Quaternion>> out;
        for (int i = 0; i < n; ++i) {
            w.Step();
            out.emplace_back(MainTransform().Position(), MainTransform().Rotation());
        }
        return out;
    }
    VirtualCamera* cam = nullptr;
    CameraNoise* noise = nullptr;
};

// Exact comparison: at gain 0 the placement has to pass through unchanged, not merely nearly so.
TEST_F(CameraNoiseTest, AmplitudeGainZeroAddsNothing) {
    noise->amplitudeGain = 0;
    for (const auto& [p, r] : Record(30)) {
        EXPECT_EQ(p, cam->GetTransform().Position());
        EXPECT_EQ(r, cam->GetTransform().Rotation());
    }
}

TEST_F(CameraNoiseTest, FrequencyGainZeroHoldsTheShakeStill) {
    // At frequency 3, ten frames of 1/60 s move the noise on by half a unit. The noise is zero at
    // whole times, so freezing it at the start would hold a shake of nothing and the last check
    // would fail.
    Record(10);  // let the noise move away from its starting point
    noise->frequencyGain = 0;
    const auto frames = Record(30);
    for (const auto& [p, r] : frames) {
        EXPECT_EQ(p, frames.front().first);
        EXPECT_EQ(r, frames.front().second);
    }
    // Held still is not the same as switched off: the frozen displacement has to be there.
    EXPECT_FALSE(Near(frames.front().first, cam->GetTransform().Position(), 1e-4f));
}

TEST_F(CameraNoiseTest, ShakesWithinItsAmplitudeAndMovesSmoothly) {
    // Doubles the amplitudes, so the bounds below are 2 * (0.5, 0.4, 0.3) = (1, 0.8, 0.6) in
    // metres and 2 * 4 = 8 degrees of roll.
    noise->amplitudeGain = 2;
    bool moved = false;
    const auto frames = Record(600);
    Vector3 last = frames.front().first;
    for (const auto& [p, r] : frames) {
        // Along the camera's own axes; the camera looks along +z here, so they are the world's.
        const Vector3 d = p - cam->GetTransform().Position();
        EXPECT_LE(std::fabs(d.x), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(d.y), 0.8f + 1e-5f);
        EXPECT_LE(std::fabs(d.z), 0.6f + 1e-5f);
        // The shake's rotation relative to the camera's own. DeltaAngle brings the angle to the
        // signed range, so that a roll given as 358 counts as -2.
        const Vector3 euler = (Quaternion::Inverse(cam->GetTransform().Rotation()) * r).EulerAngles();
        EXPECT_LE(std::fabs(Mathf::DeltaAngle(0, euler.z)), 8.0f + 1e-3f);
        // Smooth: at 3 changes a second no frame jumps far.
        EXPECT_LT(Vector3::Distance(p, last), 0.3f);
        // Without this a camera that never shook would meet all the bounds.
        moved = moved || Vector3::Distance(p, last) > 1e-3f;
        last = p;
    }
    EXPECT_TRUE(moved);
}

TEST_F(CameraNoiseTest, SameSeedSameShakeOtherSeedOtherShake) {
    const auto first = Record(120);
    // Builds the fixture's scene again in a separate world. The amplitudes, the frequency, the
    // damping and the 120 frames have to match the fixture's, or the exact comparison with the
    // first recording fails.
    auto replay = [](int32_t seed) {
        trike_test::TestWorld other;
        SceneObject& m = other.Object("Main Camera");
        m.SetTag(Camera::kMainCameraTag);
        Camera& c = m.AddComponent<Camera>();
        SceneObject& o = other.Object("Chase");
        o.AddComponent<FollowOffset>().damping = 0;
        o.AddComponent<VirtualCamera>().follow = &other.Object("Trike").GetTransform();
        CameraNoise& n = o.AddComponent<CameraNoise>();
        n.positionAmplitude = {0.5f, 0.4f, 0.3f};
        n.rotationAmplitude = {2, 3, 4};
        n.frequency = 3;
        n.seed = seed;
        std::vector<std::pair<Vector3, Quaternion>> out;
        for (int i = 0; i < 120; ++i) {
            other.Step();
            out.emplace_back(c.GetTransform().Position(), c.GetTransform().Rotation());
        }
        return out;
    };
    // The fixture never sets a seed, so this also ties its default to the same shake as seed 0.
    EXPECT_EQ(replay(0), first);
    EXPECT_NE(replay(1), first);
}

// Checks the noise function by itself, without a scene. It must be exactly zero at whole times,
// negative and very large ones included.
TEST(CameraNoiseFunction, SmoothBoundedAndZeroAtWholeTimes) {
    for (int channel = 0; channel < 6; ++channel) {
        for (double t : {0.0, 1.0, 7.0, -3.0, 1e6}) EXPECT_EQ(CameraNoise::Noise(5, channel, t), 0.0f) << t;
        float last = CameraNoise::Noise(5, channel, -2.0);
        float largest = 0;
        for (int i = 1; i <= 4000; ++i) {
            // Samples from -2 to 2 in steps of 0.001, across zero and the whole times between,
            // where a seam would show. Less than 0.01 per sample allows a slope of up to 10.
            const float v = CameraNoise::Noise(5, channel, -2.0 + i * 0.001);
            EXPECT_LE(std::fabs(v), 1.0f);
            EXPECT_LT(std::fabs(v - last), 0.01f) << "a jump at " << -2.0 + i * 0.001;
            largest = std::max(largest, std::fabs(v));
            last = v;
        }
        // A function that is zero throughout would pass all the checks above.
        EXPECT_GT(largest, 0.05f) << "channel " << channel << " hardly moves";
    }
}

}  // namespace
}  // namespace platform

// The sample track as the game loads it, with the copies the track tool built: a ball
// rolled across a seam between two consecutive road copies gets no vertical kick.
//
// On level, straight road the ball's vertical speed itself stays near 0. Everywhere else
// (banked, turning, climbing road) the vertical speed follows the road's shape, so there
// the test bounds its change from one physics step to the next: a smooth road changes it
// by little each step, a ridge or a fold in the collider by a kick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "tests/support/test_world.h"
#include "track/racetrack.h"
#include "track_mesh/racetrack_mesh_builder.h"

using platform::Vector3;

namespace {

constexpr float kStep = platform::Time::kFixedDeltaTime;
constexpr float kBallRadius = 0.5f;
constexpr float kSpeed = 15;     // metres per second along the road
constexpr float kRunUp = 3;      // metres from the ball's start to the seam
constexpr int kSettleSteps = 5;  // steps before the ball is watched
constexpr int kWatchSteps = 20;  // steps watched: the seam is crossed in the middle
constexpr float kLevel = 0.5f;   // degrees of pitch or bank that still count as level
constexpr float kMaxVy = 0.3f;   // metres per second, about a step of gravity and a half

// True when the road from z0 to z1 is level and straight: no pitch, bank or turn.
bool LevelAndStraight(const RacetrackPath& path, float z0, float z1) {
    const float yaw = path.GetSegmentAtZ(z0)->Direction.y;
    for (float z = z0; z <= z1; z += path.Params.SegmentLength) {
        const RacetrackSegmentPtr s = path.GetSegmentAtZ(z);
        if (std::fabs(s->Direction.x) > kLevel || std::fabs(s->Direction.z) > kLevel ||
            std::fabs(s->Direction.y - yaw) > kLevel)
            return false;
    }
    return true;
}

// The copy plans of a loaded track, as the build that made its copies had them.
auto CopyPlans(Racetrack& track) {
    return RacetrackMeshBuilder::GetTemplateCopyParams(track.Curves(), track.Path(), RacetrackMeshInfoCache::Instance(),
                                                       track.RemoveInternalFaces)
        .ToList();
}

TEST(SampleTrackSeams, ABallRollsAcrossTheSeamsWithoutAVerticalKick) {
    trike_test::TestWorld w;
    w.world.LoadSceneFile(std::string(TRIKE_ASSET_DIR) + "/scenes/sample_track.json");
    Racetrack* track = Racetrack::Instance();
    ASSERT_NE(track, nullptr);
    const std::shared_ptr<const RacetrackPath> path = track->Path();

    // The seams, as the plan that made the copies has them: where one copy ends and the
    // next starts (never across a jump, where the road has a gap).
    const auto plans = CopyPlans(*track);
    ASSERT_EQ(plans.size(), w.world.FindObjectsOfType<RacetrackTemplateCopy>().size());
    const float travel = kSpeed * kStep * (kSettleSteps + kWatchSteps);
    std::vector<float> seams;
    for (size_t i = 0; i + 1 < plans.size(); ++i) {
        const float z = plans[i]->PathSection.EndZ;
        if (z == plans[i + 1]->PathSection.StartZ && LevelAndStraight(*path, z - kRunUp, z - kRunUp + travel))
            seams.push_back(z);
    }
    ASSERT_GE(seams.size(), 5u) << "the sample track has level straights";

    for (const float z : seams) {
        const platform::Matrix4x4 start = path->GetSegmentAtZ(z - kRunUp)->GetSegmentToTrack(0);
        const Vector3 along = start.MultiplyVector(Vector3::Forward()).Normalized();
        platform::SceneObject& ball = w.Object("Ball");
        ball.GetTransform().SetPosition(start.MultiplyPoint3x4(Vector3(0, kBallRadius + 0.002f, 0)));
        ball.AddComponent<platform::SphereCollider>().radius = kBallRadius;
        auto& body = ball.AddComponent<platform::RigidBody>();
        body.mass = 100;
        body.SetVelocity(along * kSpeed);
        w.Step(kSettleSteps, kStep);
        float peak = 0;
        for (int i = 0; i < kWatchSteps; ++i) {
            w.Step(1, kStep);
            peak = std::max(peak, std::fabs(body.Velocity().y));
        }
        EXPECT_LT(peak, kMaxVy) << "seam at z = " << z;
        w.world.Destroy(ball);
        w.Step(1, kStep);
    }
}

// A ball the size and weight of the trike's body, rolled along the centre line over every
// copy of the road and across every seam between two copies: the vertical speed changes
// by less than kMaxVyJump from one physics step to the next.
constexpr float kBodyRadius = 1;    // metres, the trike's body sphere
constexpr float kBodyMass = 100;    // kilograms
constexpr float kBodySpeed = 22;    // metres per second along the path
constexpr float kBodyRunUp = 2;     // metres rolled before the copy's start is watched
constexpr float kBodyRunOn = 3;     // metres watched past the copy's end
constexpr float kMaxVyJump = 0.5f;  // metres per second per step
constexpr float kLateralPull = 2;   // per second: steers the ball back to the centre line

// The path z of a point near the path, refined from a guess z (metres): the point's
// distance ahead of the centre line's point at z, taken level along the path's heading.
float PathZNear(const RacetrackPath& path, Vector3 p, float z) {
    for (int i = 0; i < 3; ++i) {
        float segZ = 0;
        const platform::Matrix4x4 m = path.GetSegmentAndOffset(z, segZ)->GetSegmentToTrack(segZ);
        Vector3 ahead = m.MultiplyVector(Vector3::Forward());
        ahead.y = 0;
        z += Vector3::Dot(p - m.MultiplyPoint3x4(Vector3(0, 0, segZ)), ahead.Normalized());
    }
    return z;
}

TEST(SampleTrackSeams, TheTrikesBodyRollsOverEveryCopyAndSeamWithoutAVerticalKick) {
    trike_test::TestWorld w;
    w.world.LoadSceneFile(std::string(TRIKE_ASSET_DIR) + "/scenes/sample_track.json");
    Racetrack* track = Racetrack::Instance();
    ASSERT_NE(track, nullptr);
    const std::shared_ptr<const RacetrackPath> path = track->Path();
    const auto plans = CopyPlans(*track);
    ASSERT_GT(plans.size(), 50u);

    int seams = 0;
    for (size_t i = 0; i < plans.size(); ++i) {
        const float z0 = plans[i]->PathSection.StartZ;
        float z1 = plans[i]->PathSection.EndZ;
        // Across the seam to the next copy when it follows without a gap; else to just
        // before the road's end, where the ball would fly off.
        const bool seam = i + 1 < plans.size() && plans[i + 1]->PathSection.StartZ == z1;
        seams += seam ? 1 : 0;
        z1 = seam ? z1 + kBodyRunOn : z1 - kBodyRadius;
        float z = std::max(0.0f, z0 - kBodyRunUp);
        const platform::Matrix4x4 start = path->GetSegmentAtZ(z)->GetSegmentToTrack(0);
        platform::SceneObject& ball = w.Object("Ball");
        ball.GetTransform().SetPosition(start.MultiplyPoint3x4(Vector3(0, kBodyRadius + 0.002f, 0)));
        ball.AddComponent<platform::SphereCollider>().radius = kBodyRadius;
        auto& body = ball.AddComponent<platform::RigidBody>();
        body.mass = kBodyMass;
        body.SetVelocity(start.MultiplyVector(Vector3::Forward()).Normalized() * kBodySpeed);
        float lastVy = 0;
        float peak = 0;
        float peakZ = 0;
        for (int step = 0; z < z1 && step < 1000; ++step) {
            // Steered along the path's heading, pulled back to the centre line; the vertical
            // speed is the road's to give.
            const Vector3 p = ball.GetTransform().Position();
            z = PathZNear(*path, p, z);
            float segZ = 0;
            const platform::Matrix4x4 m = path->GetSegmentAndOffset(z, segZ)->GetSegmentToTrack(segZ);
            Vector3 ahead = m.MultiplyVector(Vector3::Forward());
            ahead.y = 0;
            ahead = ahead.Normalized();
            const Vector3 right(ahead.z, 0, -ahead.x);
            const float offCentre = Vector3::Dot(p - m.MultiplyPoint3x4(Vector3(0, 0, segZ)), right);
            const Vector3 level = ahead * kBodySpeed - right * (offCentre * kLateralPull);
            body.SetVelocity(Vector3(level.x, body.Velocity().y, level.z));
            w.Step(1, kStep);
            const float vy = body.Velocity().y;
            if (step >= kSettleSteps && z >= z0 && std::fabs(vy - lastVy) > peak) {
                peak = std::fabs(vy - lastVy);
                peakZ = z;
            }
            lastVy = vy;
        }
        EXPECT_GE(z, z1) << "copy from z = " << z0 << " was not rolled over";
        EXPECT_LT(peak, kMaxVyJump) << "copy from z = " << z0 << " to " << plans[i]->PathSection.EndZ << ": a jump of "
                                    << peak << " m/s at z = " << peakZ;
        w.world.Destroy(ball);
        w.Step(1, kStep);
    }
    EXPECT_GT(seams, 50) << "the sample track's copies meet at seams";
}

}  // namespace

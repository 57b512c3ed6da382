// The sample track as the game loads it, with the copies the track tool built: a ball
// rolled across a seam between two consecutive road copies gets no vertical kick.
//
// Only seams on level, straight road are rolled over: where the road banks, turns or
// changes pitch under the ball, the ball's vertical speed follows the road's shape, inside
// a copy as much as at its ends, and says nothing about the seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

TEST(SampleTrackSeams, ABallRollsAcrossTheSeamsWithoutAVerticalKick) {
    trike_test::TestWorld w;
    w.world.LoadSceneFile(std::string(TRIKE_ASSET_DIR) + "/scenes/sample_track.json");
    Racetrack* track = Racetrack::Instance();
    ASSERT_NE(track, nullptr);
    const std::shared_ptr<const RacetrackPath> path = track->Path();

    // The seams, as the plan that made the copies has them: where one copy ends and the
    // next starts (never across a jump, where the road has a gap).
    const auto plans = RacetrackMeshBuilder::GetTemplateCopyParams(
                           track->Curves(), path, RacetrackMeshInfoCache::Instance(), track->RemoveInternalFaces)
                           .ToList();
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

}  // namespace

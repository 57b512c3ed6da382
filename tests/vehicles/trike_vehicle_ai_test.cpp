// The path driver: the signed angle about world up measured in the ground plane (a target
// on a climb straight ahead is dead ahead), the steer from the angle and the curve (the
// −0.889 of a target 40 degrees to the left), the throttle released within 3 m of the
// path's second corner with the aim moved on to the third, a failed path keeping the
// previous target, the agent told not to move the trike, and a level without a
// navigation mesh (one log line, the trike held still).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/nav/navigation.h"
#include "race/finish_with_multiplier.h"
#include "tests/vehicles/trike_scene.h"
#include "track/racetrack_nav_source.h"
#include "vehicles/trike_vehicle_ai.h"

using platform::Vector3;
using trike_test::ArcSpec;
using trike_test::TrikeScene;

namespace {

TEST(TrikeVehicleAIAngle, SignedAngleAboutUpInTheGroundPlane) {
    struct Case {
        const char* name;
        Vector3 forward;
        Vector3 toTarget;
        float degrees;
    };
    const float left40 = std::tan(40.0f * platform::Mathf::Deg2Rad);
    const Case cases[] = {
        {"dead ahead", {0, 0, 1}, {0, 0, 10}, 0},
        {"to the right", {0, 0, 1}, {10, 0, 0}, 90},
        {"40 degrees to the left", {0, 0, 1}, {-left40 * 10, 0, 10}, -40},
        {"behind on the right", {0, 0, 1}, {5, 0, -5}, 135},
        {"facing +x, target ahead to the left", {1, 0, 0}, {10, 0, 10}, -45},
        {"on a climb straight ahead", {0, 0, 1}, {0, 8, 40}, 0},
        {"on a climb 30 degrees to the right", {0, 0, 1}, {20, 15, 20 * std::sqrt(3.0f)}, 30},
        {"down a drop 45 degrees to the left", {0, 0, 1}, {-10, -6, 10}, -45},
        {"the trike pitched up, target level to the left", {0, 0.4f, 0.9165f}, {-10, 0, 10}, -45},
        {"straight above", {0, 0, 1}, {0, 5, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(TrikeVehicleAI::SignedAngleAboutUp(c.forward, c.toTarget), c.degrees, 1e-3f);
    }
    // The 3D angle would turn a trike towards a target straight ahead up a climb.
    EXPECT_GT(std::fabs(Vector3::SignedAngle({0, 0, 1}, {0, 8, 40}, Vector3::Up())), 10.0f);
}

TEST(TrikeVehicleAISteer, AngleOver45TimesTheCurveAtItsSize) {
    struct Case {
        float angle;
        platform::Curve curve;
        float steer;
    };
    const Case cases[] = {
        {-40, platform::Curve::Constant(0, 1, 1), -0.8888889f},
        {45, platform::Curve::Constant(0, 1, 1), 1},
        {-90, platform::Curve::Constant(0, 1, 1), -2},  // full before the curve; the trike clamps
        {22.5f, platform::Curve::Linear(0, 1, 1, 0.5f), 0.5f * 0.75f},
        {90, platform::Curve::Linear(0, 1, 1, 0.5f), 2 * 0.5f},  // sampled at 2, past the last key
        {0, platform::Curve::Constant(0, 1, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TrikeVehicleAI driver;
        driver.SteerCurve = c.curve;
        EXPECT_NEAR(driver.SteerFor(c.angle), c.steer, 1e-5f);
    }
}

// A trike with the path driver and an agent on a track whose road is baked into the
// world's navigation mesh, and the finish line at the end of the path.
class PathDriverRig {
public:
    PathDriverRig(std::initializer_list<ArcSpec> arcs, bool withMesh = true) {
        s.Track(arcs, 1.0f);
        if (withMesh)
            s.w.world.GetSystem<platform::Navigation>().SetMesh(
                platform::NavMesh::Bake(RacetrackNavTriangles(*s.track, s.road)));
        const auto& segments = s.track->Segments();
        platform::SceneObject& line = s.w.Object("Finish Line");
        line.GetTransform().SetPosition(segments.back()->Position);
        s.w.Add<FinishZone>("Finish").FinishLine = &line.GetTransform();
        trike = &s.SpawnTrike({0, 0, 5}, 0);
        agent = &trike->GetSceneObject().AddComponent<platform::NavMeshAgent>();
        driver = &trike->GetSceneObject().AddComponent<TrikeVehicleAI>();
        s.w.Step();
    }

    // Puts the trike's heading at p (on the road), facing a yaw of degrees, at rest.
    void Place(Vector3 p, float yaw = 0) {
        trike->Sphere->SetPosition(p + Vector3(0, 1, 0));
        trike->Sphere->SetVelocity(Vector3::Zero());
        trike->Vehicle->SetPositionAndRotation(p, platform::Quaternion::Euler(0, yaw, 0));
    }

    // The path the navigation gives from p to the finish line.
    platform::NavMeshPath PathFrom(Vector3 p) const {
        platform::NavMeshPath path;
        s.w.world.GetSystem<platform::Navigation>().CalculatePath(p, driver->destination->Position(), path);
        return path;
    }

    TrikeScene s;
    TrikeVehicle* trike = nullptr;
    platform::NavMeshAgent* agent = nullptr;
    TrikeVehicleAI* driver = nullptr;
};

TEST(TrikeVehicleAIStart, FindsTheFinishAndTellsTheAgentNotToMoveTheTrike) {
    PathDriverRig rig({{100, {}}});
    ASSERT_TRUE(rig.driver->destination);
    EXPECT_EQ(rig.driver->vehicle.Get(), rig.trike);
    EXPECT_EQ(rig.driver->agent.Get(), rig.agent);
    EXPECT_FALSE(rig.agent->updatePosition);
    EXPECT_FALSE(rig.agent->updateRotation);
    ASSERT_TRUE(rig.agent->HasDestination());
    EXPECT_EQ(rig.agent->Destination(), rig.driver->destination->Position());
    // A second of driving: the trike moved on its own, its object where it was placed.
    rig.s.w.Step(60);
    EXPECT_GT(rig.trike->Sphere->Position().z, 10.0f);
    EXPECT_EQ(rig.trike->GetTransform().Position(), Vector3(0, 0, 5));
}

TEST(TrikeVehicleAIStep, FullThrottleTowardsTheSecondCorner) {
    PathDriverRig rig({{100, {}}});
    rig.Place({0, 0, 20});
    rig.driver->FixedUpdate();
    ASSERT_GE(rig.driver->path.corners.size(), 2u);
    EXPECT_EQ(rig.driver->LastDestination(), rig.driver->path.corners[1]);
    EXPECT_EQ(rig.trike->throttle, 1.0f);
    EXPECT_NEAR(rig.trike->steer, 0.0f, 0.02f);
}

TEST(TrikeVehicleAIStep, TargetOnAClimbStraightAheadGivesNoSteer) {
    // A straight climb of 10 degrees after a short flat: the finish lies 14 m higher.
    PathDriverRig rig({{20, {}}, {40, {-10, 0, 0}}, {60, {}}});
    rig.Place({0, 0, 8});
    rig.driver->FixedUpdate();
    ASSERT_GE(rig.driver->path.corners.size(), 2u);
    const Vector3 target = rig.driver->LastDestination();
    EXPECT_GT(target.y, 5.0f);
    EXPECT_NEAR(target.x, 0.0f, 0.05f);
    EXPECT_NEAR(rig.trike->steer, 0.0f, 0.01f);
    EXPECT_EQ(rig.trike->throttle, 1.0f);
}

TEST(TrikeVehicleAIStep, WithinThreeMetresOfTheSecondCornerReleasesThrottleAndAimsAtTheThird) {
    // A right-hand bend of 90 degrees: the path has a corner on its inside.
    PathDriverRig rig({{40, {}}, {30, {0, 90, 0}}, {40, {}}});
    const platform::NavMeshPath path = rig.PathFrom({0, 0, 10});
    ASSERT_GE(path.corners.size(), 3u);
    const Vector3 corner = path.corners[1];
    const Vector3 in = (corner - path.corners[0]).Normalized();
    struct Case {
        float before;  // metres before the corner, along the way in
        float throttle;
        bool aimsAtThird;
    };
    const Case cases[] = {{2.5f, 0, true}, {4.5f, 1, true}, {8, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        rig.Place(corner - in * c.before, std::atan2(in.x, in.z) * platform::Mathf::Rad2Deg);
        rig.driver->FixedUpdate();
        const auto& corners = rig.driver->path.corners;
        ASSERT_GE(corners.size(), 3u);
        EXPECT_EQ(rig.trike->throttle, c.throttle);
        EXPECT_EQ(rig.driver->LastDestination(), c.aimsAtThird ? corners[2] : corners[1]);
        // Steered at the target; the bend turns right, so the third corner lies to the right.
        const Vector3 p = rig.trike->Vehicle->Position();
        const float angle =
            TrikeVehicleAI::SignedAngleAboutUp(rig.trike->Vehicle->Forward(), rig.driver->LastDestination() - p);
        EXPECT_FLOAT_EQ(rig.trike->steer, rig.driver->SteerFor(angle));
        if (c.aimsAtThird) {
            EXPECT_GT(angle, 1.0f);
        }
    }
}

TEST(TrikeVehicleAIStep, NoPathKeepsThePreviousTargetTheOriginAtFirst) {
    PathDriverRig rig({{100, {}}});
    // Far beside the road, outside the search extents of every polygon: no path.
    rig.Place({30, 0, 50});
    rig.driver->FixedUpdate();
    EXPECT_TRUE(rig.driver->path.corners.empty());
    EXPECT_EQ(rig.driver->LastDestination(), Vector3::Zero());
    EXPECT_EQ(rig.trike->throttle, 1.0f);  // 58 m from the origin
    EXPECT_LT(rig.trike->steer, -0.5f);    // the origin lies behind on the left
    // Back on the road the path returns; off it again, the last corner stays the target.
    rig.Place({0, 0, 50});
    rig.driver->FixedUpdate();
    const Vector3 corner = rig.driver->LastDestination();
    EXPECT_GT(corner.z, 90.0f);
    rig.Place({30, 0, 50});
    rig.driver->FixedUpdate();
    EXPECT_EQ(rig.driver->LastDestination(), corner);
}

TEST(TrikeVehicleAIStep, WithoutANavigationMeshLogsOnceAndHoldsStill) {
    PathDriverRig rig({{100, {}}}, false);
    rig.s.w.Step(120);
    const auto warnings = rig.s.w.log.Messages(platform::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "TrikeVehicleAI on 'Test Trike' holds still: the level has no navigation mesh");
    EXPECT_EQ(rig.trike->throttle, 0.0f);
    EXPECT_EQ(rig.trike->steer, 0.0f);
    EXPECT_NEAR(rig.trike->Sphere->Position().z, 5.0f, 0.01f);
}

}  // namespace

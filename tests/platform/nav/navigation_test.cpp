/*
 * Runs the navigation system inside a test world, from a mesh file on disk to an agent moving its
 * object. The fixture bakes the road with a gap and writes it to a temporary asset directory;
 * Level then places a NavMeshData component that loads a file from there and installs its mesh in
 * the Navigation system. Agents ask that system for paths, so a test calls Level before it sets a
 * destination. Steps of the world move the agents that are allowed to move.
 */
#include "platform/nav/navigation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/nav/nav_mesh_file.h"
#include "tests/platform/nav/nav_test_roads.h"
#include "tests/platform/storage/temp_dir.h"
#include "tests/support/test_world.h"

namespace {

using platform::Navigation;
using platform::NavMesh;
using platform::NavMeshAgent;
using platform::NavMeshData;
using platform::Vector3;
using ::testing::HasSubstr;

constexpr float kStep = 0.02f;

class NavigationWorld : public ::testing::Test {
protected:
    void SetUp() override {
        platform::WriteNavMeshFile((_dir / "road.nav").string(), *NavMesh::Bake(nav_test::RoadWithGap()));
        _w.world.SetAssetDirectory(_dir.Path().string());
    }
    Navigation& Nav() { return _w.world.GetSystem<Navigation>(); }
    // Builds the object detached so that the file name is set before PlaceRoots brings the
    // component into the scene. The tests expect the mesh, or the warning, as soon as this
    // returns, with no step in between.
    NavMeshData& Level(const std::string& file) {
        auto& object = _w.world.CreateDetachedObject("Level");
        object.AddComponent<NavMeshData>().file = file;
        _w.world.PlaceRoots(*_w.world.ActiveScene(), {&object});
        return *object.GetComponent<NavMeshData>();
    }

    // Declared before the world, so it is destroyed after it: the directory outlives the
    // components that read from it.
    storage_test::TempDir _dir;
    trike_test::TestWorld _w;
};

TEST_F(NavigationWorld, LevelDataInstallsItsMeshWhileEnabled) {
    NavMeshData& data = Level("road.nav");
    ASSERT_TRUE(Nav().HasMesh());
    EXPECT_EQ(Nav().Mesh(), data.Loaded());
    EXPECT_TRUE(_w.log.Messages(platform::LogLevel::Warning).empty());
    platform::NavMeshPath path;
    EXPECT_TRUE(Nav().CalculatePath({0, 0, 5}, {0, 0, 35}, path));
    EXPECT_FALSE(Nav().CalculatePath({0, 0, 5}, {0, 0, 85}, path)) << "across the gap";
    // The query that succeeded above must now fail with Invalid, since disabling the component
    // takes its mesh out of the system.
    data.SetEnabled(false);
    EXPECT_FALSE(Nav().HasMesh());
    EXPECT_FALSE(Nav().CalculatePath({0, 0, 5}, {0, 0, 35}, path));
    EXPECT_EQ(path.status, platform::NavPathStatus::Invalid);
}

TEST_F(NavigationWorld, LevelDataThatCannotBeReadLogsOnceAndLeavesNoMesh) {
    struct Case {
        const char* file;
        const char* problem;
    };
    const Case cases[] = {
        {"", "no navigation file is named"},
        {"../outside.nav", "must be relative and stay below the asset directory"},
        {"none.nav", "none.nav: cannot open the file"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so the count of one below means one warning for this file and not a
        // total.
        _w.log.Clear();
        NavMeshData& data = Level(c.file);
        EXPECT_FALSE(Nav().HasMesh()) << c.file;
        EXPECT_EQ(data.Loaded(), nullptr);
        EXPECT_THAT(data.Problem(), HasSubstr(c.problem));
        const auto warnings = _w.log.Messages(platform::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.file;
        EXPECT_THAT(warnings[0], HasSubstr(c.problem));
        // Removes this case's component at once, so the next case starts with a world that holds
        // no level data.
        _w.world.DestroyImmediate(data.GetSceneObject());
    }
}

TEST_F(NavigationWorld, AgentToldNotToMoveKeepsItsObjectAndFollowsThePath) {
    Level("road.nav");
    auto& agent = _w.Add<NavMeshAgent>("Trike");
    agent.updatePosition = false;
    agent.updateRotation = false;
    const Vector3 start(1, 0, 3);
    const platform::Quaternion turned = platform::Quaternion::Euler(0, 70, 0);
    agent.GetTransform().SetPositionAndRotation(start, turned);
    EXPECT_TRUE(agent.SetDestination({0, 0, 38}));
    EXPECT_EQ(Nav().AgentCount(), 1u);
    _w.Step(30, kStep);
    // Compared exactly: an agent with both update flags off must not write to the transform at
    // all, not even a rounded copy of the same pose.
    EXPECT_EQ(agent.GetTransform().Position().x, start.x);
    EXPECT_EQ(agent.GetTransform().Position().z, start.z);
    EXPECT_EQ(agent.GetTransform().Rotation().y, turned.y);
    // The steps do not repath an agent that moves nothing: the object moved by hand, the
    // path still starts where it stood when the destination was set.
    agent.GetTransform().SetPosition({-1, 0, 20});
    _w.Step(3, kStep);
    ASSERT_TRUE(agent.HasPath());
    // The object now stands at z = 20, yet the path still begins at z = 3, where it was planned.
    EXPECT_NEAR(agent.Path().corners.front().z, start.z, 1e-3f);
    // On request the path follows the object: its first corner moves with it.
    agent.Repath();
    ASSERT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.Path().corners.front().z, 20.0f, 1e-3f);
    EXPECT_NEAR(agent.Path().corners.back().z, 38.0f, 1e-3f);
    // A new destination repaths from where the object stands.
    agent.GetTransform().SetPosition({0, 0, 10});
    ASSERT_TRUE(agent.SetDestination({0, 0, 30}));
    EXPECT_NEAR(agent.Path().corners.front().z, 10.0f, 1e-3f);
    EXPECT_NEAR(agent.Path().corners.back().z, 30.0f, 1e-3f);
}

TEST_F(NavigationWorld, AgentAllowedToMoveDrivesItsObjectAlongThePathAtItsSpeed) {
    Level("road.nav");
    auto& agent = _w.Add<NavMeshAgent>("Walker");
    agent.speed = 5;
    agent.GetTransform().SetPosition({0, 0, 5});
    ASSERT_TRUE(agent.SetDestination({0, 0, 35}));
    _w.Step(50, kStep);  // about a second of physics steps
    const Vector3 p = agent.GetTransform().Position();
    // 50 steps of 0.02 s at 5 m/s cover about 5 m, from z = 5 to about 10. The window of 2 m
    // either way leaves room for speeding up.
    EXPECT_GT(p.z, 8.0f);
    EXPECT_LT(p.z, 12.0f);
    // Facing along +Z, where it goes.
    EXPECT_NEAR((agent.GetTransform().Rotation() * Vector3::Forward()).z, 1.0f, 1e-3f);
}

TEST_F(NavigationWorld, DisabledAgentIsNotServedAndADestinationAcrossTheGapHasNoPath) {
    Level("road.nav");
    auto& agent = _w.Add<NavMeshAgent>("Trike");
    agent.GetTransform().SetPosition({0, 0, 5});
    // The destination is on the mesh beyond the gap, hence Partial and an empty path, which leaves
    // the agent nothing to follow.
    EXPECT_FALSE(agent.SetDestination({0, 0, 85}));
    EXPECT_EQ(agent.Path().status, platform::NavPathStatus::Partial);
    EXPECT_TRUE(agent.Path().corners.empty());
    _w.Step(10, kStep);
    EXPECT_EQ(agent.GetTransform().Position().z, 5.0f) << "no path, no move";

    ASSERT_TRUE(agent.SetDestination({0, 0, 35}));
    // Disabled after it has a valid path, so it is the missing service and not a missing path that
    // keeps it still.
    agent.SetEnabled(false);
    EXPECT_EQ(Nav().AgentCount(), 0u);
    _w.Step(10, kStep);
    EXPECT_EQ(agent.GetTransform().Position().z, 5.0f) << "a disabled agent does not move";
}

}  // namespace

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
        platform::WriteNavMeshFile((dir / "road.nav").string(), *NavMesh::Bake(nav_test::RoadWithGap()));
        w.world.SetAssetDirectory(dir.Path().string());
    }
    Navigation& Nav() { return w.world.GetSystem<Navigation>(); }
    NavMeshData& Level(const std::string& file) {
        auto& object = w.world.CreateDetachedObject("Level");
        object.AddComponent<NavMeshData>().file = file;
        w.world.PlaceRoots(*w.world.ActiveScene(), {&object});
        return *object.GetComponent<NavMeshData>();
    }

    storage_test::TempDir dir;
    trike_test::TestWorld w;
};

TEST_F(NavigationWorld, LevelDataInstallsItsMeshWhileEnabled) {
    NavMeshData& data = Level("road.nav");
    ASSERT_TRUE(Nav().HasMesh());
    EXPECT_EQ(Nav().Mesh(), data.Loaded());
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Warning).empty());
    platform::NavMeshPath path;
    EXPECT_TRUE(Nav().CalculatePath({0, 0, 5}, {0, 0, 35}, path));
    EXPECT_FALSE(Nav().CalculatePath({0, 0, 5}, {0, 0, 85}, path)) << "across the gap";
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
        w.log.Clear();
        NavMeshData& data = Level(c.file);
        EXPECT_FALSE(Nav().HasMesh()) << c.file;
        EXPECT_EQ(data.Loaded(), nullptr);
        EXPECT_THAT(data.Problem(), HasSubstr(c.problem));
        const auto warnings = w.log.Messages(platform::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.file;
        EXPECT_THAT(warnings[0], HasSubstr(c.problem));
        w.world.DestroyImmediate(data.GetSceneObject());
    }
}

TEST_F(NavigationWorld, AgentToldNotToMoveKeepsItsObjectAndFollowsThePath) {
    Level("road.nav");
    auto& agent = w.Add<NavMeshAgent>("Trike");
    agent.updatePosition = false;
    agent.updateRotation = false;
    const Vector3 start(1, 0, 3);
    const platform::Quaternion turned = platform::Quaternion::Euler(0, 70, 0);
    agent.GetTransform().SetPositionAndRotation(start, turned);
    EXPECT_TRUE(agent.SetDestination({0, 0, 38}));
    EXPECT_EQ(Nav().AgentCount(), 1u);
    w.Step(30, kStep);
    EXPECT_EQ(agent.GetTransform().Position().x, start.x);
    EXPECT_EQ(agent.GetTransform().Position().z, start.z);
    EXPECT_EQ(agent.GetTransform().Rotation().y, turned.y);
    // The path follows the object, recomputed each physics step: the object moved by hand,
    // the first corner moves with it.
    agent.GetTransform().SetPosition({-1, 0, 20});
    w.Step(1, kStep);
    ASSERT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.Path().corners.front().z, 20.0f, 1e-3f);
    EXPECT_NEAR(agent.Path().corners.back().z, 38.0f, 1e-3f);
}

TEST_F(NavigationWorld, AgentAllowedToMoveDrivesItsObjectAlongThePathAtItsSpeed) {
    Level("road.nav");
    auto& agent = w.Add<NavMeshAgent>("Walker");
    agent.speed = 5;
    agent.GetTransform().SetPosition({0, 0, 5});
    ASSERT_TRUE(agent.SetDestination({0, 0, 35}));
    w.Step(50, kStep);  // about a second of physics steps
    const Vector3 p = agent.GetTransform().Position();
    EXPECT_GT(p.z, 8.0f);
    EXPECT_LT(p.z, 12.0f);
    // Facing along +Z, where it goes.
    EXPECT_NEAR((agent.GetTransform().Rotation() * Vector3::Forward()).z, 1.0f, 1e-3f);
}

TEST_F(NavigationWorld, DisabledAgentIsNotServedAndADestinationAcrossTheGapHasNoPath) {
    Level("road.nav");
    auto& agent = w.Add<NavMeshAgent>("Trike");
    agent.GetTransform().SetPosition({0, 0, 5});
    EXPECT_FALSE(agent.SetDestination({0, 0, 85}));
    EXPECT_EQ(agent.Path().status, platform::NavPathStatus::Partial);
    EXPECT_TRUE(agent.Path().corners.empty());
    w.Step(10, kStep);
    EXPECT_EQ(agent.GetTransform().Position().z, 5.0f) << "no path, no move";

    ASSERT_TRUE(agent.SetDestination({0, 0, 35}));
    agent.SetEnabled(false);
    EXPECT_EQ(Nav().AgentCount(), 0u);
    w.Step(10, kStep);
    EXPECT_EQ(agent.GetTransform().Position().z, 5.0f) << "a disabled agent does not move";
}

}  // namespace

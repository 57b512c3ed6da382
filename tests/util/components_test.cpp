// The helper components: FakeChild following a transform it is not parented to,
// TransformTools' log line and scale pulse, and both (with a renderer box) read from
// a scene file.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/tween/tweens.h"
#include "tests/support/test_world.h"
#include "util/fake_child.h"
#include "util/game_object_ex.h"
#include "util/transform_tools.h"

using platform::LogLevel;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

// Runs the helper components in a live world, stepping frames and reading back transforms, log
// lines and tween counts. FakeChild takes its offset from the parent at the first Step that has
// one, or at once in SetFakeParent, and later Steps apply that offset to the parent's new pose.
// TransformTools is checked for its log line and its scale tween, and the last test has the scene
// loader resolve object names into references. ExpectNear allows 1e-4 on each axis, because
// turning a position by a quaternion leaves small float errors.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class FakeChildTest : public ::testing::Test {
protected:
    FakeChildTest() : parent(w.Object("Parent").GetTransform()), child(w.Add<FakeChild>("Child")) {
        parent.SetPosition({1, 0, 0});
        // The parent is at (1, 0, 0), so the offset to follow is (0, 0, 2), with a turn of 30
        // degrees.
        child.GetTransform().SetPosition({1, 0, 2});
        child.GetTransform().SetRotation(Quaternion::Euler(0, 30, 0));
    }

    // Must stay ahead of the two references: members are initialised in declaration order, and
    // both are bound to objects made in this world.
    trike_test::TestWorld w;
    Transform& parent;
    FakeChild& child;
};

TEST_F(FakeChildTest, StaysPutUntilTheParentMoves) {
    child.FakeParent = parent;
    w.Step(3);
    ExpectNear(child.GetTransform().Position(), {1, 0, 2});
    EXPECT_NEAR(Quaternion::Angle(child.GetTransform().Rotation(), Quaternion::Euler(0, 30, 0)), 0.0f, 1e-2f);
}

TEST_F(FakeChildTest, FollowsTheParentsMovesAndTurns) {
    child.FakeParent = parent;
    // Takes the offset before the parent moves; without this frame the move below would become
    // part of the starting pose.
    w.Step();
    parent.SetPosition({5, 1, 0});
    w.Step();
    ExpectNear(child.GetTransform().Position(), {5, 1, 2});

    parent.SetRotation(Quaternion::Euler(0, 90, 0));  // +z turns onto +x
    w.Step();
    // The offset (0, 0, 2) turns to (2, 0, 0), and (5, 1, 0) plus that is (7, 1, 0). The child's
    // own turn adds up as well: 30 + 90 = 120 degrees.
    ExpectNear(child.GetTransform().Position(), {7, 1, 0});
    EXPECT_NEAR(Quaternion::Angle(child.GetTransform().Rotation(), Quaternion::Euler(0, 120, 0)), 0.0f, 1e-2f);
}

TEST_F(FakeChildTest, SetFakeParentTakesTheCurrentPlacement) {
    w.Step();  // started without a parent: nothing happens
    ExpectNear(child.GetTransform().Position(), {1, 0, 2});
    // Turned before the call, so this rotation belongs to the starting pose and must not swing the
    // child. Only the later move by +1 in z carries over, from z 2 to z 3.
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    child.SetFakeParent(parent);
    EXPECT_EQ(child.FakeParent, &parent);
    parent.SetPosition({1, 0, 1});
    w.Step();
    ExpectNear(child.GetTransform().Position(), {1, 0, 3});
}

TEST_F(FakeChildTest, StopsWhenTheParentIsDestroyed) {
    child.FakeParent = parent;
    w.Step();
    w.world.Destroy(parent.GetSceneObject());
    w.Step(2);
    // The reference reads as empty once its target is gone, and the child keeps its last
    // placement.
    EXPECT_FALSE(child.FakeParent);
    ExpectNear(child.GetTransform().Position(), {1, 0, 2});
}

TEST(FakeChild, RotatePointAroundPivot) {
    // The offset from the pivot is (1, 0, 0); 90 degrees about y turns it to (0, 0, -1), which
    // lands on (1, 0, 0).
    ExpectNear(FakeChild::RotatePointAroundPivot({2, 0, 1}, {1, 0, 1}, Quaternion::Euler(0, 90, 0)), {1, 0, 0});
    ExpectNear(FakeChild::RotatePointAroundPivot({2, 0, 1}, {1, 0, 1}, Quaternion::Identity()), {2, 0, 1});
}

TEST(TransformTools, PointerDownLogsDone) {
    trike_test::TestWorld w;
    auto& tools = w.Add<TransformTools>("Button");
    tools.OnPointerDown();
    tools.OnPointerUp();
    tools.OnPointerClick();
    // Comparing the whole list also shows that pointer up and click log nothing.
    EXPECT_EQ(w.log.Messages(LogLevel::Info), std::vector<std::string>{"Done"});
}

TEST(TransformTools, PulsateScalesOutAndBack) {
    trike_test::TestWorld w;
    auto& tools = w.Add<TransformTools>("Coin");
    // The 0.25 s is the time of one leg, not of the whole pulse: 15 frames out to 1.5, then 15
    // back to 1.
    tools.Pulsate(1.5f, 0.25f);
    w.Step(15, 1.0f / 60.0f);  // 0.25 s: out at the end value
    EXPECT_NEAR(tools.GetTransform().LocalScale().x, 1.5f, 1e-5f);
    EXPECT_TRUE(w.Tweens().ActiveCount() == 1);
    w.Step(15, 1.0f / 60.0f);  // and back
    EXPECT_EQ(tools.GetTransform().LocalScale(), Vector3(1, 1, 1));
    EXPECT_EQ(w.Tweens().ActiveCount(), 0);
}

TEST(HelperComponents, ReadFromASceneFile) {
    trike_test::TestWorld w;
    const platform::Json scene = platform::Json::parse(R"({
        "objects": [
            { "name": "Parent", "position": [0, 0, 5] },
            { "name": "Follower", "components": [ { "type": "FakeChild", "FakeParent": "Parent" } ] },
            { "name": "Tools", "components": [ { "type": "TransformTools", "Target": "Parent" } ] },
            { "name": "Box", "position": [0, 1, 0],
              "components": [ { "type": "BoundsRenderer", "center": [0, 0, 1], "size": [2, 2, 2] } ] }
        ] })");
    platform::SceneFileLoader loader(w.world);
    platform::Scene& s = loader.Commit(loader.Prepare(scene, "helpers.json"));
    auto* follower = w.world.FindByPath(s, "Follower")->GetComponent<FakeChild>();
    auto* tools = w.world.FindByPath(s, "Tools")->GetComponent<TransformTools>();
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(follower->FakeParent->Name(), "Parent");
    EXPECT_EQ(tools->Target->Name(), "Parent");
    // The centre is (0, 1, 0) + (0, 0, 1) = (0, 1, 1), with 1 unit each way. The object's own
    // position lies on the z = 0 face, so it does not widen the box.
    EXPECT_EQ(GameObjectEx::GetBounds(*w.world.FindByPath(s, "Box")),
              platform::Bounds::FromMinMax({-1, 0, 0}, {1, 2, 2}));
}

}  // namespace

// Scene-object helpers: bounds over renderers of an object and its active
// descendants, position and scale components, planar parts and distances.
#include <gtest/gtest.h>

#include "platform/render/bounds_renderer.h"
#include "tests/support/test_world.h"
#include "util/game_object_ex.h"

using platform::Bounds;
using platform::BoundsRenderer;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// Builds small object trees in a test world and checks the GameObjectEx helpers against boxes and
// positions worked out by hand. The bounds tests attach renderers through Box and vary what may
// count: no renderer, a disabled renderer, an inactive child, a child far from the root. The
// others check which space a component belongs to, by placing an object under a moved parent or by
// changing one scale axis at a time.
class GameObjectExTest : public ::testing::Test {
protected:
    // A renderer with a box of the given size centred on its object.
    BoundsRenderer& Box(SceneObject& o, Vector3 size) {
        auto& r = o.AddComponent<BoundsRenderer>();
        r.size = size;
        return r;
    }

    trike_test::TestWorld w;
};

// With nothing to enclose, the result is a box of zero size at the object's world position, not at
// the origin. The child has no renderer and adds nothing.
TEST_F(GameObjectExTest, BoundsWithoutRenderersIsAPointAtThePosition) {
    SceneObject& g = w.Object("Empty");
    g.GetTransform().SetPosition({3, -2, 7});
    w.Object("Child", &g.GetTransform());
    EXPECT_EQ(GameObjectEx::GetBounds(g), Bounds(Vector3(3, -2, 7), Vector3::Zero()));
}

TEST_F(GameObjectExTest, BoundsCoverOwnAndActiveDescendantRenderers) {
    SceneObject& g = w.Object("Root");
    Box(g, {2, 2, 2});
    SceneObject& child = w.Object("Child", &g.GetTransform());
    // The child's box spans x from 9 to 11; joined with the root's -1 to 1 this gives -1 to 11.
    child.GetTransform().SetLocalPosition({10, 0, 0});
    Box(child, {2, 2, 2}).SetEnabled(false);  // disabled renderers still count
    SceneObject& hidden = w.Object("Hidden", &g.GetTransform());
    hidden.GetTransform().SetLocalPosition({0, 50, 0});
    Box(hidden, {2, 2, 2});
    // Switching off the object, unlike switching off a renderer, takes its box out; otherwise the
    // top would reach y = 51.
    hidden.SetActive(false);

    EXPECT_EQ(GameObjectEx::GetBounds(g), Bounds::FromMinMax({-1, -1, -1}, {11, 1, 1}));
}

TEST_F(GameObjectExTest, BoundsKeepTheObjectsPositionInside) {
    SceneObject& g = w.Object("Root");
    SceneObject& far = w.Object("Far", &g.GetTransform());
    // The far box covers z from 19 to 21 only. The root has no renderer, yet its own position at z
    // = 0 pulls the lower end down to 0.
    far.GetTransform().SetLocalPosition({0, 0, 20});
    Box(far, {2, 2, 2});
    EXPECT_EQ(GameObjectEx::GetBounds(g), Bounds::FromMinMax({-1, -1, 0}, {1, 1, 21}));
}

TEST_F(GameObjectExTest, RendererBoundsFollowRotationAndScale) {
    SceneObject& g = w.Object("Turned");
    g.GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    g.GetTransform().SetLocalScale({2, 1, 1});
    auto& r = Box(g, {1, 1, 4});
    r.center = {0, 0, 1};
    // Local x (scaled 2) turns onto world −z, local z onto world +x.
    const Bounds b = r.WorldBounds();
    // Local z runs from 1 - 2 = -1 to 1 + 2 = 3, which becomes world x. Local x is half a unit
    // each way, doubled by the scale, which becomes -1 to 1 in world z.
    EXPECT_NEAR(b.Min().x, -1.0f, 1e-5f);
    EXPECT_NEAR(b.Max().x, 3.0f, 1e-5f);
    EXPECT_NEAR(b.Min().z, -1.0f, 1e-5f);
    EXPECT_NEAR(b.Max().z, 1.0f, 1e-5f);
    EXPECT_NEAR(b.Max().y, 0.5f, 1e-5f);
}

TEST_F(GameObjectExTest, PositionComponentsAreWorldSpace) {
    SceneObject& parent = w.Object("Parent");
    // Sets world and local positions apart, so a helper that used the wrong space would be caught.
    parent.GetTransform().SetPosition({100, 0, 0});
    SceneObject& g = w.Object("G", &parent.GetTransform());
    g.GetTransform().SetPosition({1, 2, 3});
    EXPECT_EQ(GameObjectEx::x(g), 1.0f);
    EXPECT_EQ(GameObjectEx::y(g), 2.0f);
    EXPECT_EQ(GameObjectEx::z(g), 3.0f);
    GameObjectEx::x(g, 5);
    GameObjectEx::y(g, 6);
    GameObjectEx::z(g, 7);
    EXPECT_EQ(g.GetTransform().Position(), Vector3(5, 6, 7));
    // World x 5 under a parent at x 100 is local 5 - 100 = -95; y and z agree because the parent
    // is at 0 there.
    EXPECT_EQ(g.GetTransform().LocalPosition(), Vector3(-95, 6, 7));
}

TEST_F(GameObjectExTest, ScaleComponentsAreLocal) {
    SceneObject& g = w.Object("G");
    g.GetTransform().SetLocalScale({2, 3, 4});
    EXPECT_EQ(GameObjectEx::lsx(g), 2.0f);
    EXPECT_EQ(GameObjectEx::lsy(g), 3.0f);
    EXPECT_EQ(GameObjectEx::lsz(g), 4.0f);
    GameObjectEx::lsx(g, 5);
    // Setting one axis must leave the other two as they were.
    EXPECT_EQ(g.GetTransform().LocalScale(), Vector3(5, 3, 4));
    GameObjectEx::lsy(g, 6);
    GameObjectEx::lsz(g, 7);
    EXPECT_EQ(g.GetTransform().LocalScale(), Vector3(5, 6, 7));
}

TEST_F(GameObjectExTest, PlanarPartsAndDistance) {
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(GameObjectEx::xy(v), Vector2(1, 2));
    EXPECT_EQ(GameObjectEx::xz(v), Vector2(1, 3));
    EXPECT_EQ(GameObjectEx::yz(v), Vector2(2, 3));

    SceneObject& a = w.Object("A");
    SceneObject& b = w.Object("B");
    b.GetTransform().SetPosition({3, 4, 0});
    // A is still at the origin, so this is the 3-4-5 triangle.
    EXPECT_EQ(GameObjectEx::Distance(a.GetTransform(), b.GetTransform()), 5.0f);
}

}  // namespace

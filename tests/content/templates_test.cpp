// The shipped templates of the track's content read, and carry what levels rely on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/collectible.h"
#include "content/destroyable_obstacle.h"
#include "content/obstacle.h"
#include "content/power_up.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/test_world.h"

namespace content_test {
namespace {

// Loads the JSON templates one after another into a single test world and hands each root object
// to a check written for that file. The checks look for the components, tag and settings that kind
// of object needs, and the crate's check also counts renderers through the recursive helper. The
// world and its log are shared by the whole table, so load errors gather until the end.
int LeafRenderers(const platform::Transform& t) {
    // A node with children adds only what its descendants give, so a renderer on the node itself
    // is not counted.
    if (t.ChildCount() == 0) return t.GetSceneObject().GetComponent<platform::Renderer>() ? 1 : 0;
    int n = 0;
    for (const platform::Transform* child : t.Children()) n += LeafRenderers(*child);
    return n;
}

TEST(ContentTemplatesTest, EachTemplateCarriesItsComponents) {
    trike_test::TestWorld w;
    struct Case {
        const char* file;
        // Returns void because the ASSERT macros leave their function with a plain return.
        std::function<void(const platform::SceneObject&)> check;
    };
    const Case cases[] = {
        {"coin.json",
         [](const platform::SceneObject& o) {
             EXPECT_EQ(o.Tag(), Collectible::kTag);
             ASSERT_NE(o.GetComponent<Collectible>(), nullptr);
             EXPECT_EQ(o.GetComponent<Collectible>()->id, "coins");
             EXPECT_NE(o.GetComponent<PowerUp>(), nullptr);
             ASSERT_NE(o.GetComponent<platform::SphereCollider>(), nullptr);
             EXPECT_TRUE(o.GetComponent<platform::SphereCollider>()->isTrigger);
             EXPECT_NE(o.GetComponent<platform::MeshRenderer>(), nullptr);
         }},
        {"obstacle.json",
         [](const platform::SceneObject& o) {
             EXPECT_NE(o.GetComponent<Obstacle>(), nullptr);
             ASSERT_NE(o.GetComponent<platform::BoxCollider>(), nullptr);
             EXPECT_FALSE(o.GetComponent<platform::BoxCollider>()->isTrigger);
         }},
        {"crate.json",
         [](const platform::SceneObject& o) {
             ASSERT_NE(o.GetComponent<DestroyableObstacle>(), nullptr);
             EXPECT_GT(o.GetComponent<DestroyableObstacle>()->destroyThreshold, 0);
             ASSERT_NE(o.GetComponent<platform::RigidBody>(), nullptr);
             EXPECT_NE(o.GetComponent<platform::BoxCollider>(), nullptr);
             EXPECT_EQ(LeafRenderers(o.GetTransform()), 8);
         }},
        {"pickup.json",
         [](const platform::SceneObject& o) {
             ASSERT_NE(o.GetComponent<PowerUp>(), nullptr);
             EXPECT_GT(o.GetComponent<PowerUp>()->rotationSpeed, 0);
             EXPECT_NE(o.GetComponent<platform::MeshRenderer>(), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const platform::SceneObject& root = w.world.LoadTemplate(std::string(TRIKE_ASSET_DIR) + "/templates/" + c.file);
        // A failed ASSERT leaves only the check, so the loop still goes on to the next template.
        c.check(root);
    }
    // The trace has gone out of scope here, so a failure does not name the template that logged
    // the error.
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Error).empty());
}

}  // namespace
}  // namespace content_test

// The content's components as a level's scene file sets them: every field by its scene
// name, references to other objects, templates placed in the scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/alarm_light.h"
#include "content/collectible.h"
#include "content/destroyable_obstacle.h"
#include "platform/scene/scene_file.h"
#include "tests/content/content_scene.h"

namespace content_test {
namespace {

using game_test::g_journal;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ContentSceneFileTest : public ContentRace {
public:
    void SetUp() override { BuildContentRace(0, 0); }
    // Writes the text to level.json in the test's data directory and loads it the way a real level
    // is loaded. The file name matters: the scene is later looked up as "level", and errors quote
    // it.
    platform::Scene& Load(const std::string& json) {
        const std::string path = DataFile("level.json").string();
        // The stream is a temporary that closes at the end of this statement, so the text is
        // completely on disk before the load reads it.
        std::ofstream(path) << json;
        return W().LoadSceneFile(path);
    }
};

TEST_F(ContentSceneFileTest, ALevelSetsTheCollectionUpByFieldNamesAndReferences) {
    Load(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
      {"name": "Coin Icon", "position": [480, 900, 0]},
      {"name": "Coin Target", "components": [
        {"type": "WorldToUi", "id": "coins", "uiElement": "Coin Icon", "forwardOffset": 12, "duration": 0.25,
         "ease": "Linear", "doBump": false}]},
      {"name": "Probe", "position": [0, 10, 5], "components": [
        {"type": "RigidBody", "isKinematic": true},
        {"type": "SphereCollider", "isTrigger": true},
        {"type": "Collector", "handlers": ["Coin Target"]}]},
      {"name": "Coin", "template": "templates/coin.json", "position": [0, 1, 5]},
      {"name": "Crate", "template": "templates/crate.json", "position": [10, 0, 0]},
      {"name": "Beacon", "components": [
        {"type": "AlarmLight", "frequency": 0.5, "faded": 0.2, "colorRed": [1, 0.1, 0.1, 1]}]}
    ]})");
    // The probe starts at a height of 10 and the coin at 1, so this first frame starts the
    // components without collecting anything.
    world->Step();
    auto* target = W().FindObjectOfType<WorldToUi>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->forwardOffset, 12);
    EXPECT_EQ(target->duration, 0.25f);
    EXPECT_EQ(target->ease, platform::Ease::Linear);
    // The file gives an object name, and the field must point to that object once the scene is
    // loaded.
    EXPECT_EQ(target->uiElement->Name(), "Coin Icon");
    auto* beacon = W().FindObjectOfType<AlarmLight>();
    ASSERT_NE(beacon, nullptr);
    EXPECT_EQ(beacon->faded, 0.2f);
    EXPECT_EQ(beacon->colorRed.g, 0.1f);
    EXPECT_EQ(W().FindObjectOfType<DestroyableObstacle>()->destroyThreshold, 300);

    // Entries written during loading and the first frame are dropped, so the checks below see just
    // the effect of the coin.
    g_journal.clear();
    platform::SceneObject* probe = W().FindByPath(*W().GetSceneByName("level"), "Probe");
    ASSERT_NE(probe, nullptr);
    // This puts the probe exactly on the coin, which makes their colliders overlap.
    probe->GetTransform().SetPosition({0, 1, 5});
    world->Step(2);
    // The coin is counted at once, but the handler's display is told later, when the icon's flight
    // ends. That is why the journal is still empty here.
    EXPECT_EQ(Globals::Instance().coins, 1);
    EXPECT_THAT(g_journal, IsEmpty());
    StepSeconds(0.25f);
    EXPECT_THAT(g_journal, ElementsAre("coins.SetValue(1)")) << "after the flight's 0.25 s";
    world->Step(3);
    EXPECT_EQ(target->uiElement->LocalScale(), platform::Vector3::One()) << "doBump false: no bump";
}

TEST_F(ContentSceneFileTest, AFieldThatIsNotOneOfTheComponentsIsRefusedWithItsPlace) {
    // The message has to be inspected, so the exception is caught by hand. FAIL covers a load that
    // wrongly succeeds; it returns from the test and does not throw into the handler below.
    try {
        Load(R"({"objects": [{"name": "Coin Target", "components": [{"type": "WorldToUi", "speed": 3}]}]})");
        FAIL() << "the scene loaded";
    } catch (const platform::SceneFileError& e) {
        EXPECT_THAT(e.what(), HasSubstr("level.json"));
        // For an unknown field the path stops at the component, and the field's name appears
        // separately in the text.
        EXPECT_THAT(e.what(), HasSubstr("/objects/0/components/0"));
        EXPECT_THAT(e.what(), HasSubstr("speed"));
    }
}

TEST_F(ContentSceneFileTest, AnEaseThatDoesNotExistIsRefused) {
    try {
        Load(R"({"objects": [{"name": "Coin Target", "components": [{"type": "WorldToUi", "ease": "Wobbly"}]}]})");
        FAIL() << "the scene loaded";
    } catch (const platform::SceneFileError& e) {
        // Here the field itself is known and its value is wrong, so the path goes one level
        // deeper, down to the field.
        EXPECT_THAT(e.what(), HasSubstr("/objects/0/components/0/ease"));
        EXPECT_THAT(e.what(), HasSubstr("Wobbly"));
    }
}

TEST_F(ContentSceneFileTest, ACollectMethodThatDoesNotExistIsRefused) {
    try {
        Load(
            R"({"objects": [{"name": "Coin", "components": [{"type": "Collectible", "collectMethod": "Teleport"}]}]})");
        FAIL() << "the scene loaded";
    } catch (const platform::SceneFileError& e) {
        // Enum fields of other components report errors in the same form: the path to the field
        // plus the rejected word.
        EXPECT_THAT(e.what(), HasSubstr("/objects/0/components/0/collectMethod"));
        EXPECT_THAT(e.what(), HasSubstr("Teleport"));
    }
}

}  // namespace
}  // namespace content_test

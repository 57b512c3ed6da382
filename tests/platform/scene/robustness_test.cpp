// A component that throws must not stop the frame, and what a scene file says about
// a component (enabled or not, float values) must survive being written back.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/scene/scene_file.h"
#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

// Builds small scenes in a test world and checks that bad input or a failing component is
// contained. Most tests hand JSON to a loader, whose Prepare checks the document and throws
// SceneFileError, and whose Commit yields the scene. Tests that also cover saving pass that scene
// to SceneToJson and inspect the result or load it again. The throwing component defined here
// serves the one test that steps frames instead of loading a file.
class Thrower : public platform::Behaviour {
public:
    void Update() override { throw std::runtime_error("thrower broke"); }
};
TRIKE_COMPONENT(Thrower);

class Robustness : public SceneTest {};

// The thrower is added before the probe. Two frames give two log entries, so a component that has
// thrown is updated again in the next frame rather than switched off.
TEST_F(Robustness, AThrowingUpdateIsLoggedAndTheOthersStillRun) {
    TestWorld w;
    w.Add<Thrower>("Bad");
    Probe& after = w.Add<Probe>("After");
    w.Step(2);
    EXPECT_EQ(after.updates, 2);
    EXPECT_EQ(w.log.Messages(platform::LogLevel::Exception),
              (std::vector<std::string>{"thrower broke", "thrower broke"}));
}

TEST_F(Robustness, DisabledComponentsAndFloatsRoundTripThroughAFile) {
    TestWorld w;
    platform::SceneFileLoader loader(w.world);
    platform::Scene& scene = loader.Commit(loader.Prepare(platform::Json::parse(R"({"objects": [
        {"name": "P", "position": [0.1, 0.001, 1e-7],
         "components": [{"type": "Probe", "enabled": false, "value": 3}]}]})"),
                                                          "inline.json"));
    Probe* probe = w.world.FindObjectOfType<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->Enabled());

    const platform::Json written = platform::SceneToJson(scene);
    const platform::Json& object = written["objects"][0];
    EXPECT_EQ(object["components"][0]["enabled"], false);
    // Floats are written as the shortest text of the float, not of its double widening.
    EXPECT_EQ(object["position"].dump(), "[0.1,0.001,1e-07]");
}

TEST_F(Robustness, ANonBooleanEnabledFlagIsRefusedWithItsPath) {
    TestWorld w;
    platform::SceneFileLoader loader(w.world);
    try {
        loader.Prepare(
            platform::Json::parse(R"({"objects": [{"name": "P", "components": [{"type": "Probe", "enabled": 1}]}]})"),
            "flag.json");
        // FAIL returns from the test without throwing, so the handler below sees only what the
        // loader threw.
        FAIL() << "the file was accepted";
    } catch (const platform::SceneFileError& e) {
        EXPECT_STREQ(e.what(), "flag.json: /objects/0/components/0/enabled: expected true or false, got an integer");
    }
    EXPECT_EQ(Probe::alive, 0);
}

// Object entries nested `levels` deep, each the only child of the one above.
std::string NestedObjects(size_t levels) {
    // Built with loops, so the helper itself does not recurse at 100000 levels. One level gives an
    // outer L whose children array holds the Leaf, so the tree is levels + 1 objects deep.
    std::string text = R"({"objects": [)";
    for (size_t i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
    text += R"({"name": "Leaf"})";
    for (size_t i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

struct DepthCase {
    size_t levels;  // objects above the leaf
    bool loads;
};

class NestingDepth : public Robustness, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(NestingDepth, DeepTreesAreRefusedWithTheirPlaceInsteadOfExhaustingTheStack) {
    TestWorld w;
    platform::SceneFileLoader loader(w.world);
    const platform::Json doc = platform::Json::parse(NestedObjects(GetParam().levels));
    // The accepted case also commits, which shows that building the tree copes with the full
    // depth. Only the outermost object is a root, hence the count of 1.
    if (GetParam().loads) {
        platform::Scene& scene = loader.Commit(loader.Prepare(doc, "deep.json"));
        EXPECT_EQ(scene.RootObjects().size(), 1u);
        return;
    }
    try {
        loader.Prepare(doc, "deep.json");
        FAIL() << "the file was accepted";
    } catch (const platform::SceneFileError& e) {
        std::string where = "deep.json: /objects/0";
        // The limit is 128, so the first object too many is at level 129: the root plus 128 child
        // steps. The 100000-level document must report this same place, not its own deepest
        // object.
        for (size_t i = 0; i < platform::kMaxSceneDepth; ++i) where += "/children/0";
        EXPECT_EQ(std::string(e.what()), where + ": objects nest more than 128 levels deep");
    }
    EXPECT_TRUE(w.world.FindObjectsOfType<platform::Transform>().empty()) << "nothing of the file stays";
}

// Levels 127 and 128 sit on either side of the limit, because the leaf adds one: 128 objects deep
// loads, 129 does not. The generator yields names such as 127Levels, which gtest needs to be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(Robustness, NestingDepth,
                         ::testing::Values(DepthCase{platform::kMaxSceneDepth - 1, true},
                                           DepthCase{platform::kMaxSceneDepth, false}, DepthCase{100000, false}),
                         [](const auto& info) { return std::to_string(info.param.levels) + "Levels"; });

TEST_F(Robustness, ATemplateInstanceMayNotCarryATreePastTheDepthLimit) {
    TestWorld w;
    w.world.SetAssetDirectory(::testing::TempDir());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Prepare reads it through the asset directory set above.
    std::ofstream(::testing::TempDir() + "trike_deep_template.json", std::ios::binary | std::ios::trunc)
        << NestedObjects(9);  // ten levels
    platform::SceneFileLoader loader(w.world);
    std::string inner = R"({"template": "trike_deep_template.json"})";
    std::string text = R"({"objects": [)";
    // 128 - 9 = 119 objects stand above the instance, which puts it at level 120. With the
    // template's first level counted as the instance's own, its ten levels reach 129, one too
    // many, although neither file is too deep by itself.
    const size_t above = platform::kMaxSceneDepth - 9;  // the instance at level kMaxSceneDepth - 8
    for (size_t i = 0; i < above; ++i) text += R"({"name": "L", "children": [)";
    text += inner;
    for (size_t i = 0; i < above; ++i) text += "]}";
    text += "]}";
    try {
        loader.Prepare(platform::Json::parse(text), "instance.json");
        FAIL() << "the file was accepted";
    } catch (const platform::SceneFileError& e) {
        EXPECT_NE(std::string(e.what()).find("/template: with the template's own levels, objects nest more than 128"),
                  std::string::npos)
            << e.what();
    }
}

// The square of 3e38 overflows a float, and even the length, about 4.24e38, is above the float
// maximum of about 3.4e38. Normalising in plain float arithmetic would lose the rotation; the
// right result is 1/sqrt(2) for y and w.
TEST_F(Robustness, AQuaternionNearTheFloatLimitKeepsItsRotationAndWritesBackALoadableOne) {
    TestWorld w;
    platform::SceneFileLoader loader(w.world);
    platform::Scene& scene = loader.Commit(loader.Prepare(
        platform::Json::parse(R"({"objects": [{"name": "P", "rotation": [0, 3e38, 0, 3e38]}]})"), "big.json"));
    const platform::Quaternion q = scene.RootObjects()[0]->GetTransform().LocalRotation();
    EXPECT_NEAR(q.y, 0.70710678f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-6f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.z, 0.0f);

    platform::SceneFileLoader again(w.world);
    const platform::Json written = platform::SceneToJson(scene);
    EXPECT_NO_THROW(again.Commit(again.Prepare(platform::Json::parse(written.dump()), "written.json")));
}

class NameUnfitForAPath : public Robustness, public ::testing::WithParamInterface<const char*> {};

TEST_P(NameUnfitForAPath, AReferenceToItIsWrittenWithAnIdAndReadsBackAsTheSameObject) {
    TestWorld w;
    const std::string name = GetParam();
    // Built from initializer lists instead of text, so the name under test needs no JSON escaping.
    // The Slot object gives names such as Slot/1 a real object that a path could start from.
    const platform::Json doc = {
        {"objects",
         {{{"name", "Slot"}},
          {{"name", name}, {"id", "target"}},
          {{"name", "Referrer"}, {"components", {{{"type", "Probe"}, {"target", "#target"}}}}}}}};
    platform::SceneFileLoader loader(w.world);
    platform::Scene& scene = loader.Commit(loader.Prepare(doc, "names.json"));

    const platform::Json written = platform::SceneToJson(scene);
    // The writer makes up its own id; the "target" id of the source document is not kept.
    EXPECT_EQ(written["objects"][1]["id"], "ref-1");
    EXPECT_EQ(written["objects"][2]["components"][0]["target"], "#ref-1");
    platform::SceneFileLoader again(w.world);
    platform::Scene& reloaded = again.Commit(again.Prepare(platform::Json::parse(written.dump()), "written.json"));
    const Probe* referrer = reloaded.RootObjects()[2]->GetComponent<Probe>();
    ASSERT_NE(referrer->target.Get(), nullptr);
    // Both scenes live in the same world and hold an object of this name, so the comparison is
    // with the reloaded scene's own object.
    EXPECT_EQ(referrer->target.Get(), reloaded.RootObjects()[1]);
}

INSTANTIATE_TEST_SUITE_P(Robustness, NameUnfitForAPath,
                         ::testing::Values("Slot/1", "Slot[0]", "#target", "@templates/coin.json", ""));

TEST_F(Robustness, AReferenceOutOfTheSceneIsWrittenAsNoneWithAWarning) {
    TestWorld w;
    platform::SceneFileLoader loader(w.world);
    platform::Scene& scene = loader.Commit(loader.Prepare(platform::Json::parse(R"({"objects": [{"name": "Keeper"},
                                              {"name": "Referrer", "components": [{"type": "Probe", "target": "Keeper"}]}]})"),
                                                          "keeper.json"));
    // This takes Keeper out of the scene while Referrer still points at it. Referrer is then the
    // only object written, which is why it is found at index 0 below.
    w.world.DontDestroyOnLoad(*scene.RootObjects()[0]);

    const platform::Json written = platform::SceneToJson(scene);
    EXPECT_TRUE(written["objects"][0]["components"][0]["target"].is_null()) << written.dump();
    EXPECT_TRUE(w.log.Contains(platform::LogLevel::Warning, "references to 'Keeper', which is not in the scene"));
}

}  // namespace
}  // namespace trike_test

// A component that throws must not stop the frame, and what a scene file says about
// a component (enabled or not, float values) must survive being written back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/scene_file.h"
#include "tests/support/test_world.h"
#include "tests/platform/scene/scene_probe.h"

namespace trike_test {
namespace {

class Thrower : public platform::Behaviour {
public:
    void Update() override { throw std::runtime_error("thrower broke"); }
};
TRIKE_COMPONENT(Thrower);

class Robustness : public SceneTest {};

TEST_F(Robustness, AThrowingUpdateIsLoggedAndTheOthersStillRun) {
    TestWorld w;
    w.Add<Thrower>("Bad");
    Probe& after = w.Add<Probe>("After");
    w.Step(2);
    EXPECT_EQ(after.updates, 2);
    EXPECT_EQ(w.log.Messages(platform::LogLevel::Exception), (std::vector<std::string>{"thrower broke", "thrower broke"}));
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
        loader.Prepare(platform::Json::parse(R"({"objects": [{"name": "P", "components": [{"type": "Probe", "enabled": 1}]}]})"),
                       "flag.json");
        FAIL() << "the file was accepted";
    } catch (const platform::SceneFileError& e) {
        EXPECT_STREQ(e.what(), "flag.json: /objects/0/components/0/enabled: expected true or false, got an integer");
    }
    EXPECT_EQ(Probe::alive, 0);
}

}  // namespace
}  // namespace trike_test

#include "game/core_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/services/services.h"
#include "tests/game/game_test_env.h"

namespace game_test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kDebugWarning =
    "<color=#62316e><b>WARNING: Core running in debug mode! Please disable before deploy.</b></color>";

using CoreControllerTest = GameTest;

TEST_F(CoreControllerTest, TheFirstRegistersSurvivesLoadsAndStartsHaptics) {
    auto& core = world->Add<CoreController>("Core");
    EXPECT_EQ(CoreController::instance.Get(), &core);
    EXPECT_EQ(core.GetSceneObject().GetScene(), &world->world.PersistentScene());
    // The reference form of the cast throws if another haptics service is installed, so the test
    // cannot go on with the wrong one.
    auto& haptics = dynamic_cast<platform::HapticsStandIn&>(platform::Services::Haptics());
    EXPECT_TRUE(haptics.Initialized());
    EXPECT_THAT(world->log.Messages(platform::LogLevel::Warning), ElementsAre(kDebugWarning));
    EXPECT_EQ(world->Time().TargetFrameRate(), 60);
}

TEST_F(CoreControllerTest, ASecondOneDestroysItsOwnObject) {
    auto& first = world->Add<CoreController>("Core");
    platform::SceneObject& secondObject = InactiveObject(*world, "Core again");
    secondObject.AddComponent<CoreController>().DebugBuild = false;
    secondObject.SetActive(true);
    world->Step();
    EXPECT_EQ(CoreController::instance.Get(), &first);
    EXPECT_EQ(world->world.FindObjectsOfType<CoreController>().size(), 1u);
}

TEST_F(CoreControllerTest, WithoutDebugBuildNothingIsLogged) {
    // The object is inactive until DebugBuild is cleared. Added to an active object, the
    // controller would start with the flag at its default, which logs the warning seen in the
    // first test.
    platform::SceneObject& object = InactiveObject(*world, "Core");
    object.AddComponent<CoreController>().DebugBuild = false;
    object.SetActive(true);
    EXPECT_TRUE(world->log.Entries().empty());
}

TEST_F(CoreControllerTest, InitForgetsTheInstanceAndANewWorldStartsWithNone) {
    world->Add<CoreController>("Core");
    CoreController::Init();
    EXPECT_FALSE(CoreController::instance);
    world->Add<CoreController>("Core 2");
    EXPECT_TRUE(CoreController::instance);
    // Init is not called this time: the reference has to read as empty merely because the old
    // world took its controller with it.
    Restart();
    EXPECT_FALSE(CoreController::instance) << "the destroyed controller reads as none";
}

TEST_F(CoreControllerTest, VibratePlaysOnePulseOfTheKind) {
    // No controller exists in this test, so the calls have to work without a registered instance.
    CoreController::Vibrate(HapticKind::MediumImpact);
    CoreController::Vibrate(HapticKind::Selection);
    CoreController::Vibrate(HapticKind::HeavyImpact);
    auto& haptics = dynamic_cast<platform::HapticsStandIn&>(platform::Services::Haptics());
    EXPECT_THAT(haptics.Pulses(), ElementsAre(platform::HapticPulse::MediumImpact, platform::HapticPulse::Selection,
                                              platform::HapticPulse::HeavyImpact));
}

TEST_F(CoreControllerTest, TrackingAndConfigurationHooksAreInert) {
    CoreController::TrackEvent("x", 1);
    CoreController::TrackGameStarted(3);
    CoreController::TrackGameFinished(3, true, 10);
    EXPECT_EQ(CoreController::GetConfig("speed", 2.5f), 2.5f);
    EXPECT_EQ(CoreController::GetConfig("name", std::string("default")), "default");
    EXPECT_TRUE(world->log.Entries().empty());
}

}  // namespace
}  // namespace game_test

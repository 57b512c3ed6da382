// A run of the game from the boot scene, headless: the level chosen from the save, the
// loading screen, the level and game scenes next to the boot scene, a race that finishes,
// the result, the unlock popup or the next button tapped, and the next level; the save
// file and the analytics events written on the way. The scenes are small ones under
// tests/data/scenes/: a race controller with the screens' stand-ins, and levels whose
// race is a script that collects coins and crosses the finish.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/globals.h"
#include "game/inventory.h"
#include "game/level_loader.h"
#include "game/main_controller.h"
#include "game/save_data.h"
#include "game/unlock_popup.h"
#include "platform/scene/registry.h"
#include "platform/storage/file_io.h"
#include "platform/storage/nrbf.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_text.h"
#include "tests/game/game_test_env.h"

namespace game_test {

/// A level's race as a script: once the race controller exists, 3 coins in the first
/// second, then the finish, and 0.5 s later the trike at rest in a zone of multiplier 2.
class ScriptedFinish : public platform::Behaviour {
public:
    void Update() override {
        MainController* race = MainController::Instance();
        if (!race) return;
        _seconds += GetWorld().GetTime().DeltaTime();
        if (_coins < 3 && _seconds >= 0.25f * static_cast<float>(_coins + 1)) {
            race->AddCurrency(1);
            race->UpdateCurrency();
            ++_coins;
        }
        if (!_finished && _seconds >= 1.0f) {
            race->CompleteLevel(true);
            _finished = true;
        }
        if (!_atRest && _seconds >= 1.5f) {
            race->FinalizeLevel(2);
            _atRest = true;
        }
    }

private:
    float _seconds = 0;
    int _coins = 0;
    bool _finished = false;
    bool _atRest = false;
};

}  // namespace game_test

TRIKE_COMPONENT(game_test::ScriptedFinish);

namespace game_test {
namespace {

using Names = std::vector<std::string>;

class BootRunTest : public GameTest {
protected:
    BootRunTest() {
        world->world.SetAssetDirectory(TRIKE_TEST_DATA_DIR);
        world->input.SetScreenSize(540, 960);
    }

    Names LoadedScenes() const {
        Names names;
        for (const platform::Scene* s : world->world.LoadedScenes()) names.push_back(s->Name());
        return names;
    }
    /// Steps until the loader has let the race go (at most `frames` frames).
    bool StepUntilRacing(int frames = 60) {
        for (int i = 0; i < frames; ++i) {
            const LevelLoader* loader = world->world.FindObjectOfType<LevelLoader>();
            if (loader && loader->Done()) return true;
            world->Step();
        }
        return false;
    }
    void StepSeconds(float seconds) { world->Step(static_cast<int>(std::lround(seconds * 60.0f))); }
    /// A tap at the point where the popup's close button and the next button sit.
    void Tap() {
        world->input.SetPointerPosition({270, 200});
        world->input.Press();
        world->Step();
        world->input.Release();
        world->Step();
    }
    /// The save file's record as it is on disk.
    platform::NrbfClassRecord SavedRecord() const {
        const platform::ReadResult read = platform::ReadFile(DataFile("game.save"), platform::kNrbfMaxStreamBytes);
        EXPECT_TRUE(read.Ok()) << read.error;
        const platform::NrbfReadResult decoded =
            platform::ReadNrbfRecord(read.bytes.value_or(std::vector<std::uint8_t>{}), SaveData::RecordShape());
        EXPECT_TRUE(decoded.Ok()) << decoded.error;
        return decoded.record.value_or(platform::NrbfClassRecord{});
    }
    bool HasEvent(const std::string& line) const {
        return std::find(events.begin(), events.end(), line) != events.end();
    }
    std::vector<std::string> Errors() const { return world->log.Messages(platform::LogLevel::Error); }
};

TEST_F(BootRunTest, FromTheBootSceneThroughTwoRacesToTheThirdLevel) {
    platform::World& w = world->world;
    w.LoadSceneFile(w.ScenePath("Boot"), platform::LoadSceneMode::Single);
    world->Step();
    platform::SceneObject* loading = w.FindByPath(*w.GetSceneByName("Boot"), "Loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->ActiveSelf()) << "the loading screen shows while the scenes load";

    // First run: no save file, the tutorial level.
    ASSERT_TRUE(StepUntilRacing()) << ::testing::PrintToString(Errors()) << ::testing::PrintToString(LoadedScenes());
    EXPECT_EQ(LoadedScenes(), (Names{"Boot", "boot_run_tutorial", "Game"}));
    EXPECT_EQ(w.ActiveScene()->Name(), "Boot");
    EXPECT_TRUE(Globals::Instance().isTutorialLevel);
    EXPECT_EQ(w.FindByPath(*w.GetSceneByName("Boot"), "Loading"), nullptr) << "destroyed once loading is done";
    EXPECT_FALSE(std::filesystem::exists(DataFile("game.save")));
    EXPECT_TRUE(HasEvent("progression start Level 1"));

    // The race finishes: 3 coins, multiplier 2, saved; 2 s later the popup of the item
    // unlocked at one level passed.
    StepSeconds(1.6f);
    EXPECT_EQ(Globals::Instance().levelsPassed, 1);
    const platform::NrbfClassRecord first = SavedRecord();
    EXPECT_EQ(first.Find("level")->int32Value, 1);
    EXPECT_EQ(first.Find("coins")->int32Value, 6);
    EXPECT_TRUE(HasEvent("progression complete Level 1"));
    StepSeconds(2.2f);
    const UnlockPopup* popup = w.FindObjectOfType<UnlockPopup>();
    ASSERT_NE(popup, nullptr) << "the popup is shown";
    EXPECT_EQ(popup->nameTextfield->text, "Star Antenna");

    // Closing the last popup reloads the boot scene: the first regular level, wearing the item.
    Tap();
    ASSERT_TRUE(StepUntilRacing());
    EXPECT_EQ(LoadedScenes(), (Names{"Boot", "boot_run_a", "Game"}));
    EXPECT_FALSE(Globals::Instance().isTutorialLevel);
    EXPECT_EQ(Globals::Instance().coins, 6) << "copied from the save at the boot";
    const Inventory* inventory = w.FindObjectOfType<Inventory>();
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->antennaSlot->ChildCount(), 1);
    EXPECT_EQ(inventory->antennaSlot->GetChild(0)->GetSceneObject().Name(), "Star");
    EXPECT_TRUE(HasEvent("progression start Level 2"));

    // The second race unlocks nothing: the next button comes 2 s after the result; a tap on it
    // goes on to the next regular level.
    StepSeconds(1.6f);
    EXPECT_EQ(SavedRecord().Find("level")->int32Value, 2);
    EXPECT_EQ(SavedRecord().Find("coins")->int32Value, 12);
    StepSeconds(2.2f);
    platform::SceneObject* next = w.FindByPath(*w.GetSceneByName("Game"), "Canvas/Next");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->ActiveSelf());
    Tap();
    ASSERT_TRUE(StepUntilRacing());
    EXPECT_EQ(LoadedScenes(), (Names{"Boot", "boot_run_b", "Game"}));
    EXPECT_TRUE(HasEvent("progression complete Level 2"));
    EXPECT_TRUE(HasEvent("progression start Level 3"));
    EXPECT_TRUE(std::filesystem::exists(DataFile("AnalyticsModel.save"))) << "the analytics counters are kept";
    EXPECT_EQ(Errors(), Names{});
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

TEST_F(GameTest, TheShippedBootSceneLoadsTheFirstLevelAndTheGameSceneWithoutAnError) {
    platform::World& w = world->world;
    w.LoadSceneFile(w.ScenePath("Boot"), platform::LoadSceneMode::Single);
    const LevelLoader* loader = w.FindObjectOfType<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->loadingScreen);
    const int loadingOrder = loader->loadingScreen->GetComponent<platform::Canvas>()->sortOrder;
    for (int i = 0; i < 60 && !loader->Done(); ++i) world->Step();
    ASSERT_TRUE(loader->Done()) << ::testing::PrintToString(world->log.Messages(platform::LogLevel::Error));
    std::vector<std::string> scenes;
    for (const platform::Scene* s : w.LoadedScenes()) scenes.push_back(s->Name());
    EXPECT_EQ(scenes, (std::vector<std::string>{"Boot", "Level_01", "Game"}));
    for (const platform::Canvas* canvas : w.FindObjectsOfType<platform::Canvas>())
        EXPECT_LT(canvas->sortOrder, loadingOrder) << canvas->Name() << ": the loading screen is drawn above the race";
    world->Step(60);
    EXPECT_NE(MainController::Instance(), nullptr);
    const Inventory* inventory = w.FindObjectOfType<Inventory>();
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->helmetSlot->ChildCount(), 1) << "the helmet of level 0 is worn from the first race";
    EXPECT_EQ(inventory->helmetSlot->GetChild(0)->GetSceneObject().Name(), "Helmet Basic");
    EXPECT_EQ(inventory->antennaSlot->ChildCount(), 0);
    EXPECT_EQ(world->log.Messages(platform::LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
}  // namespace game_test

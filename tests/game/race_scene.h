// A race as the game scene holds it, for the race controller's tests: the boot scene
// (from a file, so it can be reloaded) with the analytics facade, and a "Game" scene with
// the controller, the kit's manager with its coin counter and level progress, the in-race
// display, the player control and the tutorial overlay. The collaborators are recording
// doubles that write every call to one journal, in order.
#pragma once

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "analytics/analytics.h"
#include "analytics/service_analytics_provider.h"
#include "game/globals.h"
#include "game/main_controller.h"
#include "platform/input/scripted_input.h"
#include "tests/game/game_test_env.h"
#include "ui/in_game_ui.h"
#include "ui/movement_tutorial_screen.h"
#include "ui/protoui/proto_ui_manager.h"
#include "vehicles/player_controller.h"

namespace game_test {

inline std::vector<std::string> g_journal;

class RecordingInGameUI : public InGameUI {
public:
    void StartLevel() override { g_journal.push_back("ui.StartLevel"); }
    void SetTime(float seconds) override { lastTime = seconds; }
    void SetScore(float score) override { g_journal.push_back(fmt::format("ui.SetScore({})", score)); }
    void SetCoinMultiplier(int m) override { g_journal.push_back(fmt::format("ui.SetCoinMultiplier({})", m)); }
    void FinishLevel() override { g_journal.push_back("ui.FinishLevel"); }
    float lastTime = -1;
};

class RecordingPlayer : public PlayerController {
public:
    void Stop() override { g_journal.push_back("player.Stop"); }
    void WreckBody() override { g_journal.push_back("player.WreckBody"); }
    float GetRaceProgress() const override { return progress; }
    float progress = 0;
};

class RecordingOverlay : public MovementTutorialScreen {
public:
    void ShowLeftTurn() override { g_journal.push_back("overlay.ShowLeftTurn"); }
    void ShowRightTurn() override { g_journal.push_back("overlay.ShowRightTurn"); }
    void HideTurns() override { g_journal.push_back("overlay.HideTurns"); }
};

class RecordingScreens : public QuorvikProtoUI::Core::ProtoUIManager {
public:
    void ShowLevelCompletedScreen(int level) override {
        g_journal.push_back(fmt::format("screens.ShowLevelCompletedScreen({})", level));
    }
    void ShowLevelFailedScreen(const std::string& reason) override {
        g_journal.push_back("screens.ShowLevelFailedScreen(" + reason + ")");
    }
    void HideLevelResultScreen() override { g_journal.push_back("screens.HideLevelResultScreen"); }
};

class RecordingCoins : public QuorvikProtoUI::Core::CoinCounter {
public:
    void SetValue(float v) override { g_journal.push_back(fmt::format("coins.SetValue({})", v)); }
};

class RecordingProgress : public QuorvikProtoUI::Core::LevelProgress {
public:
    void SetLevel(int value) override { g_journal.push_back(fmt::format("progress.SetLevel({})", value)); }
    void SetProgress01(float value) override { lastProgress = value; }
    float lastProgress = -1;
};

/// The player's saved progress a race starts from.
inline void SetSavedProgress(int levelsPassed, int coins) {
    Globals& globals = Globals::Instance();
    globals.levelsPassed = levelsPassed;
    globals.coins = coins;
}

/// The screens kit's parts a race reads.
template <class Screens, class Coins, class Progress> struct UiKit {
    Screens* screens = nullptr;
    Coins* coins = nullptr;
    Progress* progress = nullptr;
};

/// The screens kit in the active scene: its manager of type Screens on an object "ProtoUI",
/// with a coin counter and a level progress as children, all woken together once in place.
template <class Screens, class Coins = QuorvikProtoUI::Core::CoinCounter,
          class Progress = QuorvikProtoUI::Core::LevelProgress>
UiKit<Screens, Coins, Progress> AddUiKit(trike_test::TestWorld& world) {
    UiKit<Screens, Coins, Progress> kit;
    platform::SceneObject& object = InactiveObject(world, "ProtoUI");
    kit.screens = &object.AddComponent<Screens>();
    kit.coins = &world.Add<Coins>("Coins", &object.GetTransform());
    kit.progress = &world.Add<Progress>("LevelProgress", &object.GetTransform());
    object.SetActive(true);
    return kit;
}

/// Receives the controller's messages on its object.
class MessageProbe : public platform::Behaviour {
public:
    void LevelStarted() { g_journal.push_back("message LevelStarted"); }
    void LevelCompleted() { g_journal.push_back("message LevelCompleted"); }
};

class RaceTest : public GameTest {
protected:
    RaceTest() {
        g_journal.clear();
        world->Input().SetSource(&input);
    }

    /// Loads the boot scene, then builds the game scene for a player with that progress,
    /// and runs the first frame (the controller's Start), keeping what it did in
    /// startCalls and startEvents.
    void BuildRace(int levelsPassed, int coins) {
        platform::World& w = world->world;
        const auto scenes = dataDir / "assets" / "scenes";
        std::filesystem::create_directories(scenes);
        std::ofstream(scenes / "Boot.json") << R"({"objects": [{"name": "Loader"}]})";
        w.SetAssetDirectory((dataDir / "assets").string());
        platform::Scene& boot = w.LoadSceneFile(w.ScenePath("Boot"), platform::LoadSceneMode::Single);

        SetSavedProgress(levelsPassed, coins);

        auto& model = world->Add<Kernel::Analysis::AnalyticsModel>("AnalyticsModel");
        auto& provider = world->Add<Kernel::Analysis::ServiceAnalyticsProvider>("Provider");
        platform::SceneObject& analyticsObject = InactiveObject(*world, "Analytics");
        analytics = &analyticsObject.AddComponent<Kernel::Analysis::Analytics>();
        analytics->Model = &model;
        analytics->ProviderBase = &provider;
        analyticsObject.SetActive(true);

        platform::Scene& game = w.CreateScene("Game");
        w.SetActiveScene(game);
        const auto kit = AddUiKit<RecordingScreens, RecordingCoins, RecordingProgress>(*world);
        screens = kit.screens;
        coinCounter = kit.coins;
        levelProgress = kit.progress;
        gameUi = &world->Add<RecordingInGameUI>("InGameUI");
        player = &world->Add<RecordingPlayer>("Player");
        overlay = &world->Add<RecordingOverlay>("Overlay");
        overlay->GetTransform().SetPosition({0, 100, 0});

        platform::SceneObject& main = InactiveObject(*world, "Main");
        controller = &main.AddComponent<MainController>();
        main.AddComponent<MessageProbe>();
        controller->gameUi = gameUi;
        controller->player = player;
        controller->tutorialScreen = overlay;
        AddToGameScene(main);
        main.SetActive(true);
        w.SetActiveScene(boot);

        events.clear();
        g_journal.clear();
        world->Step();
        startCalls = std::move(g_journal);
        startEvents = std::move(events);
        g_journal.clear();
        events.clear();
    }

    /// Adds what a test needs to the game scene (the active scene during the call); `main`
    /// is the controller's object, still inactive.
    virtual void AddToGameScene(platform::SceneObject& /*main*/) {}

    /// Steps frames until `seconds` of real time have passed.
    void StepSeconds(float seconds) { world->Step(static_cast<int>(std::lround(seconds * 60.0f))); }

    platform::ScriptedInput input;
    /// The calls and analytics events of the first frame; the journal and events then start empty.
    std::vector<std::string> startCalls;
    std::vector<std::string> startEvents;
    Kernel::Analysis::Analytics* analytics = nullptr;
    RecordingScreens* screens = nullptr;
    RecordingCoins* coinCounter = nullptr;
    RecordingProgress* levelProgress = nullptr;
    RecordingInGameUI* gameUi = nullptr;
    RecordingPlayer* player = nullptr;
    RecordingOverlay* overlay = nullptr;
    MainController* controller = nullptr;
};

}  // namespace game_test

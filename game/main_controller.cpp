/*
 * Drives one race from its start to its result, around the flag _raceIsActive. NextLevel sets it,
 * Update works only while it is set, and CompleteLevel or GameOver clears it, whichever comes
 * first. A win takes two steps: CompleteLevel counts the level and stops the trike, then
 * FinalizeLevel pays the multiplier, saves and shows the result. Coins and levels passed are
 * counted in Globals, and SaveGame copies them into the save record. The tutorials run as routines
 * beside the race, and the turn tutorials stop game time while they wait.
 */
#include "game/main_controller.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

#include "game/globals.h"
#include "game/level_analytics.h"
#include "game/save_data.h"
#include "game/save_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tweens.h"
#include "ui/in_game_ui.h"
#include "ui/movement_tutorial_screen.h"
#include "ui/protoui/proto_ui_manager.h"
#include "vehicles/player_controller.h"

TRIKE_COMPONENT(MainController);
// The result screens' buttons name these in the scene.
TRIKE_MESSAGE(MainController, NextLevelReload);
TRIKE_MESSAGE(MainController, RestartLevel);

namespace {

using QuorvikProtoUI::Core::ProtoUIManager;

// Holds the time scale of a world at 0 while at least one turn tutorial runs there, and
// gives back the scale from before the first one when the last one ends. Two tutorial
// zones hit in one step start two tutorials: the second must not remember the 0 of the
// first. Lives in the tutorial routine's frame, so a routine ended early (its object
// destroyed by a reload) also gives the time scale back; the clock belongs to the world,
// which outlives every routine in it.
class TurnTutorialTimeFreeze {
public:
    explicit TurnTutorialTimeFreeze(platform::Time& time) : _time(time) {
        Hold& hold = Holds()[&_time];
        if (hold.running++ == 0) hold.scaleBefore = _time.TimeScale();
        _time.SetTimeScale(0);
    }
    // With two tutorials running, the first to end takes the count from 2 to 1 and leaves time
    // stopped. The second takes it to 0, gives the scale back and erases the entry, so no key
    // stays behind for this clock.
    ~TurnTutorialTimeFreeze() {
        auto it = Holds().find(&_time);
        if (--it->second.running > 0) return;
        _time.SetTimeScale(it->second.scaleBefore);
        Holds().erase(it);
    }
    // A copy would be destroyed without having been counted, and the count would reach 0 too
    // early.
    TurnTutorialTimeFreeze(const TurnTutorialTimeFreeze&) = delete;
    TurnTutorialTimeFreeze& operator=(const TurnTutorialTimeFreeze&) = delete;

private:
    struct Hold {
        int running = 0;
        float scaleBefore = 1.0f;
    };
    // Per clock: the tutorials holding it and the scale to give back.
    static std::unordered_map<const platform::Time*, Hold>& Holds() {
        static std::unordered_map<const platform::Time*, Hold> holds;
        return holds;
    }

    platform::Time& _time;
};

}  // namespace

bool MainController::PointerHeld() const { return GetWorld().GetSystem<platform::Input>().PointerHeld(); }

// A missing reference is only logged. The methods below test each one before use, so the race
// still runs without it.
void MainController::Awake() {
    s_instance = this;
    _analytics = dynamic_cast<platform::Component*>(GetWorld().FindObjectOfType<LevelAnalytics>());
    if (!gameUi) platform::Log::Error("MainController on '" + Name() + "' has no gameUi");
    if (!player) platform::Log::Error("MainController on '" + Name() + "' has no player");
    if (!tutorialScreen) platform::Log::Error("MainController on '" + Name() + "' has no tutorialScreen");
}

LevelAnalytics* MainController::Analytics() const { return dynamic_cast<LevelAnalytics*>(_analytics.Get()); }

void MainController::Start() {
    ProtoUIManager& ui = ProtoUIManager::Instance();
    ui.HideLevelResultScreen();
    const Globals& globals = Globals::Instance();
    if (auto* coins = ui.Coins()) coins->SetValue(static_cast<float>(globals.coins));
    // With 3 levels passed, the player is on level 4.
    if (auto* progress = ui.Progress()) progress->SetLevel(globals.levelsPassed + 1);
    // Must come before NextLevel, which may switch the overlay on again for the movement tutorial.
    if (tutorialScreen) tutorialScreen->GetSceneObject().SetActive(false);
    NextLevel();
}

void MainController::Update() {
    if (!_raceIsActive) return;
    if (gameUi) gameUi->SetTime(GetWorld().GetTime().GameTime() - levelStartTime);
    if (auto* progress = ProtoUIManager::Instance().Progress(); progress && player)
        progress->SetProgress01(player->GetRaceProgress());
}

void MainController::AddCoins(std::int64_t amount) {
    Globals& globals = Globals::Instance();
    // The sum is taken in 64 bits so that it cannot overflow before the clamp: 2147483647 plus 1
    // gives 2147483648, which is then cut back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(globals.coins) + amount;
    globals.coins = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                       std::numeric_limits<std::int32_t>::max()));
}

// The balance rises at once, while _levelCoins keeps the race's own total as the base for the
// multiplier in FinalizeLevel. The counter on screen changes only with UpdateCurrency.
void MainController::AddCurrency(int value) {
    AddCoins(value);
    _levelCoins = static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(_levelCoins) + value,
                                                                     std::numeric_limits<std::int32_t>::min(),
                                                                     std::numeric_limits<std::int32_t>::max()));
}

void MainController::UpdateCurrency() {
    if (auto* coins = ProtoUIManager::Instance().Coins())
        coins->SetValue(static_cast<float>(Globals::Instance().coins));
}

void MainController::AddScore(int value) {
    score += value;
    if (gameUi) gameUi->SetScore(static_cast<float>(score));
}

void MainController::CompleteLevel(bool /*inPerfectZone*/) {
    // A second call in the same race would count the level twice.
    if (!_raceIsActive) return;
    Globals& globals = Globals::Instance();
    // Raised before the report, so that all reports of a race carry the same number: with 3 levels
    // passed, NextLevel reports 4, this reports 4 after the increase, and GameOver would report 3
    // + 1.
    globals.levelsPassed += 1;
    if (LevelAnalytics* analytics = Analytics()) analytics->LevelCompleted(globals.levelsPassed);
    if (player) {
        player->inputLocked = true;
        player->Stop();
    }
    _raceIsActive = false;
}

void MainController::FinalizeLevel(int multiplier) {
    if (_levelCoins > 0) {
        const int m = std::max(1, multiplier);
        // The coins went into the balance as they were collected, so only the extra share is
        // added: 10 coins at multiplier 3 add 20 here, 30 in all. A multiplier below 1 counts as 1
        // and adds nothing.
        AddCoins(static_cast<std::int64_t>(_levelCoins) * (m - 1));
        UpdateCurrency();
        if (gameUi) gameUi->SetCoinMultiplier(m);
    }
    // Follows the payout, so that the file holds the multiplied balance.
    SaveGame();
    if (gameUi) gameUi->FinishLevel();
    ProtoUIManager::Instance().ShowLevelCompletedScreen(Globals::Instance().levelsPassed);
    GetWorld().SendMessage(GetSceneObject(), "LevelCompleted");
}

void MainController::GameOver(const FailReason& reason) {
    // Also ignores a failure that comes after CompleteLevel, which has already cleared the flag.
    if (!_raceIsActive) return;
    if (LevelAnalytics* analytics = Analytics()) analytics->LevelFailed(Globals::Instance().levelsPassed + 1);
    if (reason.Value() == FailReason::Crash().Value() && player) player->WreckBody();
    _raceIsActive = false;
    ProtoUIManager::Instance().ShowLevelFailedScreen(reason.Value());
    if (gameUi) gameUi->FinishLevel();
    if (platform::VirtualCamera* camera = cam.Get()) {
        camera->follow = nullptr;
        camera->lookAt = nullptr;
    }
}

void MainController::SaveGame() {
    SaveManager& manager = SaveManager::Instance();
    // This is the manager's own record, changed in place, so its date stamps, which Globals is not
    // asked for, are written back unchanged.
    SaveData* record = manager.Get<SaveData>();
    if (!record) {
        platform::Log::Error("Cannot save the game: the record in memory is not a SaveData");
        return;
    }
    const Globals& globals = Globals::Instance();
    record->coins = globals.coins;
    record->level = globals.levelsPassed;
    record->rulesShown = globals.rulesShown;
    manager.SaveGame(*record);
}

void MainController::NextLevel() {
    Globals& globals = Globals::Instance();
    if (LevelAnalytics* analytics = Analytics()) analytics->LevelStarted(globals.levelsPassed + 1);
    // Set before "LevelStarted" goes out, so a receiver that asks RaceIsActive gets true.
    _raceIsActive = true;
    levelStartTime = GetWorld().GetTime().GameTime();
    if (gameUi) gameUi->StartLevel();
    GetWorld().SendMessage(GetSceneObject(), "LevelStarted");
    // With no level passed yet, the overlay stays hidden and isFirstAttempt is not cleared here.
    if (globals.levelsPassed >= 1) CheckMovementTutorial();
}

void MainController::NextLevelReload() { ReloadActiveScene(); }

void MainController::RestartLevel() { ReloadActiveScene(); }

void MainController::RestartLevelDelayed(float delay) { StartRoutine(ReloadAfter(delay)); }

// Both buttons end here. The next level still differs, because the boot scene picks it by
// levelsPassed, which CompleteLevel raises and GameOver leaves alone.
void MainController::ReloadActiveScene() {
    platform::World& world = GetWorld();
    world.LoadSceneAsync(world.ActiveScene()->Name(), platform::LoadSceneMode::Single);
}

platform::Routine MainController::ReloadAfter(float delay) {
    co_await platform::WaitSeconds(delay);
    ReloadActiveScene();
}

void MainController::CheckMovementTutorial() {
    Globals::Instance().isFirstAttempt = false;
    if (!tutorialScreen) return;
    tutorialScreen->GetSceneObject().SetActive(true);
    StartRoutine(MovementTutorial());
}

platform::Routine MainController::MovementTutorial() {
    co_await platform::WaitUntil([this] { return PointerHeld(); });
    co_await platform::WaitSeconds(kTutorialSlideDelay);
    // The screen may have been destroyed during the waits, so the reference is tested again.
    if (!tutorialScreen) co_return;
    GetWorld().GetSystem<platform::Tweens>().MoveY(tutorialScreen->GetTransform(), kTutorialHiddenY,
                                                   kTutorialSlideSeconds);
}

void MainController::HandleTutorialEvent(int num) {
    switch (num) {
        case 1: StartRoutine(TurnTutorial(true)); break;
        case 2: StartRoutine(TurnTutorial(false)); break;
        default: platform::Log::Warning("Unhandled tutorial event: " + std::to_string(num)); break;
    }
}

platform::Routine MainController::TurnTutorial(bool isLeft) {
    // Must stay a named local: it lives across the waits below, and time starts again when the
    // routine ends.
    const TurnTutorialTimeFreeze freeze(GetWorld().GetTime());
    if (tutorialScreen) {
        tutorialScreen->GetSceneObject().SetActive(true);
        if (isLeft) tutorialScreen->ShowLeftTurn();
        else tutorialScreen->ShowRightTurn();
    }
    // Counts real seconds because game time stands still here; a wait in game time would never
    // end.
    co_await platform::WaitRealSeconds(kTurnHintSeconds);
    // A pointer already held at this point ends the hint at once.
    co_await platform::WaitUntil([this] { return PointerHeld(); });
    if (tutorialScreen) tutorialScreen->HideTurns();
}

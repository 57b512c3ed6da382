// game: MainController, the spine of a race in the shared game scene: it starts the race
// at once, shows the elapsed time and the player's progress every frame, counts the coins
// of the race, ends it by completion or failure, pays out the coin multiplier, writes the
// save file, shows the result screen and reloads the boot scene for the next attempt. It
// also runs the two in-race tutorials. Other components reach it through Instance().
#pragma once

#include <cstdint>

#include "game/fail_reason.h"
#include "platform/camera/virtual_camera.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"

class InGameUI;
class PlayerController;
class MovementTutorialScreen;
class LevelAnalytics;

class MainController : public platform::Behaviour {
public:
    /// World y the movement tutorial overlay slides to, below the visible screen (pixels).
    static constexpr float kTutorialHiddenY = -500.0f;
    /// Seconds the overlay's slide lasts.
    static constexpr float kTutorialSlideSeconds = 0.5f;
    /// Seconds of game time between the first touch and the slide.
    static constexpr float kTutorialSlideDelay = 1.0f;
    /// Real seconds a turn hint shows before a touch can dismiss it.
    static constexpr float kTurnHintSeconds = 1.0f;

    /// The controller of the loaded game scene; none once its scene is unloaded, until
    /// the next controller is created.
    static MainController* Instance() { return s_instance.Get(); }

    // Configuration.
    platform::Ref<InGameUI> gameUi;
    platform::Ref<PlayerController> player;
    platform::Ref<MovementTutorialScreen> tutorialScreen;
    /// The virtual camera that follows the player's trike; a failure clears its targets.
    platform::Ref<platform::VirtualCamera> cam;

    // State.
    /// Game time (seconds) at the start of the race.
    float levelStartTime = 0;
    /// Running score; only AddScore changes it.
    std::int32_t score = 0;

    template <class V> void Fields(V& v) {
        v("gameUi", gameUi);
        v("player", player);
        v("tutorialScreen", tutorialScreen);
        v("cam", cam);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    /// A collected coin (value 1 each): the balance and the race's coins rise.
    void AddCurrency(int value);
    /// The coin counter shows the balance.
    void UpdateCurrency();
    void AddScore(int value);
    /// The player's racer entered the finish; accepted once, while the race is active.
    void CompleteLevel(bool inPerfectZone);
    /// The player's trike has come to rest after the finish, in a zone of that multiplier:
    /// pays out, saves, shows the success screen and sends "LevelCompleted".
    void FinalizeLevel(int multiplier);
    /// The race failed; accepted once, while the race is active. Nothing is saved. The
    /// camera stops following: it stays where it is while the trike goes on.
    void GameOver(const FailReason& reason);
    /// Writes levels passed, coins and the rules flag to the save file.
    void SaveGame();
    /// Starts the race and sends "LevelStarted".
    void NextLevel();
    /// Both reload the active (boot) scene in single mode, ending this race.
    void NextLevelReload();
    void RestartLevel();
    /// Reloads after `delay` seconds of game time.
    void RestartLevelDelayed(float delay);
    /// Shows the movement overlay until the first touch; it slides away a second later.
    void CheckMovementTutorial();
    /// From a tutorial trigger: 1 starts the left-turn tutorial, 2 the right-turn one.
    void HandleTutorialEvent(int num);

    /// The race is on: started, and neither completed nor failed yet.
    bool RaceIsActive() const { return _raceIsActive; }
    /// Coins collected in this race.
    std::int32_t LevelCoins() const { return _levelCoins; }

private:
    platform::Routine MovementTutorial();
    platform::Routine TurnTutorial(bool isLeft);
    platform::Routine ReloadAfter(float delay);
    void ReloadActiveScene();
    // The player holds the pointer down (tutorials wait for it).
    bool PointerHeld() const;
    // Adds to the coin balance, saturating instead of overflowing.
    static void AddCoins(std::int64_t amount);

    static inline platform::Ref<MainController> s_instance;

    bool _raceIsActive = false;
    std::int32_t _levelCoins = 0;
    // The level reports' receiver (the analytics facade), found at creation; held as the
    // component it is, so it reads as none once that component is destroyed.
    platform::Ref<platform::Component> _analytics;
    // The receiver, or nullptr when there is none or it is gone.
    LevelAnalytics* Analytics() const;
};

// game: Globals, the process-wide game state: progress copied from the save record at
// every boot, the coin balance during play, two markers of the attempt and three debug
// settings set on its object in the boot scene. Reached through Globals::Instance().
#pragma once

#include <cstdint>

#include "game/singleton.h"

class SaveData;

class Globals : public Singleton<Globals> {
public:
    /// Loaded from the save record at boot (cleared there when alwaysShowRules is set) and
    /// saved with every completed level; nothing in the game sets it to true.
    bool rulesShown = false;
    /// Levels completed; the level played is shown as levelsPassed + 1.
    std::int32_t levelsPassed = 0;
    /// Cleared when the movement tutorial shows; nothing reads it.
    bool isFirstAttempt = true;
    /// Coin balance: raised by each coin and by the multiplier payout.
    std::int32_t coins = 0;
    /// Whether the chosen level is a tutorial level (set at boot); nothing reads it.
    bool isTutorialLevel = false;

    // Debug settings (configuration).
    /// When set, levelsPassed takes overridenLevel at boot, whatever the save holds.
    bool overrideLevel = false;
    std::int32_t overridenLevel = 0;
    /// When set, rulesShown is cleared at boot.
    bool alwaysShowRules = false;

    template <class V> void Fields(V& v) {
        v("overrideLevel", overrideLevel);
        v("overridenLevel", overridenLevel);
        v("alwaysShowRules", alwaysShowRules);
    }

    /// Marks the instance to survive scene loads; announces the level override.
    void Start() override;

    /// The boot copy of the saved progress: levelsPassed, coins and rulesShown from the
    /// record (rulesShown cleared when alwaysShowRules is set), then the level override.
    void ApplySaveData(const SaveData& data);
};

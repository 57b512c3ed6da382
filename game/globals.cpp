/*
 * Copies saved progress into the shared game state and keeps its object across scenes.
 */
#include "game/globals.h"

#include "game/save_data.h"
#include "platform/core/log.h"

TRIKE_COMPONENT(Globals);

void Globals::Start() {
    platform::World& world = GetSceneObject().GetWorld();
    world.DontDestroyOnLoad(Instance().GetSceneObject());
    if (overrideLevel)
        platform::Log::Warning(
            "<color=#62316e><b>WARNING: Globals running in debug mode! Please disable before deploy.</b></color>");
}

void Globals::ApplySaveData(const SaveData& data) {
    levelsPassed = data.level;
    coins = data.coins;
    rulesShown = data.rulesShown && !alwaysShowRules;
    // Runs last so the override wins: saved level 9 with overridenLevel 4 gives 4.
    if (overrideLevel) levelsPassed = overridenLevel;
}

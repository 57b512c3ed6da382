/*
 * Follows saved progress from the save file into Globals at boot and back into the file when a
 * level is finalized. A test writes a save, calls Restart so that the new world has just the data
 * directory to go on, then calls Boot to copy the record into the singleton. The debug switches
 * are set between Restart and Boot, because they change what that copy yields.
 */
#include "game/globals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/save_data.h"
#include "game/save_manager.h"
#include "tests/game/race_scene.h"

namespace game_test {
namespace {

using ::testing::ElementsAre;

// The boot copy of the saved progress, as the level loader makes it at every boot.
void Boot() { Globals::Instance().ApplySaveData(*SaveManager::Instance().Get<SaveData>()); }

void WriteSave(int level, int coins, bool rulesShown) {
    SaveData data;
    data.level = level;
    data.coins = coins;
    data.rulesShown = rulesShown;
    ASSERT_TRUE(SaveManager::Instance().SaveGame(data));
}

using GlobalsTest = RaceTest;

TEST_F(GlobalsTest, BootCopiesTheSavedProgress) {
    WriteSave(6, 120, true);
    Restart();
    Boot();
    const Globals& globals = Globals::Instance();
    EXPECT_EQ(globals.levelsPassed, 6);
    EXPECT_EQ(globals.coins, 120);
    EXPECT_TRUE(globals.rulesShown);
}

TEST_F(GlobalsTest, AlwaysShowRulesClearsTheSavedFlagAndTheNextSaveKeepsItCleared) {
    WriteSave(2, 10, true);
    Restart();
    // The input source belongs to the world, so it is set on the one Restart has just made; set
    // earlier, it would have gone with the old world.
    world->Input().SetSource(&input);
    Globals::Instance().alwaysShowRules = true;
    Boot();
    EXPECT_FALSE(Globals::Instance().rulesShown);

    BuildRace(Globals::Instance().levelsPassed, Globals::Instance().coins);
    controller->CompleteLevel(true);
    controller->FinalizeLevel(1);
    EXPECT_FALSE(SaveManager::Instance().LoadGame<SaveData>()->rulesShown);
}

TEST_F(GlobalsTest, OverrideLevelReplacesTheSavedLevelAndTheNextSaveCountsFromIt) {
    WriteSave(2, 10, false);
    Restart();
    world->Input().SetSource(&input);
    // Placed before the first Globals::Instance() call in this world, so that call finds this
    // component instead of making one on demand as in the last test.
    auto& placed = world->Add<Globals>("Globals");
    placed.overrideLevel = true;
    placed.overridenLevel = 7;
    EXPECT_EQ(&Globals::Instance(), &placed) << "the one placed in the boot scene is found";
    Boot();
    EXPECT_EQ(Globals::Instance().levelsPassed, 7);
    world->Step();
    EXPECT_THAT(world->log.Messages(platform::LogLevel::Warning),
                ElementsAre("<color=#62316e><b>WARNING: Globals running in debug mode! Please disable before "
                            "deploy.</b></color>"));
    EXPECT_EQ(placed.GetSceneObject().GetScene(), &world->world.PersistentScene()) << "survives scene loads";

    BuildRace(Globals::Instance().levelsPassed, Globals::Instance().coins);
    controller->CompleteLevel(true);
    controller->FinalizeLevel(1);
    // The count goes on from the override: 7 + 1 = 8, where the saved level 2 would have given 3.
    EXPECT_EQ(SaveManager::Instance().LoadGame<SaveData>()->level, 8);
}

TEST_F(GlobalsTest, ASingletonMadeOnDemandIsNamedAfterItsType) {
    Globals& made = Globals::Instance();
    EXPECT_EQ(made.GetSceneObject().Name(), "Globals (Singleton)");
    EXPECT_EQ(&Globals::Instance(), &made);
    EXPECT_EQ(made.levelsPassed, 0);
    EXPECT_TRUE(made.isFirstAttempt);
}

}  // namespace
}  // namespace game_test

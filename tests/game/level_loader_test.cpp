/*
 * Boots the game from small scene files written to a temporary directory and checks which level
 * LevelLoader picks, which scenes end up loaded and when the trikes may run. A boot applies the
 * save to Globals, chooses a level from the tutorial and regular lists, loads it with its trikes
 * disabled, loads the game scene and then lets the trikes go. The failure tests stop this chain at
 * different points and expect a fixed number of errors. GameSceneProbe and HeldTrike record what
 * they saw in static members, which outlive a world.
 */
#include "game/level_loader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/globals.h"
#include "tests/game/boot_scene.h"

// The scene files name components by type, namespace included, as in "game_test::GameSceneProbe",
// so the probes have to be registered under their qualified names before a scene can create them.
TRIKE_COMPONENT(game_test::GameSceneProbe);
TRIKE_COMPONENT(game_test::HeldTrike);

namespace game_test {
namespace {

using Names = std::vector<std::string>;

// A save record of another type than the game's, kept in memory by the save manager.
class OtherRecord : public SaveDataBase {
public:
    // The shape declares no members. The class name alone sets this record apart from the game's
    // own.
    static const platform::NrbfClassShape& RecordShape() {
        static const platform::NrbfClassShape shape{"OtherRecord", std::nullopt, {}};
        return shape;
    }
    static std::unique_ptr<OtherRecord> FromRecord(const platform::NrbfClassRecord&) {
        return std::make_unique<OtherRecord>();
    }
    platform::NrbfClassRecord ToRecord() const override {
        platform::NrbfClassRecord record;
        record.className = "OtherRecord";
        return record;
    }
};

TEST_F(BootTest, TheLevelFollowsFromTheLevelsPassedThroughBothLists) {
    // Below the tutorial count, the number passed is itself the index into the tutorials. From
    // there on the rest wraps around the regular list: with 3 tutorials and 5 regulars, 7 passed
    // gives (7 - 3) % 5 = 4, so R4, and 8 gives 5 % 5 = 0, so R0 again. The last row takes the
    // largest int through the same sum. With 2 tutorials and no regulars, 1 passed still has a
    // level, since the empty list is not reached.
    const struct {
        int tutorials;
        int regulars;
        int passed;
        const char* level;
        bool tutorial;
    } cases[] = {
        {2, 3, 0, "T0", true},  {2, 3, 1, "T1", true},
        {2, 3, 2, "R0", false}, {0, 4, 6, "R2", false},
        {3, 5, 3, "R0", false}, {3, 5, 7, "R4", false},
        {3, 5, 8, "R0", false}, {3, 5, 12, "R4", false},
        {2, 0, 1, "T1", true},  {1, 1, 2'147'483'647, "R0", false},
    };
    LevelLoader& loader = world->Add<LevelLoader>("Loader");
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} tutorial, {} regular, {} passed", c.tutorials, c.regulars, c.passed));
        loader.tutorialLevelGroup.clear();
        loader.levelGroup.clear();
        for (int i = 0; i < c.tutorials; ++i) loader.tutorialLevelGroup.push_back({fmt::format("T{}", i)});
        for (int i = 0; i < c.regulars; ++i) loader.levelGroup.push_back({fmt::format("R{}", i)});
        // Starts as the opposite of the expected value, so the check fails if ChooseLevel leaves
        // the flag unwritten.
        bool tutorial = !c.tutorial;
        std::string error;
        EXPECT_EQ(loader.ChooseLevel(c.passed, tutorial, error), c.level);
        EXPECT_EQ(tutorial, c.tutorial);
        EXPECT_EQ(error, "");
    }
}

TEST_F(BootTest, NoLevelForANegativeCountOrAnEmptyRegularListSaysWhyOnce) {
    // The two ways to have no level at all. In the second, 1 level passed uses up the single
    // tutorial, so the choice falls to the empty regular list.
    const struct {
        const char* label;
        int saved;
        const char* tutorials;
        const char* regulars;
        const char* names;
    } cases[] = {
        {"negative levelsPassed", -3, R"(["T0"])", R"(["R0"])", "levelsPassed is -3"},
        {"no regular level", 1, R"(["T0"])", "[]", "levelGroup is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteLevel("T0");
        WriteLevel("R0");
        Save(c.saved, 0);
        // The list columns of the table merely select between a list of one level and an empty
        // one; the JSON itself is built by List.
        const Names tutorials = c.tutorials == std::string("[]") ? Names{} : Names{"T0"};
        const Names regulars = c.regulars == std::string("[]") ? Names{} : Names{"R0"};
        WriteBoot(R"("loadLevelScene": true, "tutorialLevelGroup": )" + List(tutorials) + R"(, "levelGroup": )" +
                  List(regulars));
        LevelLoader& loader = Boot();
        EXPECT_EQ(loader.ChosenLevel(), std::nullopt);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find(c.names), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find("no race starts"), std::string::npos) << Errors()[0];
        EXPECT_EQ(LoadedScenes(), Names{"Boot"}) << "no level and no game scene";
        EXPECT_EQ(GameSceneProbe::created, 0);
        EXPECT_FALSE(loader.Done());
        EXPECT_TRUE(world->world.FindByPath(*world->world.GetSceneByName("Boot"), "Loading")->ActiveSelf())
            << "the loading screen stays up";
    }
}

TEST_F(BootTest, ASaveRecordOfAnotherTypeIsOneErrorAndNoRaceStarts) {
    WriteLevel("R0", true);
    WriteBoot(R"("loadLevelScene": true, "levelGroup": )" + List({"R0"}));
    // Asking for this type first makes the save manager hold an OtherRecord, so the loader's later
    // request for SaveData meets a record of the wrong type. It has to come before the boot.
    ASSERT_NE(SaveManager::Instance().Get<OtherRecord>(), nullptr);
    const LevelLoader& loader = Boot();
    ASSERT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());
    EXPECT_NE(Errors()[0].find("'Loader'"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("SaveData"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("no race starts"), std::string::npos) << Errors()[0];
    EXPECT_EQ(loader.ChosenLevel(), std::nullopt);
    EXPECT_FALSE(loader.Done());
    EXPECT_EQ(LoadedScenes(), Names{"Boot"});
    EXPECT_TRUE(world->world.FindByPath(*world->world.GetSceneByName("Boot"), "Loading")->ActiveSelf())
        << "the loading screen stays up";
}

TEST_F(BootTest, BootLoadsTheChosenLevelThenTheGameSceneWithTheTrikesHeldMeanwhile) {
    WriteLevel("T0");
    WriteLevel("T1");
    WriteLevel("R0", true);
    Save(2, 40);
    WriteBoot(R"("loadLevelScene": true, "tutorialLevelGroup": )" + List({"T0", "T1"}) + R"(, "levelGroup": )" +
              List({"R0", "R1"}));
    // The scene is loaded by hand and stepped in two parts, because the state after the first
    // frame has to be seen before loading is finished.
    world->world.LoadSceneFile(world->world.ScenePath("Boot"), platform::LoadSceneMode::Single);
    platform::SceneObject* screen = world->world.FindByPath(*world->world.GetSceneByName("Boot"), "Loading");
    ASSERT_NE(screen, nullptr);
    // The loading screen is destroyed during the boot. This reference then reads as empty, while
    // the raw pointer would dangle, so the pointer is not used after the first frame.
    const platform::Ref<platform::SceneObject> screenRef(screen);
    world->Step();
    EXPECT_TRUE(screen->ActiveSelf()) << "the loading screen shows from the first frame";
    world->Step(9);

    const LevelLoader& loader = *world->world.FindObjectOfType<LevelLoader>();
    EXPECT_TRUE(loader.Done());
    // Both tutorials count as passed (2 saved, 2 in the list), so the choice is regular index (2 -
    // 2) % 2 = 0. R1 has no file, which does not matter because it is not chosen.
    EXPECT_EQ(loader.ChosenLevel(), "R0");
    EXPECT_EQ(LoadedScenes(), (Names{"Boot", "R0", "Game"}));
    EXPECT_EQ(world->world.ActiveScene()->Name(), "Boot") << "additive loads leave the boot scene active";
    const Globals& globals = Globals::Instance();
    EXPECT_EQ(globals.levelsPassed, 2);
    EXPECT_EQ(globals.coins, 40);
    EXPECT_FALSE(globals.isTutorialLevel);
    EXPECT_EQ(GameSceneProbe::created, 1);
    // The probe looks at the trikes at the moment the game scene creates it. Checking after the
    // boot would be too late, as they have been let go by then.
    EXPECT_EQ(GameSceneProbe::trikesSeenAtCreation, 1);
    EXPECT_TRUE(GameSceneProbe::trikesHeldAtCreation) << "no trike runs before the game scene exists";
    EXPECT_EQ(HeldTrike::stepsBeforeGame, 0) << "not one frame or physics step of the trike before the game scene";
    const std::vector<TrikeVehicle*> trikes = world->world.FindObjectsOfType<TrikeVehicle>();
    ASSERT_EQ(trikes.size(), 1u);
    EXPECT_TRUE(trikes[0]->Enabled()) << "let go once the game scene is loaded";
    EXPECT_FALSE(screenRef) << "the loading screen is destroyed when loading is done";
    EXPECT_EQ(Errors(), Names{});
}

TEST_F(BootTest, TheOverrideReplacesTheSavedLevelAndATutorialLevelIsMarked) {
    WriteLevel("T0");
    WriteLevel("R0");
    // Without the override, 5 passed would give regular index (5 - 1) % 1 = 0, so R0. Reaching T0
    // therefore proves that the override was applied before the level was chosen.
    Save(5, 0);
    WriteBoot(R"("loadLevelScene": true, "tutorialLevelGroup": )" + List({"T0"}) + R"(, "levelGroup": )" + List({"R0"}),
              R"("overrideLevel": true, "overridenLevel": 0)");
    const LevelLoader& loader = Boot();
    EXPECT_EQ(loader.ChosenLevel(), "T0");
    EXPECT_EQ(Globals::Instance().levelsPassed, 0);
    EXPECT_TRUE(Globals::Instance().isTutorialLevel);
    EXPECT_EQ(LoadedScenes(), (Names{"Boot", "T0", "Game"}));
}

TEST_F(BootTest, WithoutLoadingTheLevelOnlyTheGameSceneLoadsAndTheTrikesPresentAreHeld) {
    WriteLevel("R0", true);
    // The list names a level that has no file, and the scene list below shows that the loader did
    // not turn to it.
    WriteBoot(R"("loadLevelScene": false, "levelGroup": )" + List({"Elsewhere"}));
    world->world.LoadSceneFile(world->world.ScenePath("Boot"), platform::LoadSceneMode::Single);
    // Loaded without a mode, the level is added beside Boot instead of replacing it, so its trike
    // is already there when the loader takes its first step.
    world->world.LoadSceneFile(world->world.ScenePath("R0"));
    world->Step(10);
    const LevelLoader& loader = *world->world.FindObjectOfType<LevelLoader>();
    EXPECT_TRUE(loader.Done());
    EXPECT_EQ(LoadedScenes(), (Names{"Boot", "R0", "Game"})) << "only the game scene was loaded";
    EXPECT_EQ(GameSceneProbe::trikesSeenAtCreation, 1);
    EXPECT_TRUE(GameSceneProbe::trikesHeldAtCreation);
    EXPECT_TRUE(world->world.FindObjectOfType<TrikeVehicle>()->Enabled());
}

TEST_F(BootTest, AGameSceneLoadedBeforeTheBootIsLoadedAfresh) {
    WriteLevel("R0", true);
    WriteBoot(R"("loadLevelScene": true, "levelGroup": )" + List({"R0"}));
    world->world.LoadSceneFile(world->world.ScenePath("Game"));
    world->Step();
    ASSERT_EQ(GameSceneProbe::created, 1);
    // Added beside the running game scene, which must still be loaded when the loader starts. An
    // additive load does not change the active scene, so Boot is made active by hand.
    platform::Scene& boot = world->world.LoadSceneFile(world->world.ScenePath("Boot"));
    world->world.SetActiveScene(boot);
    world->Step(10);
    // The static counter adds up both creations, while the search below finds one live probe: the
    // first was removed with its scene, not kept beside the second.
    EXPECT_EQ(GameSceneProbe::created, 2) << "unloaded and loaded again";
    EXPECT_EQ(world->world.FindObjectsOfType<GameSceneProbe>().size(), 1u);
    EXPECT_TRUE(GameSceneProbe::trikesHeldAtCreation);
    EXPECT_TRUE(world->world.FindObjectOfType<LevelLoader>()->Done());
}

TEST_F(BootTest, ALevelThatCannotBeLoadedFallsBackToTheFirstRegularLevelWithOneError) {
    const struct {
        const char* label;
        const char* scene;
        const char* content;  // null: no file
    } cases[] = {
        {"no such file", "T0", nullptr},
        {"a broken file", "T0", R"({"objects": [{"name": 3}]})"},
        {"a name leaving the asset directory", "../T0", nullptr},
        {"a regular level", "R1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A restart gives each case a new world, with its own log and loader. The static counter
        // and the files outlive it, so the counter is cleared and the scene files of earlier cases
        // are removed by hand; removing a file that is not there is no error. The asset directory
        // is a setting of the world and has to be given again.
        Restart();
        GameSceneProbe::created = 0;
        world->world.SetAssetDirectory((dataDir / "assets").string());
        std::filesystem::remove(Scenes() / "T0.json");
        std::filesystem::remove(Scenes() / "R1.json");
        if (c.content) WriteScene(c.scene, c.content);
        WriteLevel("R0");
        const bool tutorial = std::string(c.label) != "a regular level";
        // Picks the broken level in either list: 0 passed gives the first tutorial, and 1 passed
        // with no tutorials gives regular index 1 % 2 = 1, which is R1.
        Save(tutorial ? 0 : 1, 0);
        WriteBoot(R"("loadLevelScene": true, "tutorialLevelGroup": )" + List(tutorial ? Names{c.scene} : Names{}) +
                  R"(, "levelGroup": )" + List({"R0", "R1"}));
        const LevelLoader& loader = Boot();
        ASSERT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());
        EXPECT_NE(Errors()[0].find(platform::Quoted(c.scene)), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find("loading the first regular level 'R0' instead"), std::string::npos) << Errors()[0];
        EXPECT_EQ(loader.ChosenLevel(), "R0");
        // Three of the cases start from a tutorial level, so the mark has to follow the level that
        // was loaded in the end, not the one chosen first.
        EXPECT_FALSE(Globals::Instance().isTutorialLevel);
        EXPECT_EQ(LoadedScenes(), (Names{"Boot", "R0", "Game"}));
        EXPECT_TRUE(loader.Done());
    }
}

TEST_F(BootTest, WhenNeitherTheLevelNorTheFirstRegularLevelLoadsNoRaceStarts) {
    // With no tutorials the first choice is already the first regular level, so there is nothing
    // left to fall back to and one error is logged. With T0 chosen first, its failure and that of
    // the fallback give two.
    const struct {
        const char* label;
        Names tutorials;
        int saved;
        size_t errors;
    } cases[] = {
        {"the first regular level itself", {}, 0, 1},
        {"a tutorial level, then the first regular level", {"T0"}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Restart();
        world->world.SetAssetDirectory((dataDir / "assets").string());
        Save(c.saved, 0);
        WriteBoot(R"("loadLevelScene": true, "tutorialLevelGroup": )" + List(c.tutorials) + R"(, "levelGroup": )" +
                  List({"Missing"}));
        const LevelLoader& loader = Boot();
        ASSERT_EQ(Errors().size(), c.errors) << ::testing::PrintToString(Errors());
        // The last error has to be the one about the first regular level, since that is where the
        // loader gives up.
        EXPECT_NE(Errors().back().find("'Missing'"), std::string::npos) << Errors().back();
        EXPECT_NE(Errors().back().find("no race starts"), std::string::npos) << Errors().back();
        EXPECT_EQ(LoadedScenes(), Names{"Boot"});
        EXPECT_FALSE(loader.Done());
    }
}

TEST_F(BootTest, AGameSceneThatCannotBeLoadedIsOneErrorAndTheTrikesStayHeld) {
    WriteLevel("R0", true);
    // The level still loads, so the boot fails with the level's trike already disabled. Without a
    // game scene it must not start to run.
    std::filesystem::remove(Scenes() / "Game.json");
    WriteBoot(R"("loadLevelScene": true, "levelGroup": )" + List({"R0"}));
    const LevelLoader& loader = Boot();
    ASSERT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());
    EXPECT_NE(Errors()[0].find("The game scene 'Game' cannot be loaded"), std::string::npos) << Errors()[0];
    EXPECT_FALSE(loader.Done());
    EXPECT_FALSE(world->world.FindObjectOfType<TrikeVehicle>()->Enabled());
    EXPECT_EQ(LoadedScenes(), (Names{"Boot", "R0"}));
}

TEST_F(BootTest, AfterAFailedLoadTheLoaderHoldsNoTrikeMadeLater) {
    // The load can fail before or after the level's own trike exists. The second case therefore
    // also checks that this trike stays disabled while a later one is left alone.
    const struct {
        const char* label;
        bool gameScene;  // false: the level scene is the one missing
    } cases[] = {
        {"the level scene cannot be loaded", false},
        {"the game scene cannot be loaded", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Restart();
        world->world.SetAssetDirectory((dataDir / "assets").string());
        if (c.gameScene) {
            WriteLevel("R0", true);
            std::filesystem::remove(Scenes() / "Game.json");
        } else {
            // R0 is also the first regular level, so no other level is left to try and a single
            // error is logged.
            std::filesystem::remove(Scenes() / "R0.json");
        }
        WriteBoot(R"("loadLevelScene": true, "levelGroup": )" + List({"R0"}));
        const LevelLoader& loader = Boot();
        ASSERT_FALSE(loader.Done());
        ASSERT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());

        TrikeVehicle& later = world->Add<TrikeVehicle>("Later Trike");
        // The new trike gets several frames, so a loader that was still holding trikes would have
        // had time to disable it.
        world->Step(3);
        EXPECT_TRUE(later.Enabled()) << "the loader stopped holding trikes when its load failed";
        if (c.gameScene) {
            const platform::SceneObject* held = world->world.FindByPath(*world->world.GetSceneByName("R0"), "Trike");
            ASSERT_NE(held, nullptr);
            EXPECT_FALSE(held->GetComponent<TrikeVehicle>()->Enabled()) << "the level's trike stays held";
        }
    }
}

TEST_F(BootTest, AGameSceneTrikeKeepsTheStateItsFileGivesIt) {
    WriteLevel("R0", true);
    // Replaces the game scene with one that has trikes of its own. If letting go meant enabling
    // whatever trike is found, the parked one would start to run; if the hold covered this scene
    // too, its state from the file could be lost.
    WriteScene("Game", R"({"objects": [
        {"name": "Race", "components": [{"type": "game_test::GameSceneProbe"}]},
        {"name": "Parked Trike", "components": [{"type": "TrikeVehicle", "enabled": false}]},
        {"name": "Ready Trike", "components": [{"type": "TrikeVehicle"}]}]})");
    WriteBoot(R"("loadLevelScene": true, "levelGroup": )" + List({"R0"}));
    const LevelLoader& loader = Boot();
    ASSERT_TRUE(loader.Done());
    EXPECT_EQ(Errors(), Names{});
    const struct {
        const char* scene;
        const char* name;
        bool enabled;
    } cases[] = {
        {"R0", "Trike", true},            // the level's trike, held during the load and let go
        {"Game", "Parked Trike", false},  // disabled by the game scene's file
        {"Game", "Ready Trike", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up by scene as well as by name, because the trikes of the level and of the game
        // scene are loaded side by side.
        const platform::SceneObject* object = world->world.FindByPath(*world->world.GetSceneByName(c.scene), c.name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetComponent<TrikeVehicle>()->Enabled(), c.enabled);
    }
}

}  // namespace
}  // namespace game_test

// The boot flow as the game runs it, for the loader's tests: an asset directory of its own
// (in the test's data directory) where a test writes the boot scene, level scenes and a
// game scene as files, a save file with the progress a test asks for, and steps until
// the loader has loaded what it was going to.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/level_loader.h"
#include "game/save_data.h"
#include "game/save_manager.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "tests/game/game_test_env.h"
#include "vehicles/trike_vehicle.h"

namespace game_test {

/// Sits in a test's game scene: notes, when it is created, whether every trike of the
/// loaded scenes was held disabled at that moment.
class GameSceneProbe : public platform::Behaviour {
public:
    static inline int created = 0;
    static inline bool trikesHeldAtCreation = true;
    static inline int trikesSeenAtCreation = 0;

    void Awake() override {
        ++created;
        trikesSeenAtCreation = 0;
        trikesHeldAtCreation = true;
        for (TrikeVehicle* trike : GetWorld().FindObjectsOfType<TrikeVehicle>()) {
            ++trikesSeenAtCreation;
            if (trike->Enabled()) trikesHeldAtCreation = false;
        }
    }
};

/// A trike that counts the frame and physics steps it ran before any game scene existed.
class HeldTrike : public TrikeVehicle {
public:
    static inline int stepsBeforeGame = 0;

    void FixedUpdate() override { Count(); }
    void Update() override { Count(); }

private:
    static void Count() {
        if (GameSceneProbe::created == 0) ++stepsBeforeGame;
    }
};

class BootTest : public GameTest {
protected:
    BootTest() {
        GameSceneProbe::created = 0;
        HeldTrike::stepsBeforeGame = 0;
        std::filesystem::create_directories(Scenes());
        world->world.SetAssetDirectory((dataDir / "assets").string());
        WriteScene("Game", R"({"objects": [{"name": "Race", "components": [{"type": "game_test::GameSceneProbe"}]}]})");
    }

    std::filesystem::path Scenes() const { return dataDir / "assets" / "scenes"; }
    void WriteScene(const std::string& name, const std::string& json) const {
        std::ofstream(Scenes() / (name + ".json")) << json;
    }
    /// A level scene with one marker object, and a trike when asked.
    void WriteLevel(const std::string& name, bool withTrike = false) const {
        const std::string trike =
            withTrike ? R"(, {"name": "Trike", "components": [{"type": "game_test::HeldTrike"}]})" : std::string();
        WriteScene(name, fmt::format(R"({{"objects": [{{"name": "Marker {}"}}{}]}})", name, trike));
    }
    /// The boot scene: Globals (with its fields), a loading screen and the loader with its fields.
    void WriteBoot(const std::string& loaderFields, const std::string& globalsFields = "") const {
        WriteScene("Boot", fmt::format(R"({{"scene": "Boot", "objects": [
            {{"name": "Globals", "components": [{{"type": "Globals"{}}}]}},
            {{"name": "Loading", "active": false}},
            {{"name": "Loader", "components": [{{"type": "LevelLoader", "loadingScreen": "Loading"{}}}]}}]}})",
                                       globalsFields.empty() ? "" : ", " + globalsFields,
                                       loaderFields.empty() ? "" : ", " + loaderFields));
    }
    /// Lists of scene names as the loader's field text.
    static std::string List(const std::vector<std::string>& names) {
        std::string out = "[";
        for (const std::string& n : names)
            out += (out.size() > 1 ? ", " : "") + fmt::format(R"({{"sceneName": "{}"}})", n);
        return out + "]";
    }
    void Save(int level, int coins) {
        SaveData data;
        data.level = level;
        data.coins = coins;
        ASSERT_TRUE(SaveManager::Instance().SaveGame(data));
        Restart();
        world->world.SetAssetDirectory((dataDir / "assets").string());
    }
    /// Loads the boot scene as the game does and runs `frames` frames.
    LevelLoader& Boot(int frames = 10) {
        world->world.LoadSceneFile(world->world.ScenePath("Boot"), platform::LoadSceneMode::Single);
        LevelLoader* loader = world->world.FindObjectOfType<LevelLoader>();
        EXPECT_NE(loader, nullptr);
        world->Step(frames);
        return *loader;
    }
    /// Names of the loaded scenes, in load order.
    std::vector<std::string> LoadedScenes() const {
        std::vector<std::string> names;
        for (const platform::Scene* s : world->world.LoadedScenes()) names.push_back(s->Name());
        return names;
    }
    /// The errors logged, without a trike's complaint of a level that has no track.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const std::string& m : world->log.Messages(platform::LogLevel::Error))
            if (m != "Racetrack is not found") out.push_back(m);
        return out;
    }
};

}  // namespace game_test

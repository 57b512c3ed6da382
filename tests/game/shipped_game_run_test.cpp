// The shipped game played headless from its boot scene: the loader picks the first level
// from a fresh save, the autopilot drives the player's trike through the pointer and taps
// the result screens' buttons; and a race lost on purpose by steering into the wall.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/collectible.h"
#include "content/destroyable_obstacle.h"
#include "content/obstacle.h"
#include "content/racetrack_object_placer.h"
#include "game/globals.h"
#include "game/inventory.h"
#include "game/level_loader.h"
#include "game/main_controller.h"
#include "game/save_data.h"
#include "game/unlock_popup.h"
#include "platform/input/input.h"
#include "platform/scene/registry.h"
#include "platform/storage/file_io.h"
#include "platform/storage/nrbf.h"
#include "platform/ui/ui_text.h"
#include "race/finish_with_multiplier.h"
#include "race/multiplier_zone.h"
#include "race/race_competitor.h"
#include "tests/game/game_test_env.h"
#include "track/racetrack.h"
#include "ui/protoui/proto_ui_manager.h"
#include "ui/protoui/screen_base.h"
#include "vehicles/autopilot.h"
#include "vehicles/player_controller.h"
#include "vehicles/trike_vehicle_ai_v2.h"

namespace game_test {

/// The autopilot, except that on the straight before the first obstacle it drags hard
/// towards the obstacle's side of the road (the right) and drives into it.
class IntoTheObstacle : public platform::InputSource {
public:
    IntoTheObstacle(platform::World& world, Autopilot& autopilot) : _world(world), _autopilot(autopilot) {}

    platform::InputFrame Poll() override {
        platform::InputFrame frame = _autopilot.Poll();
        const PlayerController* player = _world.FindObjectOfType<PlayerController>();
        const RaceCompetitor* racer = player ? player->GetComponentInChildren<RaceCompetitor>() : nullptr;
        if (frame.pointerHeld && !frame.pointerWentDown && racer && racer->trackDistance > kFrom &&
            racer->trackDistance < kTo) {
            // The player's trike steers by the drag scheme 1: a drag to the right turns right.
            frame.pointerPosition.x = 0.8f * static_cast<float>(frame.screenWidth);
            _swerved = true;
        }
        return frame;
    }
    bool Swerved() const { return _swerved; }

private:
    // Metres along the path: the first obstacle stands at 385 m, on the right.
    static constexpr float kFrom = 360.0f;
    static constexpr float kTo = 390.0f;
    platform::World& _world;
    Autopilot& _autopilot;
    bool _swerved = false;
};

/// Notes the race controller's calls as a test sees them from outside: the first
/// FinalizeLevel's multiplier through the save and the success screen.
class ShippedGameTest : public GameTest {
protected:
    ShippedGameTest() { world->input.SetScreenSize(540, 960); }

    platform::World& W() { return world->world; }
    std::vector<std::string> LoadedScenes() {
        std::vector<std::string> names;
        for (const platform::Scene* s : W().LoadedScenes()) names.push_back(s->Name());
        return names;
    }
    /// Steps until the loader has let the race go (at most `frames` frames).
    bool StepUntilRacing(int frames = 120) {
        for (int i = 0; i < frames; ++i) {
            const LevelLoader* loader = W().FindObjectOfType<LevelLoader>();
            if (loader && loader->Done() && MainController::Instance() && MainController::Instance()->RaceIsActive())
                return true;
            world->Step();
        }
        return false;
    }
    /// Steps until `done` holds, at most `seconds` of 60 frames each; the seconds it took,
    /// or a negative number.
    template <class F> float StepUntil(F done, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            if (done()) return static_cast<float>(i) / 60.0f;
            world->Step();
        }
        return done() ? seconds : -1.0f;
    }
    QuorvikProtoUI::Core::ProtoUIManager* Ui() { return W().FindObjectOfType<QuorvikProtoUI::Core::ProtoUIManager>(); }
    bool Showing(const char* path) {
        const platform::Scene* game = W().GetSceneByName("Game");
        const platform::SceneObject* screen = game ? W().FindByPath(*game, path) : nullptr;
        return screen != nullptr && screen->ActiveInHierarchy();
    }
    platform::NrbfClassRecord SavedRecord() const {
        const platform::ReadResult read = platform::ReadFile(DataFile("game.save"), platform::kNrbfMaxStreamBytes);
        EXPECT_TRUE(read.Ok()) << read.error;
        const platform::NrbfReadResult decoded =
            platform::ReadNrbfRecord(read.bytes.value_or(std::vector<std::uint8_t>{}), SaveData::RecordShape());
        EXPECT_TRUE(decoded.Ok()) << decoded.error;
        return decoded.record.value_or(platform::NrbfClassRecord{});
    }
    std::vector<std::string> Errors() const { return world->log.Messages(platform::LogLevel::Error); }
    const RaceCompetitor* PlayerRacer() {
        for (const RaceCompetitor* racer : W().FindObjectsOfType<RaceCompetitor>())
            if (racer->isPlayer) return racer;
        return nullptr;
    }
};

constexpr const char* kSuccess = "Game UI/Kit Canvas/Success Screen";
constexpr const char* kFail = "Game UI/Kit Canvas/Fail Screen";
constexpr const char* kNext = "Game UI/Kit Canvas/Success Screen/Safe Area/Next Button";

TEST_F(ShippedGameTest, TheAutopilotWinsTheFirstLevelTapsNextThenTheUnlockPopupsOkAndRacesOn) {
    Autopilot autopilot(W(), &world->input);
    world->Input().SetSource(&autopilot);
    W().LoadSceneFile(W().ScenePath("Boot"), platform::LoadSceneMode::Single);
    ASSERT_TRUE(StepUntilRacing()) << ::testing::PrintToString(Errors());
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Boot", "Level_01", "Game"}));
    EXPECT_EQ(Globals::Instance().levelsPassed, 0);

    // The race to the finish, then the rest in a zone of the row: the save is written then.
    const float raceSeconds = StepUntil([&] { return !MainController::Instance()->RaceIsActive(); }, 60.0f);
    ASSERT_GE(raceSeconds, 0.0f) << "the race ends within 60 s; errors " << ::testing::PrintToString(Errors());
    EXPECT_FALSE(Showing(kFail)) << "the race is won, not lost";
    ASSERT_GE(StepUntil([&] { return std::filesystem::exists(DataFile("game.save")); }, 10.0f), 0.0f);
    const RaceCompetitor* racer = PlayerRacer();
    ASSERT_NE(racer, nullptr);
    std::printf("Level_01 by the autopilot: %.1f s, place %d, multiplier %d, coins %d\n", raceSeconds, racer->Place(),
                racer->LastMultiplier(), MainController::Instance()->LevelCoins());
    EXPECT_GE(racer->LastMultiplier(), 2);
    EXPECT_EQ(Globals::Instance().levelsPassed, 1);
    const platform::NrbfClassRecord saved = SavedRecord();
    EXPECT_EQ(saved.Find("level")->int32Value, 1);
    const int levelCoins = MainController::Instance()->LevelCoins();
    EXPECT_GE(levelCoins, 20) << "the rows of coins lie on the autopilot's line";
    // Paid out: the balance (nothing before) is the race's coins times the multiplier.
    EXPECT_EQ(saved.Find("coins")->int32Value, levelCoins * racer->LastMultiplier());
    EXPECT_TRUE(Showing(kSuccess));
    EXPECT_FALSE(Showing(kNext)) << "NEXT waits for the unlock manager";

    // Nothing is unlocked at one level passed: the success screen's NEXT comes 2 s after
    // the result, the autopilot taps it about 1 s later, the boot scene reloads and the
    // next race starts on the same (only) level.
    const float nextAfter = StepUntil([&] { return Showing(kNext); }, 4.0f);
    EXPECT_NEAR(nextAfter, 2.0f, 0.1f);
    const int taps = autopilot.Taps();
    EXPECT_NEAR(StepUntil([&] { return autopilot.Taps() > taps; }, 3.0f), 1.0f, 0.1f);
    EXPECT_EQ(W().FindObjectOfType<UnlockPopup>(), nullptr) << "the popup did not show";
    ASSERT_TRUE(StepUntilRacing(240)) << ::testing::PrintToString(Errors());
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Boot", "Level_01", "Game"}));
    EXPECT_EQ(Globals::Instance().levelsPassed, 1);
    EXPECT_EQ(Globals::Instance().coins, saved.Find("coins")->int32Value);

    // The second race unlocks the antenna: its popup comes in place of NEXT, the autopilot
    // taps OK, and the third race starts with the antenna on the trike.
    ASSERT_GE(StepUntil([&] { return !MainController::Instance()->RaceIsActive(); }, 60.0f), 0.0f);
    EXPECT_FALSE(Showing(kFail));
    const UnlockPopup* popup = nullptr;
    ASSERT_GE(StepUntil(
                  [&] {
                      popup = W().FindObjectOfType<UnlockPopup>();
                      return popup != nullptr;
                  },
                  12.0f),
              0.0f);
    EXPECT_EQ(popup->nameTextfield->text, "Flag Antenna");
    EXPECT_FALSE(Showing(kNext));
    ASSERT_TRUE(StepUntilRacing(300)) << ::testing::PrintToString(Errors());
    EXPECT_EQ(SavedRecord().Find("level")->int32Value, 2);
    EXPECT_EQ(Globals::Instance().levelsPassed, 2);
    const Inventory* inventory = W().FindObjectOfType<Inventory>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->antennaSlot->ChildCount(), 1);
    EXPECT_EQ(inventory->helmetSlot->ChildCount(), 1);
    world->Step(120);
    EXPECT_GT(W().FindObjectOfType<PlayerController>()->GetComponent<TrikeVehicle>()->Sphere->Velocity().Magnitude(),
              5.0f)
        << "the autopilot drives the third race";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ShippedGameTest, SteeringIntoTheObstacleLosesTheRaceAndRetryRestartsTheSameLevel) {
    Autopilot autopilot(W(), &world->input);
    IntoTheObstacle driver(W(), autopilot);
    world->Input().SetSource(&driver);
    W().LoadSceneFile(W().ScenePath("Boot"), platform::LoadSceneMode::Single);
    ASSERT_TRUE(StepUntilRacing()) << ::testing::PrintToString(Errors());

    const float lostAfter = StepUntil([&] { return !MainController::Instance()->RaceIsActive(); }, 40.0f);
    ASSERT_GE(lostAfter, 0.0f);
    EXPECT_TRUE(driver.Swerved()) << "lost after " << lostAfter << " s, before the swerve";
    EXPECT_GT(PlayerRacer()->trackDistance, 370.0f) << "lost at the obstacle";
    EXPECT_TRUE(Showing(kFail));
    EXPECT_FALSE(Showing(kSuccess));
    const platform::SceneObject* reason =
        W().FindByPath(*W().GetSceneByName("Game"), "Game UI/Kit Canvas/Fail Screen/Safe Area/Reason");
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->GetComponent<platform::UIText>()->text, "OFF THE TRACK!");
    EXPECT_FALSE(std::filesystem::exists(DataFile("game.save"))) << "a lost race saves nothing";

    // RETRY, tapped by the autopilot about 1 s after the fail screen shows it: the same
    // level again, from the start, with the trike driven again.
    const int taps = autopilot.Taps();
    const float tappedAfter = StepUntil([&] { return autopilot.Taps() > taps; }, 4.0f);
    EXPECT_GE(tappedAfter, 1.0f);
    EXPECT_LE(tappedAfter, 2.5f);
    ASSERT_TRUE(StepUntilRacing(240)) << ::testing::PrintToString(Errors());
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Boot", "Level_01", "Game"}));
    EXPECT_EQ(Globals::Instance().levelsPassed, 0);
    EXPECT_FALSE(Showing(kFail));
    world->Step(120);
    const RaceCompetitor* racer = PlayerRacer();
    ASSERT_NE(racer, nullptr);
    EXPECT_GT(racer->trackDistance, 20.0f) << "the retried race is driven from its start";
    EXPECT_LT(racer->trackDistance, 80.0f);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ShippedGameTest, TheFirstLevelHoldsItsTrackRowFinishOpponentsAndCoins) {
    W().LoadSceneFile(W().ScenePath("Level_01"), platform::LoadSceneMode::Single);
    world->Step(2);
    Racetrack* track = Racetrack::Instance();
    ASSERT_NE(track, nullptr);
    const std::shared_ptr<const RacetrackPath> path = track->Path();
    const float length = path->TotalLength();
    EXPECT_GE(length, 800.0f);
    EXPECT_LE(length, 1000.0f);
    EXPECT_EQ(track->GetTransform().Position(), platform::Vector3::Zero()) << "tracks start at the origin";
    EXPECT_NEAR(path->Segments.front()->Position.x, 0.0f, 1e-3f);

    // The finish stands across the road 3 m before the end, the row at the end with x2 to x5.
    const FinishZone* finish = W().FindObjectOfType<FinishZone>();
    ASSERT_NE(finish, nullptr);
    EXPECT_LT((finish->GetTransform().Position() - path->Segments.back()->Position).Magnitude(), 4.0f);
    std::vector<int> multipliers;
    for (const MultiplierZone* zone : W().FindObjectsOfType<MultiplierZone>())
        multipliers.push_back(zone->Multiplier());
    std::sort(multipliers.begin(), multipliers.end());
    EXPECT_EQ(multipliers, (std::vector<int>{2, 3, 4, 5}));

    EXPECT_EQ(W().FindObjectsOfType<TrikeVehicleAIv2>().size(), 3u) << "three sensor opponents";
    const std::size_t coins = W().FindObjectsOfType<Collectible>().size();
    EXPECT_GE(coins, 30u);
    EXPECT_LE(coins, 60u);
    EXPECT_EQ(W().FindObjectsOfType<Obstacle>().size(), 2u);
    EXPECT_GE(W().FindObjectsOfType<DestroyableObstacle>().size(), 1u);
    // Everything placed along the road lies on its path; the coins 1 m above it, on the
    // climb too.
    for (const RacetrackObjectPlacer* placer : W().FindObjectsOfType<RacetrackObjectPlacer>()) {
        if (placer->placingType != PlacingType::FromStart) continue;
        const platform::Vector3 at = placer->GetTransform().Position();
        float nearest = 1e30f;
        for (const auto& segment : path->Segments) nearest = std::min(nearest, (segment->Position - at).Magnitude());
        EXPECT_LT(nearest, 0.2f) << placer->GetSceneObject().Name();
    }
    for (const Collectible* coin : W().FindObjectsOfType<Collectible>()) {
        const platform::Vector3 at = coin->GetTransform().Position();
        float nearest = 1e30f;
        for (const auto& segment : path->Segments) nearest = std::min(nearest, (segment->Position - at).Magnitude());
        EXPECT_NEAR(nearest, 1.0f, 0.35f) << coin->GetSceneObject().Name() << " stands 1 m above the road";
    }
    EXPECT_TRUE(std::filesystem::exists(std::string(TRIKE_ASSET_DIR) + "/scenes/Level_01.nav"));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace game_test

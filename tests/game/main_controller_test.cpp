/*
 * Takes a race controller through start, play, finish, failure, tutorials and reload, and judges
 * it from outside by the call journal, the analytics events, the Globals values and the save file.
 * Each test calls BuildRace first; it runs the first frame and then empties the journal and the
 * events, so later checks see only what the test caused. A won race ends in two calls,
 * CompleteLevel to accept the finish and then FinalizeLevel to pay out and save, while GameOver
 * ends a lost one. Time is advanced by hand in frames of a sixtieth of a second, so waits are
 * checked just before and just after they are due.
 */
#include "game/main_controller.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/save_data.h"
#include "game/save_manager.h"
#include "platform/camera/follow_offset.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/time.h"
#include "platform/scene/registry.h"
#include "tests/game/race_scene.h"

// Both messages are declared here for MessageProbe, whose handlers write to the shared journal, so
// a test can check where a message falls among the display calls.
TRIKE_MESSAGE(game_test::MessageProbe, LevelStarted);
TRIKE_MESSAGE(game_test::MessageProbe, LevelCompleted);

namespace game_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The result is dereferenced unchecked, so call this only once a save exists; the tests do so
// after FinalizeLevel.
SaveData SavedRecord() {
    SaveManager probe;  // reads the file as a new run would, without touching the instance
    return *probe.LoadGame<SaveData>();
}

TEST_F(RaceTest, StartShowsTheProgressAndStartsTheRaceAtOnce) {
    BuildRace(/*levelsPassed=*/0, /*coins=*/40);
    // The level shown is levelsPassed + 1, so 0 passed gives level 1 here and in the analytics
    // events. ElementsAre fixes the order as well as the set of calls: an extra call fails too.
    EXPECT_THAT(startCalls, ElementsAre("screens.HideLevelResultScreen", "coins.SetValue(40)", "progress.SetLevel(1)",
                                        "ui.StartLevel", "message LevelStarted"));
    EXPECT_THAT(startEvents, ElementsAre("progression start Level 1", "design Levels:1:Started 0"));
    EXPECT_FALSE(overlay->GetSceneObject().ActiveSelf()) << "no movement tutorial on the very first level";
    EXPECT_TRUE(Globals::Instance().isFirstAttempt);
    EXPECT_EQ(MainController::Instance(), controller);
}

TEST_F(RaceTest, EveryFrameShowsTheRaceTimeAndTheShareOfTheTrack) {
    BuildRace(0, 0);
    player->progress = 0.4f;
    const float start = controller->levelStartTime;
    // SetTime and SetProgress01 store their last value instead of writing to the journal, so
    // stepping frames adds no entries to it.
    world->Step(30);
    EXPECT_FLOAT_EQ(gameUi->lastTime, world->Time().GameTime() - start);
    // 30 frames are half a second; the tolerance of 0.02 is a little over one frame (1/60 is about
    // 0.0167).
    EXPECT_NEAR(gameUi->lastTime, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(levelProgress->lastProgress, 0.4f);

    controller->GameOver(FailReason::Crash());
    const float shown = gameUi->lastTime;
    world->Step(30);
    EXPECT_EQ(gameUi->lastTime, shown) << "the clock stops with the race";
}

TEST_F(RaceTest, PayoutMultipliesTheCoinsOfTheRace) {
    // Coins already count when collected, so the payout adds only the rest: 100 + 10 at
    // collection, then 10 * (3 - 1) = 20 more, gives 130. A multiplier of 0 counts as 1 and leaves
    // 110. With no coins collected, neither the counter nor the multiplier display is touched.
    const struct {
        int coinsCollected;
        int multiplier;
        int balanceAfter;
        std::vector<std::string> calls;
    } cases[] = {
        {10, 3, 130, {"coins.SetValue(130)", "ui.SetCoinMultiplier(3)"}},
        {10, 1, 110, {"coins.SetValue(110)", "ui.SetCoinMultiplier(1)"}},
        {10, 0, 110, {"coins.SetValue(110)", "ui.SetCoinMultiplier(1)"}},
        {0, 3, 100, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coinsCollected << " coins, multiplier " << c.multiplier);
        Restart();
        // The fixture's constructor attached the input just once, so it is attached again after
        // each Restart.
        world->Input().SetSource(&input);
        BuildRace(/*levelsPassed=*/0, /*coins=*/100);
        for (int i = 0; i < c.coinsCollected; ++i) controller->AddCurrency(1);
        EXPECT_EQ(Globals::Instance().coins, 100 + c.coinsCollected) << "coins count at collection";

        controller->CompleteLevel(true);
        g_journal.clear();  // the trike's stop
        controller->FinalizeLevel(c.multiplier);
        std::vector<std::string> expected = c.calls;
        // These three calls end every case, even the one that pays nothing, and they come after
        // the coin calls.
        for (const char* call : {"ui.FinishLevel", "screens.ShowLevelCompletedScreen(1)", "message LevelCompleted"})
            expected.push_back(call);
        EXPECT_EQ(g_journal, expected);
        EXPECT_EQ(Globals::Instance().coins, c.balanceAfter);
        // Read from disk by a separate manager, so this proves that the payout was written and not
        // just held in memory.
        const SaveData saved = SavedRecord();
        EXPECT_EQ(saved.coins, c.balanceAfter);
        EXPECT_EQ(saved.level, 1);
    }
}

TEST_F(RaceTest, ACollectedCoinRaisesTheBalanceButLeavesTheCounterToUpdateCurrency) {
    BuildRace(0, 7);
    controller->AddCurrency(1);
    controller->AddCurrency(1);
    EXPECT_EQ(Globals::Instance().coins, 9);
    EXPECT_THAT(g_journal, IsEmpty()) << "the display is not refreshed by AddCurrency";
    controller->UpdateCurrency();
    EXPECT_THAT(g_journal, ElementsAre("coins.SetValue(9)"));
}

TEST_F(RaceTest, ABalanceNearTheLimitSaturatesInsteadOfOverflowing) {
    // 400 coins bring the balance to 2,147,483,400, still within an int. The multiplier of 5 would
    // add another 1,600 and pass 2,147,483,647, so it is the payout that must stop at the limit.
    BuildRace(0, 2'147'483'000);
    for (int i = 0; i < 400; ++i) controller->AddCurrency(1);
    controller->CompleteLevel(true);
    controller->FinalizeLevel(5);
    EXPECT_EQ(Globals::Instance().coins, 2'147'483'647);
    EXPECT_EQ(SavedRecord().coins, 2'147'483'647);
}

TEST_F(RaceTest, CompletionIsAcceptedOnceAndACrashAfterTheFinishIsIgnored) {
    BuildRace(/*levelsPassed=*/4, 0);
    controller->CompleteLevel(true);
    controller->CompleteLevel(true);
    controller->GameOver(FailReason::Crash());
    // The first call raises the count from 4 to 5 at once, before FinalizeLevel; had the second
    // been accepted, it would be 6.
    EXPECT_EQ(Globals::Instance().levelsPassed, 5);
    EXPECT_TRUE(player->inputLocked);
    EXPECT_THAT(g_journal, ElementsAre("player.Stop"));
    EXPECT_THAT(events, ElementsAre("progression complete Level 5", "design Levels:5:Completed 0",
                                    "design Levels:Duration:5 0"));

    controller->FinalizeLevel(1);
    EXPECT_EQ(SavedRecord().level, 5);
    // The last entry is the LevelCompleted message, so the screen call is the one before it.
    EXPECT_EQ(g_journal.at(g_journal.size() - 2), "screens.ShowLevelCompletedScreen(5)");
}

// The first outcome wins in this direction too: after a crash, neither a second crash nor a finish
// changes the journal, the events or the level count.
TEST_F(RaceTest, FailureIsAcceptedOnceAndSavesNothing) {
    BuildRace(/*levelsPassed=*/4, 0);
    controller->AddCurrency(3);
    controller->GameOver(FailReason::Crash());
    controller->GameOver(FailReason::Crash());
    controller->CompleteLevel(true);
    EXPECT_THAT(g_journal,
                ElementsAre("player.WreckBody", "screens.ShowLevelFailedScreen(OFF THE TRACK!)", "ui.FinishLevel"));
    EXPECT_THAT(events, ElementsAre("progression fail Level 5", "design Levels:5:Failed"));
    EXPECT_EQ(Globals::Instance().levelsPassed, 4);
    // BuildRace puts the progress into Globals without saving it, so a file here could only have
    // been written by the race itself.
    EXPECT_FALSE(std::filesystem::exists(DataFile("game.save")));
}

// The chase camera of the race: a virtual camera following and watching the player's trike.
platform::VirtualCamera& ChaseCamera(trike_test::TestWorld& w, platform::Transform& trike) {
    platform::SceneObject& o = w.Object("Chase Camera");
    // Without damping there is no lag to work off, so a single step is enough to bring the camera
    // to its place.
    o.AddComponent<platform::FollowOffset>().damping = 0;
    auto& cam = o.AddComponent<platform::VirtualCamera>();
    cam.follow = &trike;
    cam.lookAt = &trike;
    return cam;
}

TEST_F(RaceTest, FailureLeavesTheCameraWhereItIsWhileTheTrikeGoesOn) {
    BuildRace(/*levelsPassed=*/4, 0);
    platform::Transform& trike = player->GetTransform();
    platform::VirtualCamera& cam = ChaseCamera(*world, trike);
    controller->cam = &cam;
    // Lets the camera take up its position behind the trike before that position is noted.
    world->Step();
    const platform::Vector3 shot = cam.GetTransform().Position();

    controller->GameOver(FailReason::Crash());
    EXPECT_EQ(cam.follow.Get(), nullptr);
    EXPECT_EQ(cam.lookAt.Get(), nullptr);
    // Moves the trike far enough that a camera still following it would clearly change position
    // within the next five frames.
    trike.SetPosition(trike.Position() + platform::Vector3(0, -5, 40));
    world->Step(5);
    EXPECT_EQ(cam.GetTransform().Position(), shot);
    // Failure handling does not depend on a camera: the rest of the step list still ran.
    EXPECT_THAT(g_journal,
                ElementsAre("player.WreckBody", "screens.ShowLevelFailedScreen(OFF THE TRACK!)", "ui.FinishLevel"));
}

TEST_F(RaceTest, ACrashAfterTheFinishKeepsTheCameraFollowing) {
    BuildRace(/*levelsPassed=*/0, 0);
    platform::Transform& trike = player->GetTransform();
    platform::VirtualCamera& cam = ChaseCamera(*world, trike);
    controller->cam = &cam;
    controller->CompleteLevel(true);
    controller->GameOver(FailReason::Crash());
    // GameOver is ignored once the finish is accepted, and that must include its release of the
    // camera targets.
    EXPECT_EQ(cam.follow.Get(), &trike);
    EXPECT_EQ(cam.lookAt.Get(), &trike);
}

TEST_F(RaceTest, OnceTheAnalyticsFacadeIsGoneTheRaceGoesOnWithoutReports) {
    BuildRace(/*levelsPassed=*/4, 0);
    world->world.Destroy(analytics->GetSceneObject());
    world->Step();
    // Cleared after the step, so that anything reported while the facade was being torn down does
    // not count against the crash.
    events.clear();
    controller->GameOver(FailReason::Crash());
    EXPECT_THAT(g_journal,
                ElementsAre("player.WreckBody", "screens.ShowLevelFailedScreen(OFF THE TRACK!)", "ui.FinishLevel"));
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(RaceTest, AFailureOfAnotherReasonLeavesTheTrikeWhole) {
    BuildRace(0, 0);
    controller->GameOver(FailReason("TIME UP!", "too slow"));
    EXPECT_THAT(g_journal, ElementsAre("screens.ShowLevelFailedScreen(TIME UP!)", "ui.FinishLevel"));
    // Reasons are equal when their first text is equal; the description plays no part.
    EXPECT_EQ(FailReason::Crash(), FailReason("OFF THE TRACK!", "another description"));
}

TEST_F(RaceTest, ScoreGoesToTheDisplay) {
    BuildRace(0, 0);
    controller->AddScore(5);
    controller->AddScore(7);
    EXPECT_EQ(controller->score, 12);
    // The display gets the running total, 5 and then 5 + 7 = 12, not the points just added.
    EXPECT_THAT(g_journal, ElementsAre("ui.SetScore(5)", "ui.SetScore(12)"));
}

TEST_F(RaceTest, TheMovementTutorialShowsUntilTheFirstTouchAndSlidesAwayASecondLater) {
    // One level passed means the second level is being played, which is where this tutorial
    // appears; the first test checks that it stays hidden with none passed.
    BuildRace(/*levelsPassed=*/1, 0);
    EXPECT_TRUE(overlay->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Globals::Instance().isFirstAttempt);
    StepSeconds(2);
    EXPECT_EQ(overlay->GetTransform().Position().y, 100) << "waits for a touch";

    input.Press();
    StepSeconds(0.9f);
    EXPECT_EQ(overlay->GetTransform().Position().y, 100) << "a second of game time after the touch";
    // 54 + 21 frames make 1.25 seconds since the touch, which catches the overlay in the middle of
    // its slide. Another 30 frames bring it to 1.75 seconds, when it must have arrived at -500.
    StepSeconds(0.35f);
    const float sliding = overlay->GetTransform().Position().y;
    EXPECT_LT(sliding, 100);
    EXPECT_GT(sliding, -500);
    StepSeconds(0.5f);
    EXPECT_EQ(overlay->GetTransform().Position().y, -500);
    EXPECT_TRUE(overlay->GetSceneObject().ActiveSelf()) << "the overlay moves away but stays active";
}

TEST_F(RaceTest, ATurnTutorialFreezesTheRaceAndRestoresTheEarlierTimeScale) {
    BuildRace(0, 0);
    // A scale other than 1 tells restoring the earlier value apart from simply resetting it to
    // normal.
    world->Time().SetTimeScale(0.5f);
    controller->HandleTutorialEvent(1);
    EXPECT_EQ(world->Time().TimeScale(), 0.0f);
    EXPECT_THAT(g_journal, ElementsAre("overlay.ShowLeftTurn"));
    EXPECT_TRUE(overlay->GetSceneObject().ActiveSelf());

    // The touch comes before the hint's second is over and still counts afterwards: after 54
    // frames the race is frozen, after 66 it runs again with no further touch.
    input.Press();
    const float clock = world->Time().GameTime();
    StepSeconds(0.9f);
    EXPECT_EQ(world->Time().TimeScale(), 0.0f) << "the hint shows for a real second first";
    EXPECT_EQ(world->Time().GameTime(), clock) << "the race clock stands still";
    StepSeconds(0.2f);
    EXPECT_EQ(world->Time().TimeScale(), 0.5f);
    EXPECT_THAT(g_journal, ElementsAre("overlay.ShowLeftTurn", "overlay.HideTurns"));
}

TEST_F(RaceTest, ATurnTutorialWaitsForATouchAfterItsSecond) {
    BuildRace(0, 0);
    controller->HandleTutorialEvent(2);
    // Three seconds are well past the hint's minimum, so only the missing touch can be holding the
    // race.
    StepSeconds(3);
    EXPECT_EQ(world->Time().TimeScale(), 0.0f);
    input.Press();
    world->Step();
    EXPECT_EQ(world->Time().TimeScale(), 1.0f);
    EXPECT_THAT(g_journal, ElementsAre("overlay.ShowRightTurn", "overlay.HideTurns"));
}

TEST_F(RaceTest, TwoTurnTutorialsInOneStepDoNotLeaveTheRaceFrozen) {
    BuildRace(0, 0);
    world->Time().SetTimeScale(0.75f);
    controller->HandleTutorialEvent(1);
    // By now the scale is already 0. If the second tutorial took that as the value to restore, the
    // race would stay frozen; both must lead back to 0.75.
    controller->HandleTutorialEvent(2);
    input.Press();
    StepSeconds(1.2f);
    EXPECT_EQ(world->Time().TimeScale(), 0.75f);
}

TEST_F(RaceTest, ATurnTutorialEndedByAReloadGivesTheTimeScaleBack) {
    BuildRace(0, 0);
    controller->HandleTutorialEvent(1);
    // The time scale belongs to the world and outlives the game scene, so a tutorial cut off
    // without restoring it would leave the next race at 0.
    controller->RestartLevel();
    world->Step(2);  // the reload, then the routine pass that ends the cut-off tutorial
    EXPECT_EQ(MainController::Instance(), nullptr);
    EXPECT_EQ(world->Time().TimeScale(), 1.0f);
}

TEST_F(RaceTest, AnUnhandledTutorialEventIsAWarningOnly) {
    BuildRace(0, 0);
    // Drops whatever the setup logged, so the warning is matched alone.
    world->log.Clear();
    controller->HandleTutorialEvent(3);
    EXPECT_THAT(world->log.Messages(platform::LogLevel::Warning), ElementsAre("Unhandled tutorial event: 3"));
    EXPECT_EQ(world->Time().TimeScale(), 1.0f);
    EXPECT_THAT(g_journal, IsEmpty());
}

TEST_F(RaceTest, ReloadingRunsTheBootSceneAgainAndTheInstanceReadsAsNone) {
    BuildRace(0, 0);
    const platform::SceneObject* loader = world->world.FindByPath(*world->world.ActiveScene(), "Loader");
    ASSERT_NE(loader, nullptr);
    // The id is copied because the object goes away with its scene. The reloaded scene has an
    // object of the same name, so only a different id shows that the scene was really loaded
    // again.
    const std::uint64_t loaderId = loader->InstanceId();

    controller->NextLevelReload();
    world->Step();
    EXPECT_EQ(MainController::Instance(), nullptr) << "never a dangling controller after the game scene unloads";
    EXPECT_FALSE(world->world.IsSceneLoaded("Game"));
    ASSERT_EQ(world->world.ActiveScene()->Name(), "Boot");
    const platform::SceneObject* reloaded = world->world.FindByPath(*world->world.ActiveScene(), "Loader");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded->InstanceId(), loaderId);

    // The slot emptied by the unload can be taken again: the next controller to wake becomes the
    // instance.
    auto& next = world->Add<MainController>("Next");
    EXPECT_EQ(MainController::Instance(), &next);
}

TEST_F(RaceTest, ADelayedRestartWaitsGameTime) {
    BuildRace(0, 0);
    controller->RestartLevelDelayed(1.0f);
    // Stopping the clock after the request shows that the delay runs on game time. The two frozen
    // seconds count for nothing; then 54 frames are too few for the one-second delay and 66 are
    // enough.
    world->Time().SetTimeScale(0.0f);
    StepSeconds(2);
    EXPECT_EQ(MainController::Instance(), controller) << "game time stands still at time scale 0";
    world->Time().SetTimeScale(1.0f);
    StepSeconds(0.9f);
    EXPECT_EQ(MainController::Instance(), controller);
    StepSeconds(0.2f);
    EXPECT_EQ(MainController::Instance(), nullptr);
}

TEST_F(RaceTest, LevelFiveReportsFiveEverywhere) {
    BuildRace(/*levelsPassed=*/4, 0);
    EXPECT_THAT(startEvents, ElementsAre("progression start Level 5", "design Levels:5:Started 0"));
    // Only the level number matters here; the order of the start calls is checked by the first
    // test.
    EXPECT_THAT(startCalls, ::testing::Contains("progress.SetLevel(5)"));
}

}  // namespace
}  // namespace game_test

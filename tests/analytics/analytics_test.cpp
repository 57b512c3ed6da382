/*
 * Checks which events the analytics facade sends and which counters it keeps in its model file,
 * across sessions, levels and relaunches. Tests build the facade with Create, drive it by direct
 * calls, focus and quit notices and a hand-moved clock, then compare the recorded events list in
 * exact order. Relaunch stands for a new process: only what the model file holds carries over.
 * Several tests write that file before Create, because creation is what loads it. The last test
 * builds the same objects from a scene file instead.
 */
#include "analytics/analytics.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/analytics_model.h"
#include "analytics/service_analytics_provider.h"
#include "game/save_me_ex.h"
#include "tests/game/game_test_env.h"

namespace game_test {
namespace {

using Kernel::Analysis::Analytics;
using Kernel::Analysis::AnalyticsModel;
using Kernel::Analysis::AnalyticsProviderBase;
using Kernel::Analysis::ServiceAnalyticsProvider;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

/// The facade as a scene holds it: the model asset, the service provider, the logging
/// provider, and the facade created with them set (its creation loads the model).
class AnalyticsTest : public GameTest {
protected:
    // The object stays inactive until its fields are set, so the facade starts up with its model
    // and providers already in place. Activating it first would start it without them. The model
    // member is pointed at the new model as well.
    Analytics& Create(bool debug = false) {
        model = &world->Add<AnalyticsModel>("AnalyticsModel");
        auto& service = world->Add<ServiceAnalyticsProvider>("Service provider");
        auto& logging = world->Add<AnalyticsProviderBase>("Debug provider");
        platform::SceneObject& object = InactiveObject(*world, "Analytics");
        Analytics& analytics = object.AddComponent<Analytics>();
        analytics.Debug = debug;
        analytics.Model = model;
        analytics.ProviderBase = &service;
        analytics.DebugProviderBase = &logging;
        object.SetActive(true);
        return analytics;
    }
    /// A new run of the game: a fresh world whose facade reads the model file again.
    Analytics& Relaunch() {
        // The restart comes first and the list is cleared before Create, so events afterwards
        // holds just what the new run sent, starting with its "initialize". References taken from
        // the earlier Create belong to the old world and must not be used again.
        Restart();
        events.clear();
        return Create();
    }
    /// The model as its file holds it now (read into a separate model object).
    const AnalyticsModel& Saved() {
        // The object's name picks the save file, so the probe must bear the same name as the model
        // made in Create. Reading into a separate object leaves the live model's values untouched.
        auto& probe = world->Add<AnalyticsModel>("AnalyticsModel");
        Kernel::SaveMeEx::LoadMe(probe);
        return probe;
    }

    // Set by Create to the newest model and replaced on each Relaunch; null before the first
    // Create.
    AnalyticsModel* model = nullptr;
};

TEST_F(AnalyticsTest, TheFirstLaunchIsReportedOnceEver) {
    Create();
    EXPECT_THAT(events, ElementsAre("initialize", "design GameLaunched"));
    EXPECT_TRUE(model->GameLauched);
    EXPECT_EQ(model->GameLauchedTime, platform::LocalTime::LocalTicks(kStartOfTest));

    // Each relaunch clears the list, so the single "initialize" below is from the last run. The
    // launch event stays away because GameLauched was read back as true.
    Relaunch();
    Relaunch();
    EXPECT_THAT(events, ElementsAre("initialize"));
}

TEST_F(AnalyticsTest, CountersSurviveARestartOfTheProcess) {
    Analytics& analytics = Create();
    world->loop.NotifyFocus(true);
    analytics.LevelStarted(3);
    AdvanceClock(20s);
    analytics.LevelFailed(3);
    // These five minutes fall after the failed attempt and must not count as play: the total
    // checked below is 20 seconds, not 320.
    AdvanceClock(5min);
    world->loop.NotifyQuit();

    Relaunch();
    EXPECT_TRUE(model->GameLauched);
    EXPECT_EQ(model->GameLauchedTime, platform::LocalTime::LocalTicks(kStartOfTest));
    EXPECT_EQ(model->NumSessions, 1);
    // The clock has not moved since the quit, so the current time is also the time of the quit.
    EXPECT_EQ(model->LastOnlineTime, platform::LocalTime::LocalTicks(now));
    // A failed level stays started, which lets a later run add to the same level's playtime.
    EXPECT_TRUE(model->CurrentLevelStarted);
    EXPECT_DOUBLE_EQ(model->CurrentLevelTotalPlaytime, 20.0);
    EXPECT_EQ(model->SessionStartTime, platform::LocalTime::LocalTicks(kStartOfTest));
}

TEST_F(AnalyticsTest, SessionsAreNumberedAndCarryTheTimeAwayAndTheirLength) {
    Create();
    events.clear();
    world->loop.NotifyFocus(true);
    // Losing focus does not end the session. Its length runs from gaining focus to quitting, here
    // 10 minutes, reported in seconds as 600.
    world->loop.NotifyFocus(false);
    AdvanceClock(10min);
    world->loop.NotifyQuit();
    EXPECT_THAT(events, ElementsAre("design Session:0:Started 0", "design Session:0:Played 600"));

    // Time away is counted from the quit to the next focus and reported in minutes, so 90 minutes
    // give 90, while the session length above is in seconds.
    AdvanceClock(90min);
    Relaunch();
    world->loop.NotifyFocus(true);
    EXPECT_THAT(events, ElementsAre("initialize", "design Session:1:Started 90"));
}

TEST_F(AnalyticsTest, ASessionEndedWithoutARecordedStartHasNoLength) {
    Create();
    events.clear();
    // -1 means that no session start is recorded. Without a focus notice it stays so, and quitting
    // then reports length 0 but still counts the session.
    ASSERT_EQ(model->SessionStartTime, -1);
    world->loop.NotifyQuit();
    EXPECT_THAT(events, ElementsAre("design Session:0:Played 0"));
    EXPECT_EQ(model->NumSessions, 1);
}

TEST_F(AnalyticsTest, StampsOfAnyValueInTheFileGiveAValueWithoutOverflow) {
    // The two stamps are the smallest and largest 64-bit integers. Subtracting the smallest from a
    // present-day stamp would overflow a signed 64-bit result, which is undefined behaviour in
    // C++.
    std::ofstream(DataFile("AnalyticsModel.save"))
        << R"({"GameLauched": true, "LastOnlineTime": -9223372036854775808, "GameLauchedTime": 9223372036854775807})";
    Analytics& analytics = Create();
    events.clear();
    world->loop.NotifyFocus(true);
    analytics.TutorialStepStarted(1);
    ASSERT_EQ(events.size(), 2u);
    // Only the start of each name is compared, since the exact numbers are not the point. The
    // second must be negative, because a launch stamp at the upper limit lies in the future.
    EXPECT_EQ(events[0].rfind("design Session:0:Started ", 0), 0u) << events[0];
    EXPECT_EQ(events[1].rfind("design Tutorial:1:Started -", 0), 0u) << events[1];
}

TEST_F(AnalyticsTest, FromTheHundredthSessionOnNothingIsReportedOrCounted) {
    std::ofstream(DataFile("AnalyticsModel.save")) << R"({"GameLauched": true, "NumSessions": 100})";
    Create();
    // Read after Create, so a save made during start-up would not count as a change. The
    // comparison at the end then shows that neither focus nor quit altered the file's contents.
    const std::string before = [&] {
        std::ifstream in(DataFile("AnalyticsModel.save"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    events.clear();
    world->loop.NotifyFocus(true);
    world->loop.NotifyQuit();
    EXPECT_THAT(events, IsEmpty());
    EXPECT_EQ(model->NumSessions, 100);
    EXPECT_EQ(model->SessionStartTime, -1);
    std::ifstream in(DataFile("AnalyticsModel.save"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
}

TEST_F(AnalyticsTest, ALevelsAttemptsAddUpToItsDuration) {
    Analytics& analytics = Create();
    // The level's Started event carries the seconds since the first launch, which happened in
    // Create, hence the 100 expected below.
    AdvanceClock(100s);
    events.clear();
    analytics.LevelStarted(3);
    AdvanceClock(20s);
    analytics.LevelFailed(3);
    analytics.LevelStarted(3);
    AdvanceClock(30s);
    analytics.LevelFailed(3);
    analytics.LevelStarted(3);
    AdvanceClock(40s);
    analytics.LevelCompleted(3);
    // Retries send a progression start but no second Started event. The completion carries the sum
    // of the attempts: 20 + 30 + 40 = 90 seconds.
    EXPECT_THAT(events,
                ElementsAre("progression start Level 3", "design Levels:3:Started 100", "progression fail Level 3",
                            "design Levels:3:Failed", "progression start Level 3", "progression fail Level 3",
                            "design Levels:3:Failed", "progression start Level 3", "progression complete Level 3",
                            "design Levels:3:Completed 90", "design Levels:Duration:3 90"));
    EXPECT_FALSE(model->CurrentLevelStarted);
    EXPECT_EQ(model->CurrentLevelTotalPlaytime, 0.0);
    // Read back from the file, to show that completing a level also saves the reset and does not
    // just change the model in memory.
    EXPECT_FALSE(Saved().CurrentLevelStarted);
}

TEST_F(AnalyticsTest, AttemptsInEarlierRunsCountTowardsTheSameLevel) {
    Analytics& first = Create();
    first.LevelStarted(2);
    AdvanceClock(25s);
    first.LevelFailed(2);

    // The 25 seconds of the first run come back from the file and add to the 15 played here,
    // giving 40. No Started event appears, as the level was already started in the earlier run.
    Analytics& second = Relaunch();
    second.LevelStarted(2);
    AdvanceClock(15s);
    second.LevelCompleted(2);
    EXPECT_THAT(events, ElementsAre("initialize", "progression start Level 2", "progression complete Level 2",
                                    "design Levels:2:Completed 40", "design Levels:Duration:2 40"));
}

TEST_F(AnalyticsTest, MoneyEventsNeedAPositiveAmount) {
    Analytics& analytics = Create();
    events.clear();
    // Zero and negative amounts send nothing at all, so only the two later calls reach the list,
    // one as a source and one as a sink.
    analytics.AddMoney(0, "coins", "level", "end");
    analytics.SpendMoney(-3, "coins", "shop", "helmet");
    analytics.AddMoney(30, "coins", "level", "end");
    analytics.SpendMoney(12, "coins", "shop", "helmet");
    EXPECT_THAT(events, ElementsAre("resource source coins 30 level end", "resource sink coins 12 shop helmet"));
}

TEST_F(AnalyticsTest, RewardedVideosAreReportedFirstEverAndFirstPerRun) {
    Analytics& analytics = Create();
    events.clear();
    analytics.RewardedVideoShown("double", 4);
    // The second video in the same run sends neither event, so the value 5 never shows up.
    analytics.RewardedVideoShown("double", 5);
    EXPECT_THAT(events,
                ElementsAre("design Rewarded:FirstWatched:double 4", "design Rewarded:FirstWatchedSession:double 4"));

    Analytics& again = Relaunch();
    events.clear();
    // A different name still gives no FirstWatched event: that mark is one for the whole game and
    // is saved, not one per name. The per-run mark starts afresh with the relaunch.
    again.RewardedVideoShown("skip", 6);
    EXPECT_THAT(events, ElementsAre("design Rewarded:FirstWatchedSession:skip 6"));
}

TEST_F(AnalyticsTest, TheOtherEventsCarryTheirNamesAndValues) {
    Analytics& analytics = Create();
    // Half a second is included on purpose of the values below: the tutorial's times since launch
    // keep their fraction, 2.5, while the other events pass on the number they were given.
    AdvanceClock(2500ms);
    events.clear();
    analytics.RewardedSuggested("double", 3);
    analytics.RewardedTriggered("double", 3);
    analytics.BonusLevelStarted("vault", 7);
    analytics.InterstitialShowSucceeded(8);
    analytics.TutorialStepStarted(1);
    analytics.TutorialStepFailed(1);
    analytics.TutorialStepCompleted(2);
    EXPECT_THAT(events, ElementsAre("design Rewarded:double:Suggested 3", "design Rewarded:double:Triggered 3",
                                    "design Bonus:vault:Started 7", "design Interstitials:ShowSucceeded 8",
                                    "design Tutorial:1:Started 2.5", "design Tutorial:1:Failed",
                                    "design Tutorial:2:Completed 2.5"));
}

TEST_F(AnalyticsTest, DebugWritesEveryEventToTheLogAndNothingToTheService) {
    Analytics& analytics = Create(/*debug=*/true);
    analytics.LevelStarted(3);
    AdvanceClock(1500ms);
    analytics.LevelCompleted(3);
    analytics.AddMoney(30, "coins", "level", "end");
    analytics.SpendMoney(5, "coins", "shop", "helmet");
    // The list records what reaches the service, so in debug mode even "initialize" is missing
    // from it.
    EXPECT_THAT(events, IsEmpty());
    // The log must match in full, markup included. An event without a value, such as GameLaunched,
    // has no Value part, while a value of 0 is written out.
    EXPECT_THAT(world->log.Messages(platform::LogLevel::Info),
                ElementsAre("<color=#3399ff><b>[Analytics Design]: </b>GameLaunched</color>",
                            "<color=#3399ff><b>[Analytics Progression]: </b>Start, Progression: Level 3</color>",
                            "<color=#3399ff><b>[Analytics Design]: </b>Levels:3:Started, Value: 0</color>",
                            "<color=#3399ff><b>[Analytics Progression]: </b>Complete, Progression: Level 3</color>",
                            "<color=#3399ff><b>[Analytics Design]: </b>Levels:3:Completed, Value: 1.5</color>",
                            "<color=#3399ff><b>[Analytics Design]: </b>Levels:Duration:3, Value: 1.5</color>",
                            "<color=#3399ff><b>[Analytics Resource]: </b>Type Source, Currency: coins, Amount: 30, "
                            "Type: level, Id: end</color>",
                            "<color=#3399ff><b>[Analytics Resource]: </b>Type Sink, Currency: coins, Amount: 5, "
                            "Type: shop, Id: helmet</color>"));
}

TEST_F(AnalyticsTest, AModelFileThatIsNotJsonGivesTheResetValuesAndOneWarning) {
    // The text breaks off after the last key, so it cannot be parsed and even the readable
    // GameLauched is not taken over.
    std::ofstream(DataFile("AnalyticsModel.save")) << R"({"GameLauched": true, "NumSessions": )";
    Create();
    const auto warnings = world->log.Messages(platform::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(DataFile("AnalyticsModel.save").string()), std::string::npos) << warnings[0];
    EXPECT_THAT(events, ElementsAre("initialize", "design GameLaunched")) << "a first launch, as with no file";
    EXPECT_EQ(Saved().NumSessions, 0) << "the next save replaces the broken file";
}

TEST_F(AnalyticsTest, AModelFileLackingMembersGivesTheirResetValues) {
    std::ofstream(DataFile("AnalyticsModel.save")) << R"({"GameLauched": true, "NumSessions": 4})";
    Create();
    // A value that differs from the reset value is put in first. A loader that only assigned the
    // members it found would leave 12345 standing instead of -1.
    model->SessionStartTime = 12345;
    Kernel::SaveMeEx::LoadMe(*model);
    EXPECT_EQ(model->NumSessions, 4);
    EXPECT_EQ(model->SessionStartTime, -1);
    EXPECT_TRUE(events.size() == 1u && events[0] == "initialize") << "no first launch reported again";
}

TEST_F(AnalyticsTest, TheModelFileHoldsExactlyTheNineCountersUnderTheirNames) {
    Create();
    std::ifstream in(DataFile("AnalyticsModel.save"));
    const auto json = nlohmann::json::parse(in);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    // Extra keys fail this as well as lacking ones. The spelling GameLauched is part of the file
    // format: a member missing under its name loads as its reset value, so renaming a key would
    // drop what players have saved.
    EXPECT_THAT(keys,
                ::testing::UnorderedElementsAre("GameLauched", "GameLauchedTime", "NumSessions", "LastOnlineTime",
                                                "SessionStartTime", "CurrentLevelStarted", "CurrentLevelStartTime",
                                                "CurrentLevelTotalPlaytime", "FirstTakenRewardedEver"));
    EXPECT_EQ(json["GameLauchedTime"].get<std::int64_t>(), platform::LocalTime::LocalTicks(kStartOfTest));
}

TEST_F(AnalyticsTest, WithoutAModelOrProviderTheFacadeLogsOnceAndReportsNothing) {
    platform::SceneObject& object = InactiveObject(*world, "Analytics");
    Analytics& analytics = object.AddComponent<Analytics>();
    object.SetActive(true);
    analytics.LevelStarted(1);
    analytics.LevelFailed(1);
    analytics.LevelCompleted(1);
    world->loop.NotifyFocus(true);
    world->loop.NotifyQuit();
    EXPECT_THAT(events, IsEmpty());
    // The count stays at two after five calls, so the errors do not repeat with each call.
    EXPECT_EQ(world->log.Messages(platform::LogLevel::Error).size(), 2u);
    // Without a model nothing may be saved either, so the data directory stays empty.
    EXPECT_TRUE(dataDir.Entries().empty());
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// Uses the plain GameTest fixture, because here the scene loader creates the objects and must
// resolve "Counters" and "Provider" by object name before the facade starts. If a reference were
// unset, the launch event would not arrive.
TEST_F(GameTest, AScenePlacesTheFacadeWithItsModelAndProviderByReference) {
    const auto scene = dataDir / "Boot.json";
    std::ofstream(scene) << R"({"objects": [
        {"name": "Counters", "components": [{"type": "Kernel::Analysis::AnalyticsModel"}]},
        {"name": "Provider", "components": [{"type": "Kernel::Analysis::ServiceAnalyticsProvider"}]},
        {"name": "Analytics", "components": [{"type": "Kernel::Analysis::Analytics",
                                               "Model": "Counters", "ProviderBase": "Provider"}]}]})";
    world->world.LoadSceneFile(scene.string(), platform::LoadSceneMode::Single);
    EXPECT_THAT(events, ::testing::ElementsAre("initialize", "design GameLaunched"));
    EXPECT_TRUE(std::filesystem::exists(DataFile("Counters.save"))) << "the model's object names its file";
}

}  // namespace
}  // namespace game_test

/*
 * Turns game moments into named analytics events and passes them to one provider chosen in Awake.
 * The once-only and duration events rest on counters in Model, which Awake loads first and each
 * change writes back through Save, so they carry over restarts. LevelStarted has to come before
 * LevelFailed or LevelCompleted, because those two measure from the stamp it takes. Without a
 * provider events are dropped; without a Model the counters and the events that hang on them are
 * skipped, while the rest still go out.
 */
#include "analytics/analytics.h"

#include "game/save_me_ex.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/local_time.h"

namespace Kernel::Analysis {

namespace {

std::int64_t Now() { return platform::LocalTime::LocalTicksNow(); }

// Event values are single precision; durations are computed in double and narrowed here.
float Value(double v) { return static_cast<float>(v); }

std::string Num(int n) { return std::to_string(n); }

}  // namespace

void Analytics::Awake() {
    // Scene data without a model or provider is logged once; events then go nowhere
    // instead of ending the game.
    if (Model) SaveMeEx::LoadMe(*Model);
    else platform::Log::Error("Analytics on '" + Name() + "' has no Model: counters are not kept");
    // The swap comes before Initialize, so only the provider that will receive events is
    // initialised. With Debug set and no DebugProviderBase, the reference ends up empty and the
    // error below is logged.
    if (Debug) ProviderBase = DebugProviderBase;
    if (ProviderBase) ProviderBase->Initialize();
    else platform::Log::Error("Analytics on '" + Name() + "' has no provider: events are not reported");
    // Must follow LoadMe, whose stored GameLauched flag decides whether this is the first launch,
    // and Initialize, because it may send an event at once.
    GameLaunched();
}

void Analytics::OnApplicationFocus(bool focused) {
    if (focused) SessionStarted();
}

void Analytics::OnApplicationQuit() { SessionEnded(); }

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& progression01) {
    if (ProviderBase) ProviderBase->ProgressionEvent(status, progression01);
}

void Analytics::DesignEvent(const std::string& eventName) {
    if (ProviderBase) ProviderBase->DesignEvent(eventName);
}

void Analytics::DesignEvent(const std::string& eventName, float eventValue) {
    if (ProviderBase) ProviderBase->DesignEvent(eventName, eventValue);
}

void Analytics::ResourceEvent(ResourceFlowType flowType, int amount, const std::string& currency,
                              const std::string& type, const std::string& id) {
    if (ProviderBase) ProviderBase->ResourceEvent(flowType, amount, currency, type, id);
}

// Requires a non-null Model; each caller tests it first.
void Analytics::Save() { SaveMeEx::SaveMe(*Model); }

void Analytics::GameLaunched() {
    if (!Model || Model->GameLauched) return;
    DesignEvent("GameLaunched");
    Model->GameLauched = true;
    Model->GameLauchedTime = Now();
    Save();
}

void Analytics::SessionStarted() {
    if (!Model || Model->NumSessions >= kMaxReportedSessions) return;
    Model->SessionStartTime = Now();
    Save();
    // The number counts ended sessions, so the first is "Session:0" with value 0 and the last
    // reported is 99. Every focus gain restarts SessionStartTime, but the number moves only in
    // SessionEnded.
    DesignEvent("Session:" + Num(Model->NumSessions) + ":Started", Value(Model->OfflineTimeMinutes()));
}

void Analytics::SessionEnded() {
    if (!Model || Model->NumSessions >= kMaxReportedSessions) return;
    // Sent before the increment so that Played carries the same number as its Started event.
    DesignEvent("Session:" + Num(Model->NumSessions) + ":Played", Value(Model->SessionLength()));
    Model->NumSessions += 1;
    Model->LastOnlineTime = Now();
    Save();
}

void Analytics::LevelStarted(int level) {
    ProgressionEvent(ProgressionStatus::Start, "Level " + Num(level));
    // Taken for every attempt, ahead of the guard, since retries and runs without a Model need it
    // as well.
    _currentLevelStartTime = Now();
    if (!Model || Model->CurrentLevelStarted) return;
    // Reported for the first attempt only: LevelFailed leaves CurrentLevelStarted set, and
    // LevelCompleted clears it. The value is wall-clock seconds since the first launch, time away
    // from the game included.
    DesignEvent("Levels:" + Num(level) + ":Started", Value(Model->TotalGameplayTimeSinceFirstLaunch()));
    Model->CurrentLevelStarted = true;
    Model->CurrentLevelStartTime = Now();
    Model->CurrentLevelTotalPlaytime = 0;
    Save();
}

void Analytics::LevelFailed(int level) {
    if (Model) {
        Model->CurrentLevelTotalPlaytime += AnalyticsModel::SecondsSince(_currentLevelStartTime);
        Save();
    }
    ProgressionEvent(ProgressionStatus::Fail, "Level " + Num(level));
    DesignEvent("Levels:" + Num(level) + ":Failed");
}

void Analytics::LevelCompleted(int level) {
    const double previous = Model ? Model->CurrentLevelTotalPlaytime : 0.0;
    // Failed attempts plus this one: failures of 40 s and 25 s and a final 30 s give 95. Read
    // before the counter is cleared below.
    const float total = Value(previous + AnalyticsModel::SecondsSince(_currentLevelStartTime));
    ProgressionEvent(ProgressionStatus::Complete, "Level " + Num(level));
    DesignEvent("Levels:" + Num(level) + ":Completed", total);
    DesignEvent("Levels:Duration:" + Num(level), total);
    if (!Model) return;
    Model->CurrentLevelStarted = false;
    Model->CurrentLevelTotalPlaytime = 0;
    Save();
}

void Analytics::AddMoney(int amount, const std::string& currency, const std::string& type, const std::string& id) {
    if (amount > 0) ResourceEvent(ResourceFlowType::Source, amount, currency, type, id);
}

void Analytics::SpendMoney(int amount, const std::string& currency, const std::string& type, const std::string& id) {
    // The flow type carries the direction, so spending 50 goes out as Sink with 50, not -50; zero
    // and negative amounts are dropped.
    if (amount > 0) ResourceEvent(ResourceFlowType::Sink, amount, currency, type, id);
}

void Analytics::RewardedVideoShown(const std::string& name, int level) {
    // With a Model, the first video ever sends both events; the first one of a later run sends
    // only the session event, whose flag is not persisted.
    FirstTakenRewardedEver(name, level);
    FirstTakenRewardedSession(name, level);
}

void Analytics::FirstTakenRewardedEver(const std::string& name, int level) {
    if (!Model || Model->FirstTakenRewardedEver) return;
    DesignEvent("Rewarded:FirstWatched:" + name, static_cast<float>(level));
    Model->FirstTakenRewardedEver = true;
    Save();
}

void Analytics::FirstTakenRewardedSession(const std::string& name, int level) {
    if (_rewardedWatchedThisSession) return;
    _rewardedWatchedThisSession = true;
    DesignEvent("Rewarded:FirstWatchedSession:" + name, static_cast<float>(level));
}

void Analytics::RewardedSuggested(const std::string& name, int level) {
    DesignEvent("Rewarded:" + name + ":Suggested", static_cast<float>(level));
}

void Analytics::RewardedTriggered(const std::string& name, int level) {
    DesignEvent("Rewarded:" + name + ":Triggered", static_cast<float>(level));
}

void Analytics::BonusLevelStarted(const std::string& name, int level) {
    DesignEvent("Bonus:" + name + ":Started", static_cast<float>(level));
}

void Analytics::InterstitialShowSucceeded(int level) {
    DesignEvent("Interstitials:ShowSucceeded", static_cast<float>(level));
}

void Analytics::TutorialStepStarted(int tutorialStep) {
    const float sinceLaunch = Model ? Value(Model->TotalGameplayTimeSinceFirstLaunch()) : 0.0f;
    DesignEvent("Tutorial:" + Num(tutorialStep) + ":Started", sinceLaunch);
}

void Analytics::TutorialStepFailed(int tutorialStep) { DesignEvent("Tutorial:" + Num(tutorialStep) + ":Failed"); }

void Analytics::TutorialStepCompleted(int tutorialStep) {
    const float sinceLaunch = Model ? Value(Model->TotalGameplayTimeSinceFirstLaunch()) : 0.0f;
    DesignEvent("Tutorial:" + Num(tutorialStep) + ":Completed", sinceLaunch);
}

}  // namespace Kernel::Analysis

TRIKE_COMPONENT(Kernel::Analysis::Analytics);

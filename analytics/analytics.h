// analytics: Analytics, the facade the game reports to. It names the events, computes
// their values from the persisted counters (AnalyticsModel) and hands each event to one
// provider: ProviderBase, or DebugProviderBase (the logging one) when Debug is set.
// The application's focus and quit notifications drive the session events; the race
// controller calls LevelStarted, LevelFailed and LevelCompleted.
#pragma once

#include <cstdint>
#include <string>

#include "analytics/analytics_model.h"
#include "analytics/analytics_provider_base.h"
#include "game/level_analytics.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace Kernel::Analysis {

class Analytics : public platform::Behaviour, public LevelAnalytics {
public:
    /// Sessions from this one on are neither reported nor counted.
    static constexpr std::int32_t kMaxReportedSessions = 100;

    /// When set, events go to DebugProviderBase instead of ProviderBase (configuration).
    bool Debug = false;
    /// The persisted counters (configuration: a model data asset).
    platform::Ref<AnalyticsModel> Model;
    /// The provider in use (configuration; replaced by DebugProviderBase when Debug is set).
    platform::Ref<AnalyticsProviderBase> ProviderBase;
    /// The logging provider (configuration).
    platform::Ref<AnalyticsProviderBase> DebugProviderBase;

    template <class V> void Fields(V& v) {
        v("Debug", Debug);
        v("Model", Model);
        v("ProviderBase", ProviderBase);
        v("DebugProviderBase", DebugProviderBase);
    }

    /// Loads the model, picks and initialises the provider, reports the first launch.
    void Awake() override;
    /// Gaining focus (also the first time, at start) starts a session; losing it does nothing.
    void OnApplicationFocus(bool focused) override;
    /// Quitting ends the session.
    void OnApplicationQuit() override;

    // Forwarding to the provider in use, arguments unchanged.
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression01);
    virtual void DesignEvent(const std::string& eventName);
    virtual void DesignEvent(const std::string& eventName, float eventValue);
    virtual void ResourceEvent(ResourceFlowType flowType, int amount, const std::string& currency,
                               const std::string& type, const std::string& id);

    // Events. `level` is the number of the level played (levels passed + 1).
    void GameLaunched();
    void SessionStarted();
    void SessionEnded();
    void LevelStarted(int level) override;
    void LevelFailed(int level) override;
    void LevelCompleted(int level) override;
    void AddMoney(int amount, const std::string& currency, const std::string& type, const std::string& id);
    void SpendMoney(int amount, const std::string& currency, const std::string& type, const std::string& id);
    void RewardedVideoShown(const std::string& name, int level);
    void FirstTakenRewardedEver(const std::string& name, int level);
    void FirstTakenRewardedSession(const std::string& name, int level);
    void RewardedSuggested(const std::string& name, int level);
    void RewardedTriggered(const std::string& name, int level);
    void BonusLevelStarted(const std::string& name, int level);
    void InterstitialShowSucceeded(int level);
    void TutorialStepStarted(int tutorialStep);
    void TutorialStepFailed(int tutorialStep);
    void TutorialStepCompleted(int tutorialStep);

private:
    void Save();

    /// Local time in ticks at which the current attempt at the level started (memory only).
    std::int64_t _currentLevelStartTime = 0;
    /// A rewarded video was reported while this facade lives.
    bool _rewardedWatchedThisSession = false;
};

}  // namespace Kernel::Analysis

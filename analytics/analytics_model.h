// analytics: the game's analytics events (Kernel::Analysis): the facade that names the
// events and keeps the counters that must survive restarts, its providers, and the
// connection of install attribution. Not for transport: the services in
// platform/services deliver what the providers hand them.
//
// This file: AnalyticsModel, the persisted counters, kept as a JSON model file. Times are
// local wall-clock readings in ticks of 100 ns since 0001-01-01 (platform::LocalTime).
#pragma once

#include <cstdint>

#include "game/hyper_model.h"

namespace Kernel::Analysis {

class AnalyticsModel : public Kernel::HyperModel {
public:
    /// The first launch has been reported.
    bool GameLauched = false;
    /// Local time of the first launch, in ticks.
    std::int64_t GameLauchedTime = 0;
    /// Sessions ended so far.
    std::int32_t NumSessions = 0;
    /// Local time at which the last session ended, in ticks; 0 when none has ended.
    std::int64_t LastOnlineTime = 0;
    /// Local time at which the current session started, in ticks; -1 until one starts.
    std::int64_t SessionStartTime = -1;
    /// The first start of the current level has been reported and it is not completed yet.
    bool CurrentLevelStarted = false;
    /// Local time of that first start, in ticks.
    std::int64_t CurrentLevelStartTime = 0;
    /// Seconds spent on the current level in attempts that failed.
    double CurrentLevelTotalPlaytime = 0;
    /// The first rewarded video ever has been reported.
    bool FirstTakenRewardedEver = false;

    template <class V> void Fields(V& v) {
        HyperModel::Fields(v);
        v("GameLauched", GameLauched, SaveMeAttribute);
        v("GameLauchedTime", GameLauchedTime, SaveMeAttribute);
        v("NumSessions", NumSessions, SaveMeAttribute);
        v("LastOnlineTime", LastOnlineTime, SaveMeAttribute);
        v("SessionStartTime", SessionStartTime, SaveMeAttribute);
        v("CurrentLevelStarted", CurrentLevelStarted, SaveMeAttribute);
        v("CurrentLevelStartTime", CurrentLevelStartTime, SaveMeAttribute);
        v("CurrentLevelTotalPlaytime", CurrentLevelTotalPlaytime, SaveMeAttribute);
        v("FirstTakenRewardedEver", FirstTakenRewardedEver, SaveMeAttribute);
    }
    void VisitModel(platform::FieldWriter& writer) override { Fields(writer); }
    void VisitModel(platform::FieldReader& reader) override { Fields(reader); }

    /// Every counter back to the values above.
    void Reset() override;

    // Computed on each read, against the wall clock now.
    /// Minutes (with fraction) since the last session ended; 0 when none has ended.
    double OfflineTimeMinutes() const;
    /// Seconds since the current session started; 0 when no session start is recorded
    /// (the start still at its reset value -1, or 0).
    double SessionLength() const;
    /// Seconds since the first launch.
    double TotalGameplayTimeSinceFirstLaunch() const;

    /// Seconds from a local time in ticks to now.
    static double SecondsSince(std::int64_t ticks);
};

}  // namespace Kernel::Analysis

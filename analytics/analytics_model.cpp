#include "analytics/analytics_model.h"

#include <limits>

#include "platform/scene/registry.h"
#include "platform/storage/local_time.h"

namespace Kernel::Analysis {

namespace {
constexpr double kTicksPerSecond = 10'000'000.0;
constexpr double kSecondsPerMinute = 60.0;
}  // namespace

void AnalyticsModel::Reset() {
    GameLauched = false;
    GameLauchedTime = 0;
    NumSessions = 0;
    LastOnlineTime = 0;
    SessionStartTime = -1;
    CurrentLevelStarted = false;
    CurrentLevelStartTime = 0;
    CurrentLevelTotalPlaytime = 0;
    FirstTakenRewardedEver = false;
}

double AnalyticsModel::SecondsSince(std::int64_t ticks) {
    const std::int64_t now = platform::LocalTime::LocalTicksNow();
    // The stored ticks come from a file and may be any 64-bit value: subtract exactly when
    // the difference fits, else in double (a nonsense stamp gives a nonsense duration, not
    // an overflow).
    const bool fits = ticks >= 0 ? now >= std::numeric_limits<std::int64_t>::min() + ticks
                                 : now <= std::numeric_limits<std::int64_t>::max() + ticks;
    const double difference =
        fits ? static_cast<double>(now - ticks) : static_cast<double>(now) - static_cast<double>(ticks);
    return difference / kTicksPerSecond;
}

double AnalyticsModel::OfflineTimeMinutes() const {
    return LastOnlineTime == 0 ? 0.0 : SecondsSince(LastOnlineTime) / kSecondsPerMinute;
}

double AnalyticsModel::SessionLength() const {
    // A session that ends before any start was recorded (the reset value -1) would otherwise
    // report the whole age of the calendar, about 63 billion seconds.
    return SessionStartTime <= 0 ? 0.0 : SecondsSince(SessionStartTime);
}

double AnalyticsModel::TotalGameplayTimeSinceFirstLaunch() const { return SecondsSince(GameLauchedTime); }

}  // namespace Kernel::Analysis

TRIKE_COMPONENT(Kernel::Analysis::AnalyticsModel);

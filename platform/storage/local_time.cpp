#include "platform/storage/local_time.h"

#include <ctime>

namespace platform {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Seconds from 1970-01-01 back to 0001-01-01, and on to the last second of 9999-12-31.
constexpr std::int64_t kFirstUnixSecond = -LocalTime::kTicksAtUnixEpoch / kTicksPerSecond;
constexpr std::int64_t kLastUnixSecond = LocalTime::kMaxTicks / kTicksPerSecond + kFirstUnixSecond;
static_assert(kFirstUnixSecond == -62'135'596'800);
static_assert(kLastUnixSecond == 253'402'300'799);

std::optional<LocalTime::TimePoint> g_nowOverride;

// Ticks since 0001-01-01 of the instant shifted by `offset`, clamped to [0, kMaxTicks].
// Works in whole seconds first so that no intermediate overflows, whatever the clock's unit.
std::int64_t TicksSinceYearOne(LocalTime::TimePoint instant, std::chrono::seconds offset) {
    const auto sinceEpoch = instant.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const std::int64_t subTicks = std::chrono::floor<LocalTime::Ticks>(sinceEpoch - seconds).count();
    const std::int64_t unixSeconds = static_cast<std::int64_t>(seconds.count()) + offset.count();
    if (unixSeconds < kFirstUnixSecond) {
        return 0;
    }
    if (unixSeconds > kLastUnixSecond) {
        return LocalTime::kMaxTicks;
    }
    return (unixSeconds - kFirstUnixSecond) * kTicksPerSecond + subTicks;
}

}  // namespace

std::int64_t LocalTime::UtcTicks(TimePoint instant) { return TicksSinceYearOne(instant, std::chrono::seconds(0)); }

std::int64_t LocalTime::ToBinary(TimePoint instant) {
    const auto bits = static_cast<std::uint64_t>(UtcTicks(instant)) | kLocalKindBit;
    return static_cast<std::int64_t>(bits);
}

std::string LocalTime::Stamp(TimePoint instant) { return std::to_string(ToBinary(instant)); }

std::chrono::seconds LocalTime::UtcOffset(TimePoint instant) {
    // Re-read TZ each time: localtime_r alone may keep a zone read earlier.
    ::tzset();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(instant));
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        return std::chrono::seconds(0);
    }
    return std::chrono::seconds(local.tm_gmtoff);
}

std::int64_t LocalTime::LocalTicks(TimePoint instant, std::chrono::seconds utcOffset) {
    return TicksSinceYearOne(instant, utcOffset);
}

std::int64_t LocalTime::LocalTicks(TimePoint instant) { return LocalTicks(instant, UtcOffset(instant)); }

LocalTime::TimePoint LocalTime::Now() { return g_nowOverride ? *g_nowOverride : std::chrono::system_clock::now(); }

void LocalTime::SetNowOverride(std::optional<TimePoint> instant) { g_nowOverride = instant; }

}  // namespace platform

#include "platform/storage/local_time.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

using namespace std::chrono;
using TimePoint = LocalTime::TimePoint;

// An instant given as seconds and microseconds since 1970-01-01 00:00:00 UTC (microseconds
// are the finest unit every standard library's system clock holds).
TimePoint At(std::int64_t unixSeconds, std::int64_t micros = 0) {
    return TimePoint(duration_cast<system_clock::duration>(seconds(unixSeconds) + microseconds(micros)));
}

// Worked by hand. Days from 0001-01-01 to 1970-01-01: 1969 years of 365 days plus
// 1969/4 - 1969/100 + 1969/400 = 492 - 19 + 4 = 477 leap days = 719162 days, and a day is
// 864'000'000'000 ticks, so 1970-01-01 is 621'355'968'000'000'000 ticks. With bit 63 set the
// value read as signed is ticks - 2^63 = 621355968000000000 - 9223372036854775808.
struct Fixed {
    const char* label;
    TimePoint instant;
    std::int64_t utcTicks;
    std::string stamp;
};

const Fixed kFixed[] = {
    {"1970-01-01 00:00:00", At(0), 621'355'968'000'000'000, "-8602016068854775808"},
    // 2000-01-01 is 10957 days after 1970-01-01 (30 years, 7 leap days): 946684800 s.
    // Ticks: (62135596800 + 946684800) * 10^7.
    {"2000-01-01 00:00:00", At(946'684'800), 630'822'816'000'000'000, "-8592549220854775808"},
    // 2021-03-04 05:06:07.123456: 18628 days to 2021-01-01 (51 years, 13 leap days), plus
    // 31 + 28 + 3 days, is 18690 days; 18690 * 86400 + 18367 = 1614834367 s; and .123456 s is
    // 1234560 ticks. Ticks: (62135596800 + 1614834367) * 10^7 + 1234560.
    {"2021-03-04 05:06:07.123456", At(1'614'834'367, 123'456), 637'504'311'671'234'560, "-8585867725183541248"},
    // One microsecond before 1970 rounds down, not toward zero.
    {"1969-12-31 23:59:59.999999", At(0, -1), 621'355'967'999'999'990, "-8602016068854775818"},
};

TEST(LocalTime, BinaryEncodingOfFixedInstants) {
    for (const Fixed& f : kFixed) {
        SCOPED_TRACE(f.label);
        EXPECT_EQ(LocalTime::UtcTicks(f.instant), f.utcTicks);
        const std::int64_t binary = LocalTime::ToBinary(f.instant);
        EXPECT_LT(binary, 0);
        EXPECT_EQ(static_cast<std::uint64_t>(binary) & LocalTime::kLocalKindBit, LocalTime::kLocalKindBit);
        EXPECT_EQ(static_cast<std::int64_t>(static_cast<std::uint64_t>(binary) & ~LocalTime::kLocalKindBit),
                  f.utcTicks);
        EXPECT_EQ(LocalTime::Stamp(f.instant), f.stamp);
    }
}

TEST(LocalTime, InstantsOutsideTheCalendarAreClamped) {
    // Only clocks coarser than nanoseconds reach years 1 and 10000.
    if (duration_cast<seconds>(system_clock::duration::max()).count() < 253'402'300'800) {
        GTEST_SKIP() << "this system clock cannot hold the year 10000";
    }
    EXPECT_EQ(LocalTime::UtcTicks(At(-62'135'596'801)), 0);
    EXPECT_EQ(LocalTime::Stamp(At(-62'135'596'801)), "-9223372036854775808");
    EXPECT_EQ(LocalTime::UtcTicks(At(-62'135'596'800)), 0);
    EXPECT_EQ(LocalTime::UtcTicks(At(253'402'300'799, 999'999)), 3'155'378'975'999'999'990);
    EXPECT_EQ(LocalTime::UtcTicks(At(253'402'300'800)), LocalTime::kMaxTicks);
}

TEST(LocalTime, LocalTicksShiftTheUtcTicksByTheZoneOffset) {
    const TimePoint instant = At(1'614'834'367, 123'456);
    const std::int64_t utc = 637'504'311'671'234'560;
    const std::int64_t ticksPerHour = 36'000'000'000;
    EXPECT_EQ(LocalTime::LocalTicks(instant, hours(0)), utc);
    EXPECT_EQ(LocalTime::LocalTicks(instant, hours(2)), utc + 2 * ticksPerHour);
    EXPECT_EQ(LocalTime::LocalTicks(instant, hours(-5)), utc - 5 * ticksPerHour);
    EXPECT_EQ(LocalTime::LocalTicks(instant, hours(5) + minutes(30)), utc + 11 * ticksPerHour / 2);
}

// Runs with TZ set to a POSIX zone rule (no zone database needed) and restores it after.
class TimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            _oldTz = tz;
        }
    }
    void TearDown() override {
        if (_oldTz) {
            ::setenv("TZ", _oldTz->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    static void UseZone(const char* rule) { ::setenv("TZ", rule, 1); }

private:
    std::optional<std::string> _oldTz;
};

TEST_F(TimeZoneTest, UtcOffsetFollowsTheProcessTimeZone) {
    const TimePoint winter = At(946'684'800);  // 2000-01-01 00:00 UTC
    const TimePoint summer = At(962'409'600);  // 2000-07-01 00:00 UTC
    const struct {
        const char* rule;
        seconds winter;
        seconds summer;
    } cases[] = {
        {"UTC0", seconds(0), seconds(0)},
        {"EST5", hours(-5), hours(-5)},
        {"<+0530>-5:30", hours(5) + minutes(30), hours(5) + minutes(30)},
        // Central European time: +1, +2 from the last Sunday of March to the last of October.
        {"CET-1CEST,M3.5.0,M10.5.0/3", hours(1), hours(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        UseZone(c.rule);
        EXPECT_EQ(LocalTime::UtcOffset(winter), c.winter);
        EXPECT_EQ(LocalTime::UtcOffset(summer), c.summer);
        EXPECT_EQ(LocalTime::LocalTicks(summer), LocalTime::UtcTicks(summer) + c.summer.count() * 10'000'000);
    }
    // The save stamps stay UTC whatever the zone.
    UseZone("EST5");
    EXPECT_EQ(LocalTime::Stamp(winter), "-8592549220854775808");
}

TEST(LocalTime, NowCanBePinned) {
    const TimePoint pinned = At(946'684'800);
    LocalTime::SetNowOverride(pinned);
    EXPECT_EQ(LocalTime::Now(), pinned);
    EXPECT_EQ(LocalTime::StampNow(), "-8592549220854775808");
    EXPECT_EQ(LocalTime::LocalTicksNow(), LocalTime::LocalTicks(pinned));
    LocalTime::SetNowOverride(std::nullopt);

    // Back on the system clock: a stamp of this century.
    const std::int64_t now = LocalTime::UtcTicks(LocalTime::Now());
    EXPECT_GT(now, 630'822'816'000'000'000);
    EXPECT_EQ(LocalTime::StampNow().front(), '-');
}

}  // namespace
}  // namespace platform

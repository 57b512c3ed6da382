// platform/storage: the wall-clock encodings the game stores. All of them count ticks of
// 100 ns since 0001-01-01 00:00:00 in the proleptic Gregorian calendar:
//  - the binary local-time encoding of the save stamps: the instant in UTC as ticks, with
//    bit 63 set to mark a local time; read as a signed 64-bit integer it is negative, and a
//    stamp is its decimal text ("-8586...");
//  - local date-time ticks for the analytics counters: the local wall-clock reading as
//    ticks, no marker bit.
// Every function takes the time point, so tests pin fixed instants; the "Now" forms read
// the wall clock, which tests can also pin. Not for game time or frame timing (core/time.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>

namespace platform {

class LocalTime {
public:
    /// One tick: 100 ns.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    using TimePoint = std::chrono::system_clock::time_point;

    /// Ticks from 0001-01-01 00:00:00 to 1970-01-01 00:00:00 (719162 days).
    static constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
    /// The last tick of 9999-12-31, the end of the encodable range.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    /// Bit 63: marks an encoded time as local.
    static constexpr std::uint64_t kLocalKindBit = std::uint64_t{1} << 63;

    /// The instant as UTC ticks since 0001-01-01, clamped to [0, kMaxTicks].
    static std::int64_t UtcTicks(TimePoint instant);
    /// The binary local-time encoding of the instant: UtcTicks with bit 63 set, as signed.
    static std::int64_t ToBinary(TimePoint instant);
    /// Decimal text of ToBinary, e.g. "-8602016068854775808" for 1970-01-01 00:00 UTC.
    static std::string Stamp(TimePoint instant);

    /// Offset of the process's time zone (TZ) from UTC at the instant, daylight saving included.
    static std::chrono::seconds UtcOffset(TimePoint instant);
    /// Ticks of the local wall-clock reading at the instant for a zone `utcOffset` ahead of UTC,
    /// clamped to [0, kMaxTicks].
    static std::int64_t LocalTicks(TimePoint instant, std::chrono::seconds utcOffset);
    /// LocalTicks in the process's time zone.
    static std::int64_t LocalTicks(TimePoint instant);

    /// The wall clock: the system clock, or the pinned instant while one is set.
    static TimePoint Now();
    /// Pins Now() to `instant` (tests), or back to the system clock with none.
    static void SetNowOverride(std::optional<TimePoint> instant);
    /// Stamp(Now()).
    static std::string StampNow() { return Stamp(Now()); }
    /// LocalTicks(Now()).
    static std::int64_t LocalTicksNow() { return LocalTicks(Now()); }
};

}  // namespace platform

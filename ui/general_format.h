// ui: the text of the numbers the counters show (coins, drift score, race time).
//
// FormatGeneral7 writes a single-precision number in the general format with up to 7
// significant digits: plain digits while the decimal exponent lies in −4 … 6 (1234,
// 1.5, 0.0001), the exponent form beyond (1.234568E+07, 1E-05), trailing zeros dropped,
// '.' as the decimal point and no group separators whatever the system's locale.
#pragma once

#include <string>

/// The general 7-significant-digit text of value: 1234 → "1234", 0.1 → "0.1",
/// 12345678 → "1.234568E+07". Zero of either sign is "0"; NaN is "NaN"; the infinities
/// are "Infinity" and "-Infinity".
std::string FormatGeneral7(float value);

/// The race clock as "SS:mmm": t rounded to the nearest millisecond, then the whole
/// seconds (at least two digits, not wrapped at 60) and the milliseconds (three digits):
/// 7.25 → "07:250", 75.5 → "75:500", 59.9996 → "60:000". A negative time or NaN shows as
/// "00:000" (the clock never runs backwards); times beyond 99 999 999 s show that much.
std::string FormatRaceTime(float seconds);

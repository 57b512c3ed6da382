// The counters' number text: the general format with 7 significant digits, and the race
// clock's seconds and milliseconds.
#include <gtest/gtest.h>

#include <limits>

#include "ui/general_format.h"

namespace {

struct GeneralCase {
    float value;
    const char* text;
};

class FormatGeneral7Test : public testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneral7Test, WritesTheGeneralFormat) {
    EXPECT_EQ(FormatGeneral7(GetParam().value), GetParam().text) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatGeneral7Test,
                         testing::Values(
                             // Whole numbers below ten million: plain digits, no separators, no decimals.
                             GeneralCase{1234.0f, "1234"}, GeneralCase{0.0f, "0"}, GeneralCase{-0.0f, "0"},
                             GeneralCase{7.0f, "7"}, GeneralCase{-42.0f, "-42"}, GeneralCase{1000000.0f, "1000000"},
                             GeneralCase{9999999.0f, "9999999"},
                             // Fractions: the float's value to 7 significant digits, trailing zeros dropped.
                             GeneralCase{1.5f, "1.5"}, GeneralCase{0.1f, "0.1"}, GeneralCase{0.3f, "0.3"},
                             GeneralCase{3.14159265f, "3.141593"}, GeneralCase{-2.25f, "-2.25"},
                             GeneralCase{123.456f, "123.456"}, GeneralCase{0.0001f, "0.0001"},
                             GeneralCase{0.000123456f, "0.000123456"},
                             // Rounding carries into a new digit, and the exponent follows it.
                             GeneralCase{0.000099999997f, "0.0001"}, GeneralCase{0.99999994f, "0.9999999"},
                             GeneralCase{1234567.5f, "1234568"}, GeneralCase{1234568.5f, "1234569"},
                             // Ten million and above, and below 0.0001: the exponent form.
                             GeneralCase{10000000.0f, "1E+07"}, GeneralCase{12345678.0f, "1.234568E+07"},
                             GeneralCase{-12345678.0f, "-1.234568E+07"}, GeneralCase{1e20f, "1E+20"},
                             GeneralCase{std::numeric_limits<float>::max(), "3.402823E+38"},
                             GeneralCase{0.00001f, "1E-05"}, GeneralCase{0.0000123456f, "1.23456E-05"},
                             GeneralCase{std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
                             // Not numbers.
                             GeneralCase{std::numeric_limits<float>::quiet_NaN(), "NaN"},
                             GeneralCase{std::numeric_limits<float>::infinity(), "Infinity"},
                             GeneralCase{-std::numeric_limits<float>::infinity(), "-Infinity"}));

struct TimeCase {
    float seconds;
    const char* text;
};

class FormatRaceTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(FormatRaceTimeTest, WritesSecondsAndMilliseconds) {
    EXPECT_EQ(FormatRaceTime(GetParam().seconds), GetParam().text) << GetParam().seconds;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatRaceTimeTest,
                         testing::Values(TimeCase{0.0f, "00:000"}, TimeCase{7.25f, "07:250"}, TimeCase{75.5f, "75:500"},
                                         // Rounded to the millisecond first, then cut to whole seconds.
                                         TimeCase{59.9996f, "60:000"}, TimeCase{59.9994f, "59:999"},
                                         TimeCase{0.0004f, "00:000"}, TimeCase{0.0005f, "00:001"},
                                         TimeCase{1.0f, "01:000"}, TimeCase{600.123f, "600:123"},
                                         // The clock never runs backwards or off the end.
                                         TimeCase{-3.5f, "00:000"},
                                         TimeCase{std::numeric_limits<float>::quiet_NaN(), "00:000"},
                                         TimeCase{std::numeric_limits<float>::infinity(), "99999999:999"}));

}  // namespace

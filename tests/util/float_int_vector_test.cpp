// The numeric helpers: ordinals, range tests, rounding to a step (half to even),
// remapping, the relative equality test, and the vector masks and interpolations.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "util/float_ex.h"
#include "util/int_ex.h"
#include "util/vector3_ex.h"

using platform::Vector3;

namespace {

// Checks the numeric helpers as plain functions: literal values go in and the results are
// compared, mostly exactly, with no world or shared state. For ordinals the last two digits
// decide, so 11 to 13 and 111 to 113 end in "th" while 21 and 101 follow their last digit; zero
// and negative numbers get no suffix. The float tests cover halves, reversed ranges, NaN and
// infinity, and the vector tests cover masks and factors outside 0 to 1.
TEST(IntEx, ToOrdinal) {
    struct Case {
        int num;
        const char* text;
    } cases[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},       {4, "4th"},   {11, "11th"},   {12, "12th"},
        {13, "13th"},   {21, "21st"},   {22, "22nd"},     {23, "23rd"}, {101, "101st"}, {111, "111th"},
        {112, "112th"}, {113, "113th"}, {1000, "1000th"}, {0, "0"},     {-3, "-3"},     {-11, "-11"},
    };
    for (const Case& c : cases) EXPECT_EQ(IntEx::ToOrdinal(c.num), c.text) << c.num;
}

TEST(FloatEx, InRangeIncludesBothEnds) {
    EXPECT_TRUE(FloatEx::InRange(1.0f, 1.0f, 2.0f));
    EXPECT_TRUE(FloatEx::InRange(2.0f, 1.0f, 2.0f));
    EXPECT_FALSE(FloatEx::InRange(2.0001f, 1.0f, 2.0f));
    // NaN fails every ordered comparison, so it counts as outside any range.
    EXPECT_FALSE(FloatEx::InRange(std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f));
}

TEST(FloatEx, RoundToGoesHalfToEven) {
    struct Case {
        float f, to, expected;
    } cases[] = {
        {2.5f, 1, 2}, {3.5f, 1, 4},   {-2.5f, 1, -2}, {-3.5f, 1, -4},       {2.4f, 1, 2},
        {7, 5, 5},    {12.5f, 5, 10}, {17.5f, 5, 20}, {0.3f, 0.25f, 0.25f},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatEx::RoundTo(c.f, c.to), c.expected) << c.f << " to " << c.to;
    EXPECT_EQ(FloatEx::RoundTo(2.5f), 2.0f) << "default step 1";
}

TEST(FloatEx, Remap) {
    EXPECT_EQ(FloatEx::Remap01(15, 10, 20), 0.5f);
    // The raw value is (25 - 10) / 10 = 1.5, which Remap01 clamps to 1; plain Remap below returns
    // the 1.5.
    EXPECT_EQ(FloatEx::Remap01(25, 10, 20), 1.0f);
    EXPECT_EQ(FloatEx::Remap01(5, 10, 20), 0.0f);
    EXPECT_EQ(FloatEx::Remap(25, 10, 20, 0, 1), 1.5f) << "no clamp by default";
    EXPECT_EQ(FloatEx::Remap(15, 10, 20, 100, 200), 150.0f);
    // Both differences are negative, (15 - 20) / (10 - 20), so the signs cancel.
    EXPECT_EQ(FloatEx::Remap(15, 20, 10, 0, 1), 0.5f) << "a reversed source range";
    // Unclamped this would be 2 * 4 = 8, and the next line would give -4.
    EXPECT_EQ(FloatEx::Remap(30, 10, 20, 0, 4, true), 4.0f);
    EXPECT_EQ(FloatEx::Remap(0, 10, 20, 0, 4, true), 0.0f);
    // Below from2 is tested first: with a reversed target range everything under
    // from2 clamps to it.
    EXPECT_EQ(FloatEx::Remap(15, 10, 20, 1, 0, true), 1.0f);
}

TEST(FloatEx, Approx) {
    EXPECT_TRUE(FloatEx::Approx(100, 100.5f, 0.01f)) << "tolerance (100 + 100.5 + 10) * 0.01 = 2.105";
    // The tolerance is (100 + 102.2 + 10) * 0.01 = 2.122, just under the difference of 2.2.
    EXPECT_FALSE(FloatEx::Approx(100, 102.2f, 0.01f));
    EXPECT_FALSE(FloatEx::Approx(0.1f, 0.1000001f)) << "the default epsilon is the smallest float";
    EXPECT_TRUE(FloatEx::Approx(0.1f, 0.1f));
    // Infinity minus infinity is NaN, so a test on the difference alone would fail here.
    EXPECT_TRUE(FloatEx::Approx(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(FloatEx::Approx(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(FloatEx::Approx(0.0f, 1e-45f)) << "tolerance 10 * epsilon covers the smallest denormal";
}

TEST(Vector3Ex, MasksKeepOrDropComponents) {
    const Vector3 v(2, 3, 4);
    EXPECT_EQ(Vector3Ex::Mask(v, {1, 0, 1}), Vector3(2, 0, 4));
    EXPECT_EQ(Vector3Ex::InvMask(v, {1, 0, 1}), Vector3(0, 3, 0));
    // The mask is a factor for each component, not just a switch: 2 * 0.5, 3 * 2 and 4 * -1.
    EXPECT_EQ(Vector3Ex::Mask(v, {0.5f, 2, -1}), Vector3(1, 6, -4));
}

TEST(Vector3Ex, LerpAndSmoothStepClampT) {
    const Vector3 a(0, 10, -4);
    const Vector3 b(4, 20, 4);
    EXPECT_EQ(Vector3Ex::Lerp(a, b, 0.25f), Vector3(1, 12.5f, -2));
    EXPECT_EQ(Vector3Ex::Lerp(a, b, -1), a);
    EXPECT_EQ(Vector3Ex::Lerp(a, b, 2), b);
    EXPECT_EQ(Vector3Ex::SmoothStep(a, b, 0.5f), Vector3(2, 15, 0));
    // s = −2·0.25³ + 3·0.25² = 0.15625
    EXPECT_EQ(Vector3Ex::SmoothStep(a, b, 0.25f).x, 4.0f * 0.15625f);
    // The clamp has to act on t before the curve: at t = -3 the polynomial would give 54 + 27 =
    // 81, far beyond b.
    EXPECT_EQ(Vector3Ex::SmoothStep(a, b, -3), a);
    EXPECT_EQ(Vector3Ex::SmoothStep(a, b, 3), b);
}

}  // namespace

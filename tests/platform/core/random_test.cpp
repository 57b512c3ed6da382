// The shared generator: reference output, reproducible seeding, the ranges' ends.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/core/random.h"

namespace platform {
namespace {

// Checks a pseudo-random generator against fixed outputs and checks how its 32-bit draws become
// floats, integers and identifiers. The first test steps a generator of its own; those that draw
// through Random share one static state and seed it first, so their order does not matter. The
// bit-mapping tests pass chosen bits directly, which reaches range ends that a draw would seldom
// hit.
TEST(Random, GeneratorMatchesTheXoshiro128StarStarReference) {
    Xoshiro128StarStar g;
    g.s[0] = 1;
    g.s[1] = 2;
    g.s[2] = 3;
    g.s[3] = 4;
    const uint32_t expected[] = {11520u, 0u, 5927040u, 70819200u, 2031721883u, 1637235492u};
    // From state 1, 2, 3, 4 the first output is rotl(2 · 5, 7) · 9 = 1280 · 9 = 11520. The step
    // then makes the second word 0, hence the second output.
    for (uint32_t e : expected) EXPECT_EQ(g.Next(), e);
}

TEST(Random, SequenceForASeedIsFixed) {
    // splitmix64(seed) fills the state; these values must never change (replays, tests).
    struct Case {
        uint32_t seed;
        uint32_t first[4];
    } cases[] = {
        {0, {0xdec9045du, 0x9a089d75u, 0xab77d362u, 0xc3e16405u}},
        {42, {0x69e85a2au, 0xf843fad0u, 0x0105185fu, 0x8a1f1ea6u}},
        {12345, {0x89f4befdu, 0x94e95a78u, 0x7a8293bcu, 0xf0f3ccf8u}},
    };
    for (const Case& c : cases) {
        Random::InitState(c.seed);
        for (uint32_t e : c.first) EXPECT_EQ(Random::NextUInt(), e) << "seed " << c.seed;
    }
}

TEST(Random, ReseedingReplaysAndCountsDraws) {
    Random::InitState(7);
    EXPECT_EQ(Random::DrawCount(), 0u);
    std::vector<float> first;
    first.reserve(5);
    for (int i = 0; i < 5; ++i) first.push_back(Random::Value());
    int r = Random::Range(0, 1000);
    float f = Random::Range(-1.0f, 1.0f);
    std::string guid = Random::NewGuid();
    // Five values, one integer, one float, and four 32-bit draws for the 128 bits of the
    // identifier.
    EXPECT_EQ(Random::DrawCount(), 5u + 1u + 1u + 4u);
    EXPECT_EQ(Random::Range(3, 3), 3) << "empty range: min";
    // A reversed integer range counts as empty and gives its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::DrawCount(), 11u) << "an empty range draws nothing";

    Random::InitState(7);
    EXPECT_EQ(Random::DrawCount(), 0u);
    for (float v : first) EXPECT_EQ(Random::Value(), v);
    EXPECT_EQ(Random::Range(0, 1000), r);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), f);
    EXPECT_EQ(Random::NewGuid(), guid);

    Random::InitState(8);
    EXPECT_NE(Random::Value(), first[0]);
}

TEST(Random, ValueMapReachesBothEnds) {
    EXPECT_EQ(Random::ValueFromBits(0u), 0.0f);
    EXPECT_EQ(Random::ValueFromBits(0xFFu), 0.0f) << "the low 8 bits are dropped";
    EXPECT_EQ(Random::ValueFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(Random::ValueFromBits(0xFFFFFF00u), 1.0f);
    // The top 24 bits are divided by 2^24 − 1, not 2^24, which is what lets the largest input
    // reach exactly 1.
    EXPECT_EQ(Random::ValueFromBits(0x100u), 1.0f / 16777215.0f);
    EXPECT_LT(Random::ValueFromBits(0xFFFFFE00u), 1.0f);
    EXPECT_EQ(Random::ValueFromBits(0x80000000u), 8388608.0f / 16777215.0f);
}

TEST(Random, IntRangeMapNeverReachesMax) {
    struct Case {
        int min, max;
    } cases[] = {
        {0, 1}, {0, 2}, {0, 360}, {-5, 5}, {-1000000, 7}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << ")");
        EXPECT_EQ(Random::RangeFromBits(0u, c.min, c.max), c.min);
        // The widest row spans 2^32 − 1 values, more than an int holds, so the width must not be
        // computed as a signed int.
        EXPECT_EQ(Random::RangeFromBits(0xFFFFFFFFu, c.min, c.max), c.max - 1);
    }
    // 0x80000000 is half of the 32-bit range and lands halfway: 0.5 · 10 = 5.
    EXPECT_EQ(Random::RangeFromBits(0x80000000u, 0, 10), 5);
    EXPECT_EQ(Random::RangeFromBits(0xFFFFFFFFu, 4, 4), 4);
}

TEST(Random, RangesStayInsideAndCoverTheirValues) {
    Random::InitState(2024);
    // The fixed seed makes the 2000 draws repeatable, so finding the five values is not left to
    // chance.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = Random::Range(10.0f, 20.0f);
        ASSERT_GE(f, 10.0f);
        ASSERT_LE(f, 20.0f);
        // Unlike an integer range, a reversed float range still spans its two ends, and both ends
        // are allowed.
        float rev = Random::Range(5.0f, -5.0f);
        ASSERT_GE(rev, -5.0f);
        ASSERT_LE(rev, 5.0f);
        float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, NewGuidIsVersion4Text) {
    Random::InitState(1);
    std::string a = Random::NewGuid(), b = Random::NewGuid();
    EXPECT_NE(a, b);
    for (const std::string& g : {a, b}) {
        SCOPED_TRACE(g);
        ASSERT_EQ(g.size(), 36u);
        for (int i = 0; i < 36; ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                EXPECT_EQ(g[i], '-');
            } else {
                EXPECT_TRUE((g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f'));
            }
        }
        // Index 14 is the version digit. Index 19 holds the variant, binary 10xx, hence 8, 9, a or
        // b.
        EXPECT_EQ(g[14], '4');
        EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos);
    }
}

}  // namespace
}  // namespace platform

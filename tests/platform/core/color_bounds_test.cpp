// Colours (float and 8-bit, conversions) and axis-aligned bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "core_test_util.h"
#include "platform/core/bounds.h"
#include "platform/core/color.h"

namespace platform {
namespace {

// Pins how colours and boxes behave at their edges. A Color holds float channels that arithmetic
// and LerpUnclamped may push outside 0 to 1; clamping and rounding come in when it is turned into
// the bytes of a Color32. A Bounds is built from a center and a full size but holds half-size
// extents, and SetMinMax, Expand and Encapsulate change it in place, so later checks in a test
// depend on the earlier calls.
TEST(Color, DefaultIsTransparentBlackAndNamedColoursAreOpaque) {
    EXPECT_EQ(Color(), Color(0, 0, 0, 0));
    EXPECT_EQ(Color(), Color::Clear());
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(Color::White(), Color(1, 1, 1, 1));
    EXPECT_EQ(Color::Black(), Color(0, 0, 0, 1));
    EXPECT_EQ(Color::Red(), Color(1, 0, 0, 1));
    EXPECT_EQ(Color::Green(), Color(0, 1, 0, 1));
    EXPECT_EQ(Color::Blue(), Color(0, 0, 1, 1));
    EXPECT_EQ(Color32(Color::Yellow()), Color32(255, 235, 4, 255));
    EXPECT_EQ(Color32(), Color32(0, 0, 0, 0));
}

TEST(Color, LerpClampsAndOperatorsWorkPerChannel) {
    Color a(0, 0.5f, 1, 1), b(1, 0.5f, 0, 0);
    EXPECT_EQ(Color::Lerp(a, b, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Color::Lerp(a, b, -1.0f), a);
    // With no clamp, t = 2 lands as far beyond b as b is from a: red is 0 + 2·(1 − 0) = 2 and blue
    // is 1 + 2·(0 − 1) = −1.
    EXPECT_EQ(Color::LerpUnclamped(a, b, 2.0f), Color(2, 0.5f, -1, -1));
    EXPECT_EQ(a + b, Color(1, 1, 1, 1));
    EXPECT_EQ(a - b, Color(-1, 0, 1, 1));
    EXPECT_EQ(a * b, Color(0, 0.25f, 0, 0));
    EXPECT_EQ(a * 2.0f, Color(0, 1, 2, 2));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(a / 2.0f, Color(0, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(a.WithAlpha(0.3f), Color(0, 0.5f, 1, 0.3f));
}

TEST(Color, ToColor32ClampsAndRoundsHalfToEven) {
    struct Case {
        float in;
        uint8_t out;
    } cases[] = {
        {0.0f, 0},   {1.0f, 255},   {0.5f, 128},  // 127.5 → 128 (even)
        {0.25f, 64}, {0.998f, 254}, {1.2f, 255}, {-0.1f, 0}, {NAN, 0}, {INFINITY, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Color32(Color(c.in, 0, 0, 0)).r, c.out);
        EXPECT_EQ(Color32::ToByte(c.in), c.out);
    }
    EXPECT_EQ(Color32(Color(0.2f, 0.4f, 0.6f, 0.8f)), Color32(51, 102, 153, 204));
}

TEST(Color, EveryByteSurvivesTheRoundTrip) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int v = 0; v < 256; ++v) {
        auto b = static_cast<uint8_t>(v);
        Color c(Color32(b, b, b, b));
        EXPECT_FLOAT_EQ(c.g, v / 255.0f);
        EXPECT_EQ(Color32(c), Color32(b, b, b, b)) << v;
    }
}

TEST(Color32, LerpRoundsAndClamps) {
    Color32 a(0, 10, 200, 255), b(255, 20, 100, 0);
    EXPECT_EQ(Color32::Lerp(a, b, 0.5f), Color32(128, 15, 150, 128));  // 127.5 → 128
    EXPECT_EQ(Color32::Lerp(a, b, 3.0f), b);
}

TEST(Bounds, CenterAndSize) {
    Bounds b(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.Size(), Vector3(2, 4, 6));
    EXPECT_EQ(b.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 4, 6));
    // The center is the midpoint, x = (−1 + 3) / 2 = 1, and the extents are half the span, x = (3
    // + 1) / 2 = 2.
    b.SetMinMax(Vector3(-1, -1, -1), Vector3(3, 1, 5));
    EXPECT_EQ(b.center, Vector3(1, 0, 2));
    EXPECT_EQ(b.extents, Vector3(2, 1, 3));
    EXPECT_EQ(Bounds::FromMinMax(Vector3(-1, -1, -1), Vector3(3, 1, 5)), b);
    // The amount is added to the full size, so each face moves out by half of it: x goes from 4 to
    // 6.
    b.Expand(2);
    EXPECT_EQ(b.Size(), Vector3(6, 4, 8));
    EXPECT_EQ(Bounds(), Bounds(Vector3::Zero(), Vector3::Zero()));
}

TEST(Bounds, EncapsulateGrowsAZeroBoxAroundItsStart) {
    // As for an object's bounds: a zero-size box at its position, grown by each renderer's box.
    Bounds b(Vector3(5, 0, 0), Vector3::Zero());
    b.Encapsulate(Vector3(6, 2, -1));
    EXPECT_EQ(b.Min(), Vector3(5, 0, -1));
    EXPECT_EQ(b.Max(), Vector3(6, 2, 0));
    // This box spans −1 to 1 on each axis, so it lowers the whole minimum but raises only the
    // maximum's z, from 0 to 1.
    b.Encapsulate(Bounds(Vector3(0, 0, 0), Vector3(2, 2, 2)));
    EXPECT_EQ(b.Min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.Max(), Vector3(6, 2, 1));
    EXPECT_TRUE(b.Contains(Vector3(5, 0, 0)));
    Bounds inside = b;
    inside.Encapsulate(Vector3(0, 0, 0));
    EXPECT_EQ(inside, b) << "a point inside changes nothing";
}

TEST(Bounds, ContainsAndIntersectsIncludeTheFaces) {
    Bounds b(Vector3::Zero(), Vector3(2, 2, 2));
    struct Case {
        Vector3 p;
        bool inside;
    } cases[] = {
        {{0, 0, 0}, true},        {{1, 1, 1}, true},      {{-1, 0.5f, 0}, true},
        {{1.0001f, 0, 0}, false}, {{0, -1.5f, 0}, false}, {{0, 0, 2}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(b.Contains(c.p), c.inside) << c.p;
    EXPECT_TRUE(Bounds(Vector3::Zero(), Vector3::Zero()).Contains(Vector3::Zero()));

    // b ends at x = 1 and the other box starts there; at center 2.01 it starts at 1.01 and no
    // longer meets b.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2)))) << "touching faces";
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(0.5f, 0.5f, 0.5f), Vector3(0.1f, 0.1f, 0.1f))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.01f, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(0, 0, -3), Vector3(2, 2, 2))));

    // Each axis is clamped by itself: 3 becomes 1, 0.5 is already inside and stays, −4 becomes −1.
    EXPECT_EQ(b.ClosestPoint(Vector3(3, 0.5f, -4)), Vector3(1, 0.5f, -1));
    EXPECT_EQ(b.SqrDistance(Vector3(3, 0, 0)), 4.0f);
    EXPECT_EQ(b.SqrDistance(Vector3(0.5f, 0, 0)), 0.0f);
}

}  // namespace
}  // namespace platform

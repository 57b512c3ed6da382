// The editable curve: Hermite segments with tangents scaled by the key interval,
// step tangents, the end keys' values outside the keys, and key editing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/curve.h"

namespace platform {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Curve, EvaluatesCubicHermiteWithTangentsScaledByTheInterval) {
    struct Case {
        Curve curve;
        float t, value;
    } cases[] = {
        // Flat tangents on a unit interval: the smoothstep 3s² − 2s³.
        {Curve{{0, 0}, {1, 1}}, 0.25f, 0.15625f},
        {Curve{{0, 0}, {1, 1}}, 0.5f, 0.5f},
        // Interval 2, out-tangent 2, in-tangent 4: at s = 0.5,
        // 0.125·(2·2) + 0.5·1 − 0.125·(4·2) = 0 (unscaled tangents would give 0.25).
        {Curve{{0, 0, 0, 2}, {2, 1, 4, 0}}, 1.0f, 0.0f},
        // Linear: tangents equal to the slope give a straight line.
        {Curve::Linear(0, 0, 1, 10), 0.3f, 3.0f},
        {Curve::Linear(-2, 4, 2, -4), 1.0f, -2.0f},
        // Three keys: the second segment is evaluated with keys 1 and 2.
        {Curve{{0, 0}, {1, 1}, {3, 0}}, 2.0f, 0.5f},
        // At a key's own time: that key's value.
        {Curve{{0, 0}, {1, 7, 3, -3}, {3, 0}}, 1.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "t = " << c.t);
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.value, 1e-5f);
    }
}

TEST(Curve, OutsideTheKeysIsTheNearestEndKeysValue) {
    // Steep end tangents would extrapolate far; the value is clamped instead.
    Curve c{{1, 2, 50, 50}, {3, 6, 50, 50}};
    for (float t : {-100.0f, 0.0f, 1.0f}) EXPECT_EQ(c.Evaluate(t), 2.0f) << t;
    for (float t : {3.0f, 3.5f, 1e9f, kInf}) EXPECT_EQ(c.Evaluate(t), 6.0f) << t;
    EXPECT_EQ(c.Evaluate(-kInf), 2.0f);
    EXPECT_EQ(c.Evaluate(NAN), 2.0f);
}

TEST(Curve, OneKeyIsConstantAndNoKeysIsZero) {
    EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
    Curve one{{2, 9}};
    for (float t : {-1.0f, 2.0f, 5.0f}) EXPECT_EQ(one.Evaluate(t), 9.0f);
    EXPECT_EQ(Curve::Linear(1, 3, 1, 8).Length(), 1);
    EXPECT_EQ(Curve::Constant(0, 4, 2.5f).Evaluate(1.7f), 2.5f);
}

TEST(Curve, InfiniteTangentHoldsTheLeftValue) {
    struct Case {
        Curve curve;
    } cases[] = {
        {Curve{{0, 1, 0, kInf}, {1, 5}, {2, 5}}},  // infinite out-tangent on the left key
        {Curve{{0, 1}, {1, 5, kInf, 0}, {2, 5}}},  // infinite in-tangent on the right key
        {Curve{{0, 1, 0, -kInf}, {1, 5}, {2, 5}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.curve.Evaluate(0.0f), 1.0f);
        EXPECT_EQ(c.curve.Evaluate(0.5f), 1.0f);
        EXPECT_EQ(c.curve.Evaluate(0.999f), 1.0f);
        EXPECT_EQ(c.curve.Evaluate(1.0f), 5.0f);
        EXPECT_EQ(c.curve.Evaluate(1.5f), 5.0f) << "the next segment is unaffected";
    }
}

TEST(Curve, KeysAreKeptSortedByTime) {
    Curve c{{2, 20}, {0, 0}, {1, 10}};
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c[0].time, 0.0f);
    EXPECT_EQ(c[1].time, 1.0f);
    EXPECT_EQ(c[2].time, 2.0f);

    EXPECT_EQ(c.AddKey(1.5f, 15), 2);
    EXPECT_EQ(c.AddKey(-1, -10), 0);
    EXPECT_EQ(c.AddKey(Keyframe(5, 50)), 5);
    EXPECT_EQ(c.AddKey(1, 99), -1) << "a key already has that time";
    EXPECT_EQ(c.Length(), 6);
    EXPECT_EQ(c[2].value, 10.0f);

    // MoveKey replaces the key and re-sorts; a taken time keeps the old one.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 4);
    EXPECT_EQ(c[4], Keyframe(3, 30));
    EXPECT_EQ(c.MoveKey(4, Keyframe(2, 77)), 4);
    EXPECT_EQ(c[4], Keyframe(3, 77));
    EXPECT_EQ(c.MoveKey(9, Keyframe(0, 0)), -1);

    EXPECT_TRUE(c.RemoveKey(0));
    EXPECT_FALSE(c.RemoveKey(-1));
    EXPECT_FALSE(c.RemoveKey(c.Length()));
    for (int i = 1; i < c.Length(); ++i) EXPECT_LT(c[i - 1].time, c[i].time);

    c.SetKeys({{4, 1}, {-4, 2}});
    EXPECT_EQ(c.Keys().front().time, -4.0f);
}

TEST(Curve, KeysWithEqualTimesMakeAJump) {
    Curve c{{0, 0}, {1, 1, 1, 1}, {1, 3, 0, 0}, {2, 3}};
    EXPECT_EQ(c.Evaluate(1.0f), 3.0f);
    EXPECT_NEAR(c.Evaluate(0.9999f), 1.0f, 1e-3f);
    EXPECT_EQ(c.Evaluate(1.5f), 3.0f);
}

}  // namespace
}  // namespace platform

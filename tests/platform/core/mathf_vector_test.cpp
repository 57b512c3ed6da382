// Scalar helpers and vectors: the rules the game's numbers depend on.
#include <gtest/gtest.h>

#include <cmath>

#include "core_test_util.h"
#include "platform/core/mathf.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

namespace platform {
namespace {

using testing::Near;

// Pins scalar helpers and vector operations to literal inputs and hand-worked results. Exact
// comparison is used where a result must come out exactly, and a tolerance where float rounding
// enters. The two tables wrap their rows in SCOPED_TRACE, so a failure names its input. The tests
// share no state and can run in any order.
TEST(Mathf, RoundHalfEvenTakesTheEvenIntegerOnExactHalves) {
    struct Case {
        float in, out;
    } cases[] = {
        {2.5f, 2}, {3.5f, 4},       {-2.5f, -2},     {-3.5f, -4}, {0.5f, 0},
        {1.5f, 2}, {2.4999998f, 2}, {2.5000002f, 3}, {-0.4f, 0},  {7.0f, 7},
    };
    // 2.4999998f and 2.5000002f are the floats next to 2.5, so they must round to the nearest
    // integer and not count as ties.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::RoundHalfEven(c.in), c.out);
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out));
    }
}

TEST(Mathf, SignOfZeroIsPlusOne) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // -0.0f compares equal to 0, so the sign must come from a comparison; copying the sign bit
    // would give -1.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(Mathf, FloorAndCeilRoundTowardTheirInfinities) {
    // A plain cast truncates toward zero and would give 0 here.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(-2.0f), -2);
    EXPECT_EQ(Mathf::FloorToInt(1.99f), 1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

TEST(Mathf, LerpClampsAndSmoothStepIsTheCubic) {
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, -1.0f), 2.0f);
    // Unclamped, t = 1.5 runs past the end: 2 + 2 · 1.5 = 5.
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.25f), 0.15625f);  // 3t² − 2t³
    EXPECT_EQ(Mathf::SmoothStep(0, 1, 2.0f), 1.0f);
    // Equal ends would divide by 3 − 3 = 0; the result is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 5), 0.0f);
}

TEST(Mathf, AngleHelpersWrap) {
    // 10 − 350 = −340, which wraps to the short way round, 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-30, 360), 330);
    // The result is not wrapped: 350 + 20 · 0.5 = 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
}

TEST(Vector3, NormalizedIsZeroAtOrBelowTheThreshold) {
    struct Case {
        Vector3 v;
        bool zero;
    } cases[] = {
        {{0.00001f, 0, 0}, true}, {{0, 0, -0.00001f}, true}, {{0.0000101f, 0, 0}, false},
        {{3, 4, 0}, false},       {{0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.v);
        Vector3 n = c.v.Normalized();
        if (c.zero) {
            EXPECT_EQ(n, Vector3::Zero());
        } else {
            EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-6f);
            // Scaling the unit vector back by the old length must restore v, which proves the
            // direction too.
            EXPECT_TRUE(Near(n * c.v.Magnitude(), c.v, 1e-6f));
        }
    }
    EXPECT_EQ(Vector2(0.00001f, 0).Normalized(), Vector2());
}

TEST(Vector3, AngleIsUnsignedDegreesAndZeroForZeroVectors) {
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Forward()), 0.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::Right(), Vector3::Zero()), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Back() * 5.0f), 180.0f);
    // Rounding can push the cosine of parallel vectors past 1, where acos gives NaN; exactly 0 is
    // required.
    EXPECT_EQ(Vector3::Angle(Vector3(1, 2, 3), Vector3(2, 4, 6)), 0.0f);
}

TEST(Vector3, SignedAngleIsThe3DAngleSignedByTheAxis) {
    const Vector3 up = Vector3::Up();
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), up), 90.0f);  // right is positive
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), up), -90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), -up), -90.0f);
    // A target above the plane: the 3D angle (54.7356°), not the planar one (45°).
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3(1, 1, 1), up), 54.735610f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3(-1, 1, 1), up), -54.735610f, 1e-4f);
}

TEST(Vector3, BasicOperations) {
    Vector3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(Vector3::Dot(a, b), 12.0f);
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Scale(a, b), Vector3(4, -10, 18));
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    // The normal has length 4, so the projection must allow for its length to remove exactly the
    // 7.
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 7, -2), Vector3::Up() * 4.0f), Vector3(3, 0, -2));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), Vector3(0, 0, 10), 4), Vector3(0, 0, 4));
    // A step of 40 exceeds the distance of 10 and stops at the target.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), Vector3(0, 0, 10), 40), Vector3(0, 0, 10));
    EXPECT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
}

}  // namespace
}  // namespace platform

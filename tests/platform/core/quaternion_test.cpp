// Rotations: Euler order Ry·Rx·Rz against hand-built matrices, decomposition into
// [0, 360), look rotation, from-to, slerp and inverse.
#include <gtest/gtest.h>

#include <cmath>

#include "core_test_util.h"
#include "platform/core/matrix4x4.h"
#include "platform/core/quaternion.h"

namespace platform {
namespace {

using testing::Near;
using testing::SameRotation;

// The standard rotation matrices of the track conventions, in double.
using M3 = double[3][3];
// Turns about x by a radians and writes nine values to the caller's array, which r points to. The
// third column is where forward goes: at 90° it is (0, −1, 0), so positive pitch tips forward
// down.
void Rx(double a, M3 r) {
    double c = std::cos(a), s = std::sin(a);
    double m[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
    std::copy(&m[0][0], &m[0][0] + 9, &r[0][0]);
}
// Turns about y. At 90° the third column is (1, 0, 0), so positive yaw takes forward to right.
void Ry(double a, M3 r) {
    double c = std::cos(a), s = std::sin(a);
    double m[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    std::copy(&m[0][0], &m[0][0] + 9, &r[0][0]);
}
// Turns about z. At 90° the first column is (0, 1, 0), so right goes to up, while the third column
// leaves forward where it was.
void Rz(double a, M3 r) {
    double c = std::cos(a), s = std::sin(a);
    double m[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    std::copy(&m[0][0], &m[0][0] + 9, &r[0][0]);
}
// Writes the product a · b into r. r must not be the same array as a or b, since elements still
// needed would be overwritten during the loops.
void Mul(const M3 a, const M3 b, M3 r) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

// Shared by four tests: no turn, one axis at a time, mixed signs, a pitch close to 90, angles
// beyond a full turn, and pitches past 90 such as 123, which have a second, equal set of angles
// below 90.
const Vector3 kAngles[] = {
    {0, 0, 0},       {30, 0, 0},   {0, 45, 0},       {0, 0, 60},      {10, 20, 30},
    {-35, 170, -80}, {89, 10, 20}, {-60, -120, 200}, {400, -700, 33}, {123, 234, 345},
};

TEST(QuaternionEuler, MatchesRyRxRzBuiltByHand) {
    // The reference is worked out in double, so its own error stays far below the 2e-6 allowed to
    // the float matrix.
    const double d2r = 3.14159265358979323846 / 180.0;
    for (Vector3 e : kAngles) {
        SCOPED_TRACE(::testing::Message() << e);
        M3 rx, ry, rz, t, expected;
        Rx(e.x * d2r, rx);
        Ry(e.y * d2r, ry);
        Rz(e.z * d2r, rz);
        // The product goes through t because Mul cannot write over its inputs. Bank acts first,
        // then pitch, then yaw.
        Mul(rx, rz, t);
        Mul(ry, t, expected);  // Ry · (Rx · Rz)
        Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Euler(e));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], expected[i][j], 2e-6) << i << "," << j;
    }
}

TEST(QuaternionEuler, ForwardPointsDownForPositivePitchAndRightForPositiveYaw) {
    for (Vector3 e : kAngles) {
        SCOPED_TRACE(::testing::Message() << e);
        float x = e.x * Mathf::Deg2Rad, y = e.y * Mathf::Deg2Rad;
        // This is the third column of Ry · Rx. Bank turns about forward itself and cannot move it,
        // so e.z does not appear.
        Vector3 expected(std::sin(y) * std::cos(x), -std::sin(x), std::cos(y) * std::cos(x));
        EXPECT_TRUE(Near(Quaternion::Euler(e) * Vector3::Forward(), expected, 2e-6f));
    }
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down()));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right()));
}

TEST(QuaternionEuler, EulerAnglesRoundTripIntoZeroTo360) {
    for (Vector3 e : kAngles) {
        SCOPED_TRACE(::testing::Message() << e);
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            // −0.0 passes the check against 0 above, so its sign bit has to be tested separately.
            EXPECT_FALSE(std::signbit(back[i]));
        }
        // The angles themselves may differ from e: a pitch of 123 reads back as 57 with yaw and
        // bank turned by 180. What must survive is the rotation.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 1e-6f));
    }
}

TEST(QuaternionEuler, EulerAnglesReadsBackTheWrappedAngles) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},  {{-10, -20, -30}, {350, 340, 330}},
        {{0, 360, 0}, {0, 0, 0}},      {{0, -0.00001f, 0}, {0, 0, 0}},  // rounds to 360, which is read as 0
        {{100, 0, 0}, {80, 180, 180}},                                  // pitch past 90 flips yaw and bank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in);
        // Components are compared without wrapping, so 359.9999 in place of 0 would fail. In the
        // −0.00001 row, floats near 360 lie about 0.00003 apart, so adding 360 gives 360 itself,
        // which must then become 0.
        EXPECT_TRUE(Near(Quaternion::Euler(c.in).EulerAngles(), c.out, 2e-4f));
    }
}

TEST(QuaternionEuler, GimbalLockPutsTheWholeTurnIntoYaw) {
    // Pitch ±90: bank and yaw share an axis; z reads 0 and y holds y − z (pitch +90)
    // or y + z (pitch −90).
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
        {{90, 0, 0}, {90, 0, 0}},
    };
    // Worked through: at pitch +90, 30 − 40 = −10 wraps to 350; at −90, which reads as 270, 30 +
    // 40 = 70.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in);
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 back = q.EulerAngles();
        // Wider than in the test above: the sine of the pitch is almost flat at ±90, so a rounding
        // error in it moves the angle much further. The rotation is still held to 1e-6 below.
        EXPECT_TRUE(Near(back, c.out, 2e-3f));
        EXPECT_EQ(back.z, 0.0f);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 1e-6f));
    }
}

TEST(QuaternionEuler, RoundTripStaysAccurateNearGimbalLock) {
    // These pitches close in on ±90 without reaching it. Yaw and bank are then almost the same
    // turn, and small errors can shift from one to the other.
    for (float x : {89.9f, 89.99f, 89.999f, 89.9999f, -89.99f, -89.9999f})
        for (float z : {-170.0f, -45.0f, 10.0f, 135.0f}) {
            SCOPED_TRACE(::testing::Message() << x << ", " << z);
            Quaternion q = Quaternion::Euler(x, 30, z);
            Quaternion back = Quaternion::Euler(q.EulerAngles());
            // Comparing turned axes ignores how the turn is shared between yaw and bank, which is
            // poorly determined here, and still catches a wrong rotation.
            for (Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()})
                EXPECT_TRUE(Near(back * axis, q * axis, 5e-6f));
        }
}

TEST(Quaternion, AngleAxisRotatesByTheRightHandRuleInTheseCoordinates) {
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right()));
    // The axis has length 3 and must act as a direction alone.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Right() * 3.0f) * Vector3::Forward(), Vector3::Down()));
    // A zero axis names no direction, so the result is exactly the identity, whatever the angle.
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::Zero()), Quaternion::Identity());
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(37, Vector3::Up()), Quaternion::Euler(0, 37, 0)));
}

TEST(Quaternion, LookRotationTurnsForwardOntoForwardAndUpTowardUp) {
    struct Case {
        Vector3 forward, up;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -2}, {0, 1, 0}},
        {{1, 2, 3}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 1}}, {{-3, 0.5f, 1}, {1, 1, 0}},
    };
    // The rows include forwards that are not of unit length and ups that are not perpendicular to
    // forward, so neither is a precondition.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.forward << " up " << c.up);
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        Vector3 f = c.forward.Normalized();
        // Forward is met exactly and up as nearly as possible: the part of up along forward is
        // dropped. For forward (0, 0, 1) and up (0, 1, 1) this leaves (0, 1, 0).
        Vector3 expectedUp = Vector3::ProjectOnPlane(c.up, f).Normalized();
        EXPECT_TRUE(Near(q * Vector3::Forward(), f));
        EXPECT_TRUE(Near(q * Vector3::Up(), expectedUp));
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
}

TEST(Quaternion, LookRotationEdgeCases) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3(0, 0, 1e-6f)), Quaternion::Identity());
    // Up parallel (or opposite) to forward: the shortest rotation from (0, 0, 1) to forward.
    for (Vector3 f : {Vector3::Up(), Vector3::Down() * 2.0f, Vector3::Forward()}) {
        SCOPED_TRACE(::testing::Message() << f);
        // Up has length 3, so its length must not matter. The last f, (0, 0, 1), is not parallel
        // to up, but both functions give no turn for it, so the same checks hold.
        Quaternion q = Quaternion::LookRotation(f, Vector3::Up() * 3.0f);
        EXPECT_TRUE(Near(q * Vector3::Forward(), f.Normalized()));
        EXPECT_TRUE(SameRotation(q, Quaternion::FromToRotation(Vector3::Forward(), f)));
    }
    // A zero up behaves like a parallel one.
    EXPECT_TRUE(
        Near(Quaternion::LookRotation(Vector3::Right(), Vector3::Zero()) * Vector3::Forward(), Vector3::Right()));
}

TEST(Quaternion, FromToRotationIsTheSmallestArc) {
    struct Case {
        Vector3 from, to;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 0, 2}},
        {{1, 2, 3}, {-2, 0.5f, 1}},
        {{0, 0, 1}, {0.001f, 0, -1}},  // almost opposite
        {{0.3f, -0.5f, 0.8f}, {-0.3f, 0.5003f, -0.8f}},
        {{-2, 7, 1}, {2, -7.002f, -1.001f}},
        {{0, 0, 1}, {0, 0, -1}},  // opposite: half a turn about a perpendicular axis
        {{1, 0, 0}, {-1, 0, 0}},
        {{0, 3, 0}, {0, -1, 0}},
        {{1, 1, 1}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        Vector3 a = c.from.Normalized(), b = c.to.Normalized();
        EXPECT_TRUE(Near(q * a, b, 2e-6f));
        // The turn is the angle between the vectors (atan2: acos is too coarse near 180°).
        float expectedAngle = std::atan2(Vector3::Cross(a, b).Magnitude(), Vector3::Dot(a, b)) * Mathf::Rad2Deg;
        // A quaternion holds half its angle: the vector part has length sin(angle / 2) and w is
        // cos(angle / 2). The absolute value of w makes q and −q read as the same turn of at most
        // 180°.
        EXPECT_NEAR(2.0f * std::atan2(Vector3(q.x, q.y, q.z).Magnitude(), std::fabs(q.w)) * Mathf::Rad2Deg,
                    expectedAngle, 1e-3f);
        // Normalizing divides by the length, so w keeps its value when the length is 1.
        EXPECT_NEAR(q.Normalized().w, q.w, 1e-6f) << "unit quaternion";
        Vector3 axis = Vector3::Cross(a, b);
        // For parallel or opposite vectors the cross product is too short to give a direction, so
        // the axis is not checked there.
        if (axis.Magnitude() > 1e-3f) {
            EXPECT_TRUE(Near(q * axis, axis, 2e-6f)) << "turns about a × b";
        }
    }
    // A zero vector has no direction to turn from, and the result is exactly the identity.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Up(), Vector3::Up()), Quaternion::Identity());
    // Forward to back turns about the vertical axis.
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(), Vector3::Up()));
}

TEST(Quaternion, SlerpTakesTheShorterArcAndClampsT) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);  // the same rotation, the other hemisphere
    // For negB the dot product with a is negative. Unless one end is negated first, the halfway
    // result would be a turn of −135° in place of 45°.
    for (Quaternion target : {b, negB}) {
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, 0.5f), Quaternion::Euler(0, 45, 0)));
        // At t = 0.5 a normalized straight blend lands on the same rotation as Slerp by symmetry,
        // so both can share one expected value.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, target, 0.5f), Quaternion::Euler(0, 45, 0)));
    }
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.7f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -3.0f), a));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 1.7f), b));
    // Unclamped, t = 2 carries on along the arc to twice 90°.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
    // The cosine between these two rounds to 1 in float, so the usual formula would divide by a
    // sine of 0. The result must still be half of the tiny turn.
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(a, Quaternion::Euler(0, 0.01f, 0), 0.5f), Quaternion::Euler(0, 0.005f, 0)));
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
    Quaternion from = Quaternion::Identity(), to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
    // A step of 200 is more than the 90 that remain, so the turn ends on the target and does not
    // pass it.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 200), to));
    // Angle gives the whole turn in degrees, not the 45 between the two quaternions as 4D vectors.
    EXPECT_NEAR(Quaternion::Angle(from, to), 90.0f, 1e-3f);
}

TEST(Quaternion, InverseUndoesAndProductAppliesRightFirst) {
    Quaternion q = Quaternion::Euler(20, -130, 75);
    Vector3 v(1, -2, 3);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    // The input need not have unit length: w = 2 is the identity scaled by 2, and its inverse must
    // still be no turn.
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(Quaternion(0, 0, 0, 2)), Quaternion::Identity()));
    Quaternion a = Quaternion::Euler(0, 90, 0), b = Quaternion::Euler(90, 0, 0);
    EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
    EXPECT_TRUE(Near((a * b) * Vector3::Forward(), Vector3::Down()));  // pitch down, then yaw: still down
    // Here yaw acts first and takes forward to right, which lies on the pitch axis, so the pitch
    // leaves it there.
    EXPECT_TRUE(Near((b * a) * Vector3::Forward(), Vector3::Right()));
}

TEST(Quaternion, RotatingAVectorMatchesTheMatrix) {
    for (Vector3 e : kAngles) {
        SCOPED_TRACE(::testing::Message() << e);
        Quaternion q = Quaternion::Euler(e);
        // Two separate routes must agree: q applied to the vector directly, and the matrix built
        // from q.
        Matrix4x4 m = Matrix4x4::Rotate(q);
        for (Vector3 v : {Vector3(1, 0, 0), Vector3(0.3f, -2, 5)}) EXPECT_TRUE(Near(q * v, m.MultiplyVector(v), 1e-5f));
    }
}

}  // namespace
}  // namespace platform

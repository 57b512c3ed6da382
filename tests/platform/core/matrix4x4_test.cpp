// 4×4 matrices on column vectors: TRS, products, inverse with non-uniform scale,
// decomposition, points versus directions.
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "platform/core/matrix4x4.h"

namespace platform {
namespace {

using testing::Near;
using testing::SameRotation;

// Checks matrices by computing the same result in two ways: a TRS matrix against the product of
// its factors and against quaternion arithmetic, an inverse against the reversed product of
// inverted parts. Three tests walk the shared table of position, Euler angles in degrees and
// scale, building the quaternion and matrix afresh for each row. The others use small matrices
// whose results can be worked out by hand.
struct Trs {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};
// Scales must be non-zero, because the inverse test divides by them. The rows go from the identity
// to strongly uneven scale with a distant position.
const Trs kTrs[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-4, 0.5f, 10}, {30, -45, 15}, {2, 0.5f, 3}},
    {{100, -50, 7}, {-80, 170, 95}, {0.1f, 4, 1}},
};

TEST(Matrix4x4, TrsScalesThenRotatesThenMoves) {
    for (const Trs& t : kTrs) {
        SCOPED_TRACE(::testing::Message() << t.position << t.euler << t.scale);
        Quaternion q = Quaternion::Euler(t.euler);
        Matrix4x4 m = Matrix4x4::TRS(t.position, q, t.scale);
        // The rightmost factor acts first, so this product scales, rotates, then moves.
        EXPECT_TRUE(Near(m, Matrix4x4::Translate(t.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(t.scale)));
        Vector3 p(0.5f, -1, 2);
        EXPECT_TRUE(Near(m.MultiplyPoint(p), t.position + q * Vector3::Scale(t.scale, p), 1e-4f));
        // The last row of a TRS matrix is (0, 0, 0, 1), so w is 1 and skipping the divide changes
        // nothing.
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), m.MultiplyPoint(p), 1e-5f));
        EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(t.scale, p), 1e-4f))
            << "directions ignore translation";
    }
}

TEST(Matrix4x4, ElementsAreRowThenColumn) {
    Matrix4x4 m = Matrix4x4::Translate(Vector3(7, 8, 9));
    EXPECT_EQ(m.m[0][3], 7.0f);
    EXPECT_EQ(m(1, 3), 8.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(m.GetRow(2), Vector4(0, 0, 1, 9));
    EXPECT_EQ(m.GetPosition(), Vector3(7, 8, 9));
    EXPECT_EQ(m.Transpose().GetRow(3), Vector4(7, 8, 9, 1));
    Matrix4x4 s;
    s.SetColumn(1, Vector4(1, 2, 3, 4));
    // Row 0 is written after column 1 and overwrites their shared element, so the column's first
    // entry turns from 1 into 6.
    s.SetRow(0, Vector4(5, 6, 7, 8));
    EXPECT_EQ(s.GetColumn(1), Vector4(6, 2, 3, 4));
    EXPECT_EQ(s.GetRow(0), Vector4(5, 6, 7, 8));
    EXPECT_EQ(Matrix4x4::Identity(), Matrix4x4());
    EXPECT_FALSE(Matrix4x4::Identity() == Matrix4x4::Zero());
}

TEST(Matrix4x4, ProductAppliesTheRightFactorFirst) {
    Matrix4x4 ts = Matrix4x4::Translate(Vector3(10, 0, 0)) * Matrix4x4::Scale(Vector3(2, 2, 2));
    Matrix4x4 st = Matrix4x4::Scale(Vector3(2, 2, 2)) * Matrix4x4::Translate(Vector3(10, 0, 0));
    // Scale first: 1 · 2 + 10 = 12. In the other order: (1 + 10) · 2 = 22.
    EXPECT_EQ(ts.MultiplyPoint(Vector3(1, 0, 0)), Vector3(12, 0, 0));
    EXPECT_EQ(st.MultiplyPoint(Vector3(1, 0, 0)), Vector3(22, 0, 0));
    // With w = 0 the translation column contributes nothing, leaving 1 · 2 = 2.
    EXPECT_EQ(ts * Vector4(1, 0, 0, 0), Vector4(2, 0, 0, 0));
}

TEST(Matrix4x4, InverseOfTrsWithNonUniformScale) {
    for (const Trs& t : kTrs) {
        SCOPED_TRACE(::testing::Message() << t.position << t.euler << t.scale);
        Quaternion q = Quaternion::Euler(t.euler);
        Matrix4x4 m = Matrix4x4::TRS(t.position, q, t.scale);
        Matrix4x4 inv = m.Inverse();
        EXPECT_TRUE(Near(m * inv, Matrix4x4::Identity(), 1e-4f));
        EXPECT_TRUE(Near(inv * m, Matrix4x4::Identity(), 1e-4f));  // translations up to 100
        // Inverting a product reverses its factors: T·R·S becomes S⁻¹·R⁻¹·T⁻¹.
        Matrix4x4 expected = Matrix4x4::Scale(Vector3(1 / t.scale.x, 1 / t.scale.y, 1 / t.scale.z)) *
                             Matrix4x4::Rotate(Quaternion::Inverse(q)) * Matrix4x4::Translate(-t.position);
        EXPECT_TRUE(Near(inv, expected, 1e-4f));
        // Rotation and translation have determinant 1, so the scales alone remain: 2 · 0.5 · 3 = 3
        // in the third row.
        EXPECT_NEAR(m.Determinant(), t.scale.x * t.scale.y * t.scale.z, 1e-5f);
    }
}

TEST(Matrix4x4, InverseOfAGeneralMatrix) {
    Matrix4x4 m;
    // The last row is not (0, 0, 0, 1), so an inverse that assumes an affine matrix would fail
    // here.
    const float v[4][4] = {{2, -1, 0, 3}, {1, 3, -2, 0}, {0, 1, 4, -1}, {0.5f, 0, 1, 2}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m.m[i][j] = v[i][j];
    EXPECT_TRUE(Near(m * m.Inverse(), Matrix4x4::Identity(), 1e-5f));
    EXPECT_FLOAT_EQ(m.Determinant(), 48.0f);
    EXPECT_FLOAT_EQ(m.Transpose().Determinant(), 48.0f);
}

TEST(Matrix4x4, SingularInverseIsZero) {
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).Inverse(), Matrix4x4::Zero());
    EXPECT_EQ(Matrix4x4::Zero().Inverse(), Matrix4x4::Zero());
    Matrix4x4 repeatedRow;
    // A new matrix is the identity; copying row 0 over row 1 makes two equal rows and a
    // determinant of 0.
    repeatedRow.SetRow(1, repeatedRow.GetRow(0));
    EXPECT_EQ(repeatedRow.Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4, DecompositionReturnsTheTrsParts) {
    for (const Trs& t : kTrs) {
        SCOPED_TRACE(::testing::Message() << t.position << t.euler << t.scale);
        Quaternion q = Quaternion::Euler(t.euler);
        Matrix4x4 m = Matrix4x4::TRS(t.position, q, t.scale);
        EXPECT_EQ(m.GetPosition(), t.position);
        EXPECT_TRUE(Near(m.GetScale(), t.scale, 1e-5f));
        // q and −q are the same rotation, so rotations are compared and not components.
        EXPECT_TRUE(SameRotation(m.GetRotation(), q, 1e-6f));
    }
}

TEST(Matrix4x4, MultiplyPointDividesByW) {
    Matrix4x4 p = Matrix4x4::Identity();
    p.SetRow(3, Vector4(0, 0, 1, 0));  // w = z
    // w takes the value of z, here 2, so (2, 4, 2) becomes (1, 2, 1).
    EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(2, 4, 2)), Vector3(1, 2, 1)));
    EXPECT_EQ(p.MultiplyPoint3x4(Vector3(2, 4, 2)), Vector3(2, 4, 2));
}

}  // namespace
}  // namespace platform

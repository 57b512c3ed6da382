/*
 * Builds, combines and inverts 4×4 matrices stored as m[row][column], with vectors multiplied on
 * the right and the translation in the last column. The builders start from a default-constructed
 * matrix and set only the entries that differ, so they rely on that default being the identity.
 * Determinant and Inverse share one set of 2×2 minors, computed once per call. GetScale and
 * GetRotation read a transform back from its first three columns.
 */
#include "platform/core/matrix4x4.h"

#include <cmath>
#include <ostream>

namespace platform {

// Every entry is cleared explicitly, because a default-constructed matrix is not zero. Inverse
// returns this value when there is no usable inverse.
Matrix4x4 Matrix4x4::Zero() {
    Matrix4x4 r;
    for (auto& row : r.m)
        for (float& e : row) e = 0.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    Matrix4x4 r;
    r.m[0][3] = offset.x;
    r.m[1][3] = offset.y;
    r.m[2][3] = offset.z;
    return r;
}

// The rotation must be a unit quaternion (it is not normalised here).
Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) {
    const Quaternion& q = rotation;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // For 90° about z, q is about (0, 0, 0.7071, 0.7071), so zz and wz are both 0.5. The first
    // column becomes (0, 1, 0), which means that the x axis turns onto the y axis.
    r.m[0][0] = 1 - 2 * (yy + zz);
    r.m[0][1] = 2 * (xy - wz);
    r.m[0][2] = 2 * (xz + wy);
    r.m[1][0] = 2 * (xy + wz);
    r.m[1][1] = 1 - 2 * (xx + zz);
    r.m[1][2] = 2 * (yz - wx);
    r.m[2][0] = 2 * (xz - wy);
    r.m[2][1] = 2 * (yz + wx);
    r.m[2][2] = 1 - 2 * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // T · R · S without the two products: column j of R scaled by scale[j], then the translation.
    Matrix4x4 r = Rotate(rotation);
    // Scaling the columns applies the scale before the rotation. With position (5, 0, 0), 90°
    // about z and scale (2, 1, 1), the point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (5,
    // 2, 0).
    for (int row = 0; row < 3; ++row) {
        r.m[row][0] *= scale.x;
        r.m[row][1] *= scale.y;
        r.m[row][2] *= scale.z;
    }
    r.m[0][3] = position.x;
    r.m[1][3] = position.y;
    r.m[2][3] = position.z;
    return r;
}

// col must be 0 to 3; it is not checked. The same holds for row in SetRow.
void Matrix4x4::SetColumn(int col, Vector4 v) {
    m[0][col] = v.x;
    m[1][col] = v.y;
    m[2][col] = v.z;
    m[3][col] = v.w;
}

void Matrix4x4::SetRow(int row, Vector4 v) {
    m[row][0] = v.x;
    m[row][1] = v.y;
    m[row][2] = v.z;
    m[row][3] = v.w;
}

// The right operand acts first: (A * B) * v equals A * (B * v). The result is built in a separate
// matrix, so multiplying a matrix by itself works.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
            m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    // w = 1 lets the translation column count. With a projective matrix the resulting w varies,
    // and the division below brings the point back to three dimensions.
    Vector4 r = *this * Vector4(p, 1.0f);
    // An affine matrix has w == 1 exactly, and dividing by 1 changes nothing.
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Skips the bottom row and the division, so it agrees with MultiplyPoint only when that row is (0,
// 0, 0, 1).
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the last column: a direction is rotated and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

namespace {

// The 2×2 minors of the top two rows (s) and the bottom two rows (c) from which the
// determinant and every cofactor of a 4×4 matrix are built (Laplace expansion by the
// top two rows).
struct Minors {
    // Indices 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23, in the same order for s
    // and c.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
};

Minors MinorsOf(const float a[4][4]) {
    Minors n;
    n.s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    n.s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    n.s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    n.s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    n.s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    n.s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    n.c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    n.c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    n.c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    n.c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    n.c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    n.c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    return n;
}

float DeterminantOf(const Minors& n) {
    // Each s is paired with the c of the two other columns, so the indices in a term add up to 5.
    // For Scale(2, 3, 4) only s0 = 6 and c5 = 4 contribute, which gives 24.
    return n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
}

}  // namespace

float Matrix4x4::Determinant() const { return DeterminantOf(MinorsOf(m)); }

Matrix4x4 Matrix4x4::Inverse() const {
    const Minors n = MinorsOf(m);
    const float det = DeterminantOf(n);
    // Compares with exactly zero, because a small determinant can belong to a good matrix: a
    // uniform scale of 0.001 has about 1e-9 and still inverts. The second test catches NaN and
    // overflow.
    if (det == 0.0f || !std::isfinite(det)) return Zero();
    const float k = 1.0f / det;
    if (!std::isfinite(k)) return Zero();  // a denormal determinant: as good as singular
    const auto& a = m;
    Matrix4x4 r;
    // inverse = adjugate / det; the adjugate is the transpose of the cofactor matrix.
    r.m[0][0] = (a[1][1] * n.c5 - a[1][2] * n.c4 + a[1][3] * n.c3) * k;
    // In each row the first two entries use the c minors and the last two the s minors. For
    // Scale(2, 4, 5), c5 is 5 and k is 1/40, so entry [0][0] is 4 · 5 / 40 = 0.5.
    r.m[0][1] = (-a[0][1] * n.c5 + a[0][2] * n.c4 - a[0][3] * n.c3) * k;
    r.m[0][2] = (a[3][1] * n.s5 - a[3][2] * n.s4 + a[3][3] * n.s3) * k;
    r.m[0][3] = (-a[2][1] * n.s5 + a[2][2] * n.s4 - a[2][3] * n.s3) * k;

    r.m[1][0] = (-a[1][0] * n.c5 + a[1][2] * n.c2 - a[1][3] * n.c1) * k;
    r.m[1][1] = (a[0][0] * n.c5 - a[0][2] * n.c2 + a[0][3] * n.c1) * k;
    r.m[1][2] = (-a[3][0] * n.s5 + a[3][2] * n.s2 - a[3][3] * n.s1) * k;
    r.m[1][3] = (a[2][0] * n.s5 - a[2][2] * n.s2 + a[2][3] * n.s1) * k;

    r.m[2][0] = (a[1][0] * n.c4 - a[1][1] * n.c2 + a[1][3] * n.c0) * k;
    r.m[2][1] = (-a[0][0] * n.c4 + a[0][1] * n.c2 - a[0][3] * n.c0) * k;
    r.m[2][2] = (a[3][0] * n.s4 - a[3][1] * n.s2 + a[3][3] * n.s0) * k;
    r.m[2][3] = (-a[2][0] * n.s4 + a[2][1] * n.s2 - a[2][3] * n.s0) * k;

    r.m[3][0] = (-a[1][0] * n.c3 + a[1][1] * n.c1 - a[1][2] * n.c0) * k;
    r.m[3][1] = (a[0][0] * n.c3 - a[0][1] * n.c1 + a[0][2] * n.c0) * k;
    r.m[3][2] = (-a[3][0] * n.s3 + a[3][1] * n.s1 - a[3][2] * n.s0) * k;
    r.m[3][3] = (a[2][0] * n.s3 - a[2][1] * n.s1 + a[2][2] * n.s0) * k;
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

Vector3 Matrix4x4::GetScale() const {
    // The lengths of the three axis columns, so signs are lost: Scale(-2, 1, 1) gives (2, 1, 1).
    return {GetColumn(0).XYZ().Magnitude(), GetColumn(1).XYZ().Magnitude(), GetColumn(2).XYZ().Magnitude()};
}

// Uses the z column as forward and the y column as up. The x column is not consulted, so mirroring
// along x does not show in the result.
Quaternion Matrix4x4::GetRotation() const { return Quaternion::LookRotation(GetColumn(2).XYZ(), GetColumn(1).XYZ()); }

// Exact comparison without tolerance: a matrix holding NaN is not equal even to itself, while 0
// and −0 count as equal.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat) {
    os << '[';
    for (int i = 0; i < 4; ++i) {
        // Rows are parted by semicolons and entries by commas, so the identity begins "[1, 0, 0,
        // 0; 0, 1, 0, 0" with default stream settings.
        os << (i ? "; " : "");
        for (int j = 0; j < 4; ++j) os << (j ? ", " : "") << mat.m[i][j];
    }
    return os << ']';
}

}  // namespace platform

// 4×4 float matrices acting on column vectors: (A * B) applies B first.
// Points use the full matrix, directions the upper 3×3 block. Name matrices by
// what they map (worldFromLocal), so products read right to left.
#pragma once

#include <iosfwd>

#include "platform/core/quaternion.h"
#include "platform/core/vector4.h"

namespace platform {

struct Matrix4x4 {
    /// Elements by row then column: m[row][col]. m[0][3] is the x translation.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Zero();
    /// Translation · Rotation · Scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 offset);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);

    float operator()(int row, int col) const { return m[row][col]; }
    float& operator()(int row, int col) { return m[row][col]; }
    Vector4 GetColumn(int col) const { return {m[0][col], m[1][col], m[2][col], m[3][col]}; }
    Vector4 GetRow(int row) const { return {m[row][0], m[row][1], m[row][2], m[row][3]}; }
    void SetColumn(int col, Vector4 v);
    void SetRow(int row, Vector4 v);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    /// Full transform of a point, dividing by w when the matrix is projective.
    Vector3 MultiplyPoint(Vector3 p) const;
    /// Affine transform of a point (the bottom row is taken as 0 0 0 1).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    /// Transform of a direction by the upper 3×3 block (no translation).
    Vector3 MultiplyVector(Vector3 v) const;

    /// General inverse; a singular matrix gives the zero matrix.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;

    /// Decomposition of an affine matrix: translation is column 3, scale the lengths of
    /// columns 0–2, rotation the look rotation of (column 2, column 1).
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
    Vector3 GetScale() const;
    Quaternion GetRotation() const;

    bool operator==(const Matrix4x4& o) const;
};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace platform

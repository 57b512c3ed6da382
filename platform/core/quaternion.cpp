#include "platform/core/quaternion.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace platform {
namespace {

// Wraps an angle in degrees into [0, 360).
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a == 0.0f ? 0.0f : a;  // never −0
}

// Rotation matrix elements r[row][col] of a unit quaternion.
void ToMatrix(const Quaternion& q, float r[3][3]) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r[0][0] = 1 - 2 * (yy + zz);
    r[0][1] = 2 * (xy - wz);
    r[0][2] = 2 * (xz + wy);
    r[1][0] = 2 * (xy + wz);
    r[1][1] = 1 - 2 * (xx + zz);
    r[1][2] = 2 * (yz - wx);
    r[2][0] = 2 * (xz - wy);
    r[2][1] = 2 * (yz + wx);
    r[2][2] = 1 - 2 * (xx + yy);
}

// Quaternion of an orthonormal rotation matrix (Shepperd's method).
Quaternion FromMatrix(const float r[3][3]) {
    Quaternion q;
    float trace = r[0][0] + r[1][1] + r[2][2];
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (r[2][1] - r[1][2]) / s;
        q.y = (r[0][2] - r[2][0]) / s;
        q.z = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2.0f;
        q.w = (r[2][1] - r[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (r[0][1] + r[1][0]) / s;
        q.z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2.0f;
        q.w = (r[0][2] - r[2][0]) / s;
        q.x = (r[0][1] + r[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (r[1][2] + r[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2.0f;
        q.w = (r[1][0] - r[0][1]) / s;
        q.x = (r[0][2] + r[2][0]) / s;
        q.y = (r[1][2] + r[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q.Normalized();
}

// Below this cos(pitch) the decomposition counts as gimbal-locked (z = 0). Any z is
// then off by at most this much in the rebuilt rotation, and above it the float noise
// of the matrix (about 1e-7) is still small against cos(pitch).
constexpr float kGimbalCosPitch = 1e-6f;

}  // namespace

Quaternion Quaternion::Euler(Vector3 d) {
    float hx = d.x * Mathf::Deg2Rad * 0.5f, hy = d.y * Mathf::Deg2Rad * 0.5f, hz = d.z * Mathf::Deg2Rad * 0.5f;
    Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
    Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
    Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // For R = Ry(y)·Rx(x)·Rz(z): m12 = −sin x, (m10, m11) = cos x·(sin z, cos z),
    // (m02, m22) = cos x·(sin y, cos y). So x = asin(−m12), z = atan2(m10, m11) and
    // y = atan2(m02, m22), computed in a form that stays accurate near ±90° pitch:
    //  - x = atan2(−m12, cos x) with cos x = |(m10, m11)| (asin loses half the digits near 1);
    //  - y from the full-size elements of R·Rz(−z) = Ry(y)·Rx(x), whose (0,0) and (2,0)
    //    elements are cos y and −sin y, so y agrees with the z actually chosen;
    //  - gimbal lock (cos x ≈ 0, |m12| = 1): z = 0 and y takes the whole turn.
    float r[3][3];
    ToMatrix(Normalized(), r);
    float cx = std::sqrt(r[1][0] * r[1][0] + r[1][1] * r[1][1]);
    float x = std::atan2(-r[1][2], cx);
    float z = cx > kGimbalCosPitch ? std::atan2(r[1][0], r[1][1]) : 0.0f;
    float sz = std::sin(z), cz = std::cos(z);
    float y = std::atan2(r[2][1] * sz - r[2][0] * cz, r[0][0] * cz - r[0][1] * sz);
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r == Vector3::Zero()) return FromToRotation(Vector3::Forward(), f);
    Vector3 u = Vector3::Cross(f, r);
    float m[3][3] = {{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}};
    return FromMatrix(m);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    // Angle and axis from the cross and dot products: atan2 keeps the angle accurate
    // right up to opposite vectors, where the usual (a×b, 1 + a·b) loses 1 + a·b to
    // cancellation. The axis is made exactly perpendicular to a, so axis noise only
    // turns the result about a by a negligible amount.
    Vector3 c = Vector3::Cross(a, b);
    float sinAngle = c.Magnitude();
    float cosAngle = Vector3::Dot(a, b);
    Vector3 axis;
    if (sinAngle > 1e-6f) {
        axis = c / sinAngle;
        axis = (axis - a * Vector3::Dot(axis, a)).Normalized();
    }
    if (axis == Vector3::Zero()) {
        if (cosAngle > 0.0f) return Identity();  // the same direction
        // Opposite directions: half a turn about an axis perpendicular to a
        // (right × a, or up × a when a lies along x; forward → back turns about y).
        axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        axis = axis.Normalized();
        return Quaternion(axis.x, axis.y, axis.z, 0.0f);
    }
    float half = 0.5f * std::atan2(sinAngle, cosAngle);
    float sh = std::sin(half);
    return Quaternion(axis.x * sh, axis.y * sh, axis.z * sh, std::cos(half));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    if (cosTheta > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(std::min(cosTheta, 1.0f));
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n == 0.0f) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::NormalizedKeepingUnit() const {
    const float norm2 = Dot(*this, *this);
    return std::fabs(norm2 - 1.0f) <= kUnitTolerance ? *this : Normalized();
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q×v) + 2q×(q×v), with q the vector part.
    Vector3 q(x, y, z);
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace platform

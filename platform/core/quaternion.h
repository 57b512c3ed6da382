// Unit quaternions for rotations in the game's left-handed space.
// Euler angles are degrees (x pitch, y yaw, z bank) applied as Ry(y)·Rx(x)·Rz(z)
// to column vectors: bank first, then pitch, then yaw. Use this type for every
// rotation; do not build rotations from raw matrices elsewhere.
#pragma once

#include <iosfwd>
#include "platform/fields/codec.h"

#include "platform/core/vector3.h"

namespace platform {

struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    /// Rotation for Euler angles in degrees: Ry(y) · Rx(x) · Rz(z).
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    /// Euler angles of this rotation in degrees, each in [0, 360), for the order of Euler().
    /// x = asin(−m12), y = atan2(m02, m22), z = atan2(m10, m11); when |m12| is 1 (gimbal lock) z is 0.
    Vector3 EulerAngles() const;
    /// Rotation by angle degrees about axis (normalised here; a zero axis gives the identity).
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    /// Turns (0, 0, 1) onto forward and (0, 1, 0) as close to up as possible while staying
    /// perpendicular to forward. A zero forward gives the identity; an up parallel to forward
    /// gives the shortest rotation from (0, 0, 1) to forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    /// The smallest rotation that turns from onto to (identity when either is zero).
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    /// Rotates from towards to by at most maxDegrees.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static Quaternion Inverse(Quaternion q);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    Quaternion Normalized() const;
    /// Normalized(), except that a rotation already unit to float precision (squared length
    /// within kUnitTolerance of 1) is kept bit for bit: copies, reloads and re-sets of a
    /// rotation then do not drift by an ulp each time.
    Quaternion NormalizedKeepingUnit() const;
    static constexpr float kUnitTolerance = 1e-6f;

    /// Composition: (a * b) applies b first, then a.
    Quaternion operator*(Quaternion o) const;
    /// Rotates a vector.
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace platform

/// As a field (scene and model files): Euler degrees [x, y, z], or the quaternion [x, y, z, w]
/// (normalised when read; one that is unit already keeps its exact bits). Written as [x, y, z, w].
TRIKE_FIELD_CODEC(platform::Quaternion);

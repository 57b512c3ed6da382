// Axis-aligned box: a center and its extents (half the size along each axis).
// Faces count as inside: Contains and Intersects are inclusive, so a box of zero size
// contains its own center and two boxes that touch intersect.
#pragma once

#include <iosfwd>

#include "platform/core/vector3.h"

namespace platform {

struct Bounds {
    Vector3 center;
    /// Half the size; never negative for boxes built by SetMinMax or Encapsulate.
    Vector3 extents;

    constexpr Bounds() = default;
    /// A box of the given full size (not extents) around center.
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) {
        Bounds b;
        b.SetMinMax(min, max);
        return b;
    }

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr void SetSize(Vector3 size) { extents = size * 0.5f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    /// extents = (max − min) / 2, center = min + extents.
    constexpr void SetMinMax(Vector3 min, Vector3 max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    /// Grows the box to enclose the point.
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }
    /// Grows the box to enclose another box.
    void Encapsulate(const Bounds& other) {
        SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
    }
    /// Grows the size by amount along every axis (the extents by half of it).
    constexpr void Expand(float amount) { extents = extents + Vector3(amount, amount, amount) * 0.5f; }
    constexpr void Expand(Vector3 amount) { extents = extents + amount * 0.5f; }

    /// True when the point lies inside the box or on its faces.
    bool Contains(Vector3 p) const;
    /// True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    /// The point of the box nearest to p (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const;
    /// Squared distance from p to the box (0 inside).
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }

    constexpr bool operator==(const Bounds&) const = default;
};

/// Prints "Center: (x, y, z), Extents: (x, y, z)".
std::ostream& operator<<(std::ostream& os, const Bounds& b);

}  // namespace platform

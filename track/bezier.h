// Curve maths of the track model: the cubic Bezier curve that Bezier-type track curves
// follow, and the table that cuts it into pieces of equal arc length. Positions are in
// metres in track space; the curve parameter t runs from 0 at p0 to 1 at p3.
#pragma once

#include <array>
#include <vector>

#include "platform/core/vector3.h"

class Bezier {
public:
    /// The control points p0 (start), p1, p2 and p3 (end).
    std::array<platform::Vector3, 4> p = {};

    Bezier(platform::Vector3 p0, platform::Vector3 p1, platform::Vector3 p2, platform::Vector3 p3);

    /// The point at t (t is not clamped).
    platform::Vector3 GetPt(float t) const;
    /// The derivative dP/dt at t.
    platform::Vector3 GetDerivative(float t) const;
    /// The unit derivative at t; zero where the derivative is 0.00001 long or less.
    platform::Vector3 GetTangent(float t) const;
    /// Curve parameters at which the arc length, sampled every `step` of t, reaches
    /// 0, interval, 2·interval, …, rescaled so that n entries end at n / (n + 1).
    /// Always at least one entry, the first being 0; a curve shorter than one interval
    /// keeps the single entry 0. step must be greater than 0.
    std::vector<float> BuildDistanceLookup(float step, float interval) const;
};

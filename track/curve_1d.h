// One-dimensional curves over t in [0, 1]: how a track curve's bank angle (degrees)
// changes from its start to its end. Curve1DUtils::GetCurve1D picks the shape.
#pragma once

#include <array>

class ICurve1D {
public:
    virtual ~ICurve1D() = default;
    /// The value at t (t is not clamped).
    virtual float GetPt(float t) const = 0;
};

/// A cubic Bezier curve in one dimension with control values p[0] … p[3].
class Bezier1D final : public ICurve1D {
public:
    std::array<float, 4> p = {};

    Bezier1D(float p0, float p1, float p2, float p3) : p{p0, p1, p2, p3} {}
    explicit Bezier1D(const std::array<float, 4>& values) : p(values) {}
    float GetPt(float t) const override;
};

/// A straight line from p0 at t = 0 to p1 at t = 1.
class Linear1D final : public ICurve1D {
public:
    float p0 = 0;
    float p1 = 0;

    Linear1D(float start, float end) : p0(start), p1(end) {}
    float GetPt(float t) const override;
};

#include "track/curve_1d_utils.h"

#include <algorithm>

namespace {

float ClampTo(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// The tangent weight of the inner control values; 0.3333 rather than 1/3 on purpose,
// the bank angles of existing tracks were tuned with it.
constexpr float kTangentWeight = 0.3333f;

}  // namespace

std::unique_ptr<ICurve1D> Curve1DUtils::GetCurve1D(const std::array<float, 4>& z,
                                                   Racetrack1DInterpolationType interpolation) {
    if (interpolation != Racetrack1DInterpolationType::Bezier) return std::make_unique<Linear1D>(z[1], z[2]);
    float c1 = z[1] + ((z[2] - z[0]) * 0.5f) * kTangentWeight;
    c1 = ClampTo(c1, std::min({z[0], z[1], z[2]}), std::max({z[0], z[1], z[2]}));
    float c2 = z[2] + ((z[3] - z[1]) * -0.5f) * kTangentWeight;
    c2 = ClampTo(c2, std::min({z[1], z[2], z[3]}), std::max({z[1], z[2], z[3]}));
    return std::make_unique<Bezier1D>(z[1], c1, c2, z[2]);
}

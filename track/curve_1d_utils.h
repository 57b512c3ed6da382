// Builds the bank curve of one track curve from the bank angles around it.
#pragma once

#include <array>
#include <memory>

#include "track/curve_1d.h"
#include "track/racetrack_enums.h"

class Curve1DUtils {
public:
    /// z holds four consecutive values: z[0] before the start, z[1] the start value,
    /// z[2] the end value, z[3] after the end. The curve runs from z[1] at t = 0 to z[2]
    /// at t = 1: a straight line (Linear) or a Bezier curve whose inner control values
    /// follow the neighbours without overshooting them (Bezier). No angle wrapping.
    static std::unique_ptr<ICurve1D> GetCurve1D(const std::array<float, 4>& z,
                                                Racetrack1DInterpolationType interpolation);
};

/*
 * Evaluates weighted sums of control values; at t = 0.5 the cubic's are 1/8, 3/8, 3/8, 1/8.
 */
#include "track/curve_1d.h"

float Bezier1D::GetPt(float t) const {
    const float u = 1.0f - t;
    return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

float Linear1D::GetPt(float t) const { return (1.0f - t) * p0 + t * p1; }

/*
 * Stateless scalar helpers, in which Remap does the linear mapping and Remap01 reuses it.
 */
#include "util/float_ex.h"

#include <cmath>

bool FloatEx::InRange(float numberToCheck, float bottom, float top) {
    return bottom <= numberToCheck && numberToCheck <= top;
}

float FloatEx::RoundTo(float f, float to) { return platform::Mathf::RoundHalfEven(f / to) * to; }

float FloatEx::Remap(float value, float from1, float to1, float from2, float to2, bool clamp) {
    // from1 and to1 must differ, as their difference is the divisor. Remap(5, 0, 10, 60, 90) is
    // 0.5 * 30 + 60 = 75.
    const float r = (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    if (!clamp) return r;
    if (r < from2) return from2;
    if (r > to2) return to2;
    return r;
}

float FloatEx::Remap01(float value, float from1, float to1) { return Remap(value, from1, to1, 0.0f, 1.0f, true); }

bool FloatEx::Approx(float x, float y, float epsilon) {
    // Equal infinities pass here; further down their difference would be NaN and fail.
    if (x == y) return true;
    const float tolerance = (std::fabs(x) + std::fabs(y) + 10.0f) * epsilon;
    const float difference = x - y;
    return -tolerance < difference && difference < tolerance;
}

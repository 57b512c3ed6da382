// Float helpers: range tests, rounding to a step, linear remapping between ranges and
// a relative equality test. Pure functions in single precision; no vector maths
// (vector3_ex.h) and no angle maths (platform/core/mathf.h).
#pragma once

#include "platform/core/mathf.h"

struct FloatEx {
    /// bottom ≤ numberToCheck ≤ top, both ends included.
    static bool InRange(float numberToCheck, float bottom, float top);
    /// f rounded to the nearest multiple of `to`: round(f / to) · to, an exact half going
    /// to the even multiple (2.5 → 2, 3.5 → 4, 12.5 to 5 → 10).
    static float RoundTo(float f, float to = 1.0f);
    /// value mapped linearly from [from1, to1] onto [from2, to2]:
    /// r = (value − from1) / (to1 − from1) · (to2 − from2) + from2. With clamp, r below from2
    /// gives from2, else r above to2 gives to2 (tested in that order, so a reversed target
    /// range clamps oddly; callers pass from2 ≤ to2).
    static float Remap(float value, float from1, float to1, float from2, float to2, bool clamp = false);
    /// Remap onto [0, 1], clamped.
    static float Remap01(float value, float from1, float to1);
    /// x == y, or |x − y| strictly below (|x| + |y| + 10) · epsilon. With the default
    /// epsilon (the smallest positive float) only equal or extremely small values pass.
    static bool Approx(float x, float y, float epsilon = platform::Mathf::Epsilon);
};

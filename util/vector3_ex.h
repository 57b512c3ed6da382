// 3-vector helpers: masking components and clamped interpolation. Pure functions in
// single precision; the vector type itself is platform::Vector3.
#pragma once

#include "platform/core/vector3.h"

struct Vector3Ex {
    /// (v.x·mask.x, v.y·mask.y, v.z·mask.z): keeps the components a 0/1 mask selects.
    static platform::Vector3 Mask(platform::Vector3 v, platform::Vector3 mask);
    /// (v.x·(1 − mask.x), …): keeps the components a 0/1 mask does not select.
    static platform::Vector3 InvMask(platform::Vector3 v, platform::Vector3 mask);
    /// v + (to − v)·s with s = t clamped to [0, 1].
    static platform::Vector3 Lerp(platform::Vector3 v, platform::Vector3 to, float t);
    /// Hermite ease from v to to: s = t clamped to [0, 1], s = −2s³ + 3s², to·s + v·(1 − s).
    static platform::Vector3 SmoothStep(platform::Vector3 v, platform::Vector3 to, float t);
};

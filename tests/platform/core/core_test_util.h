// Comparison helpers for the core maths tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/matrix4x4.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"

namespace platform::testing {

// Near compares vectors or matrices by component and SameRotation compares quaternions, each
// returning an AssertionResult so that a failed EXPECT_TRUE prints the values.
inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-5f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (tolerance " << tol << ")";
}

/// Same rotation: q and −q are the same rotation, so compare |dot| with 1.
inline ::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tol = 1e-5f) {
    float d = std::fabs(Quaternion::Dot(a.Normalized(), b.Normalized()));
    // The tolerance is on the cosine of half the angle between the rotations, so it is looser than
    // it looks: 1e-5 lets through about 0.5 degrees.
    if (1.0f - d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (1 - |dot| = " << 1.0f - d << ")";
}

inline ::testing::AssertionResult Near(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-5f) {
    // Writing the test as !(x <= tol) makes a NaN entry count as a difference, which x > tol would
    // miss.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(a.m[i][j] - b.m[i][j]) <= tol))
                return ::testing::AssertionFailure() << a << "\n vs " << b << "\n differ at [" << i << "][" << j << "]";
    return ::testing::AssertionSuccess();
}

}  // namespace platform::testing

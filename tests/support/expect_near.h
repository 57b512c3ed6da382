// Component-wise closeness of vectors for tests, each component failing on its own so the
// message shows which one is off.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/vector3.h"

namespace trike_test {

inline void ExpectNear(platform::Vector3 actual, platform::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace trike_test

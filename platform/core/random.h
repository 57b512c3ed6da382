// The shared uniform random generator. The game never seeds it; tests and the
// headless runner do (InitState) so a race can be replayed. The sequence for a
// seed is the same on every compiler and standard library (own xoshiro128**).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Random {
public:
    /// Seeds the shared generator.
    static void InitState(uint32_t seed);
    /// Uniform float in [0, 1], both ends included.
    static float Value();
    /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Raw 32 random bits.
    static uint32_t NextUInt();
    /// A random version-4 GUID as 36 characters ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx").
    static std::string NewGuid();
    /// How many values have been drawn since the last InitState (tests use it to
    /// prove that an operation drew nothing).
    static uint64_t DrawCount();
};

}  // namespace platform

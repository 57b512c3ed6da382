// The shared uniform random generator. The game never seeds it; tests and the
// headless runner do (InitState) so a race can be replayed. The sequence for a
// seed is the same on every compiler and standard library (own xoshiro128**).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// xoshiro128** 1.0 (Blackman and Vigna): the generator behind Random, exposed so its
/// output can be checked against the reference. The state must not be all zero.
struct Xoshiro128StarStar {
    uint32_t s[4] = {0, 0, 0, 0};
    uint32_t Next();
};

/// Draws: Value, Range and NextUInt take one 32-bit output of the generator each (an
/// empty int range takes none), NewGuid four. Range(int) maps the output as
/// min + (bits · (max − min)) >> 32 (multiply-shift, one draw, never max).
/// Not thread-safe: the main thread only.
class Random {
public:
    /// Seeds the shared generator (the four state words come from splitmix64 of the seed)
    /// and restarts DrawCount. Without it the first draw seeds from the clock.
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

    /// The map behind Value(): the top 24 bits over 16777215, so 0 and 1 are both reached.
    static float ValueFromBits(uint32_t bits);
    /// The map behind Range(int): min + (bits · (max − min)) >> 32 for max > min, else min.
    static int RangeFromBits(uint32_t bits, int minInclusive, int maxExclusive);
};

}  // namespace platform

/*
 * Turns the output of one process-wide generator into floats, integers and GUID text. Value, both
 * Range forms, NextUInt and NewGuid all reach it through Draw(), which seeds the state if nothing
 * has yet, counts the draw and steps the generator. The maps from raw bits to a value keep no
 * state, so equal bits give equal results.
 */
#include "platform/core/random.h"

#include <chrono>

namespace platform {
namespace {

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Advances x through the reference, so the two calls in Seed give different words from one seed.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Shared {
    Xoshiro128StarStar gen;
    bool seeded = false;
    uint64_t draws = 0;
};

// A function-local static is built on first call, so a draw made during static initialisation
// elsewhere still finds it ready.
Shared& State() {
    static Shared s;
    return s;
}

void Seed(Shared& st, uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x), b = SplitMix64(x);
    st.gen.s[0] = static_cast<uint32_t>(a);
    st.gen.s[1] = static_cast<uint32_t>(a >> 32);
    st.gen.s[2] = static_cast<uint32_t>(b);
    st.gen.s[3] = static_cast<uint32_t>(b >> 32);
    if ((st.gen.s[0] | st.gen.s[1] | st.gen.s[2] | st.gen.s[3]) == 0) st.gen.s[0] = 1;  // never all zero
    st.seeded = true;
}

uint32_t Draw() {
    Shared& st = State();
    if (!st.seeded) {
        // Not seeded by InitState: seed from the clocks (the game never seeds).
        auto wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        auto mono = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        Seed(st, wall ^ (mono * 0x9E3779B97F4A7C15ull));
    }
    // Counted here and not in Seed, so the clock seeding itself does not show up as a draw.
    ++st.draws;
    return st.gen.Next();
}

}  // namespace

uint32_t Xoshiro128StarStar::Next() {
    // The result comes from s[1] before the state is stepped; moving this below the XORs would
    // change the sequence for every seed.
    const uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

void Random::InitState(uint32_t seed) {
    Shared& st = State();
    Seed(st, seed);
    st.draws = 0;
}

float Random::ValueFromBits(uint32_t bits) {
    // Division (correctly rounded) maps 0 to 0 and 16777215 to exactly 1.
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

int Random::RangeFromBits(uint32_t bits, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, because a range such as INT_MIN to INT_MAX overflows int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);  // ≤ 2^32 − 1
    // For the range 1 to 7 the span is 6, so bits 0x80000000 give offset 3 and the result 4.
    uint64_t offset = (static_cast<uint64_t>(bits) * span) >> 32;                              // < span
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float Random::Value() { return ValueFromBits(Draw()); }

int Random::Range(int minInclusive, int maxExclusive) {
    // RangeFromBits tests this too, but by then its argument would already have used up a draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    return RangeFromBits(Draw(), minInclusive, maxExclusive);
}

float Random::Range(float min, float max) {
    float v = Value();
    float r = min + (max - min) * v;
    // Rounding may step one ulp past an end; keep the result inside [min, max]
    // (or [max, min] when the arguments come reversed).
    float lo = min < max ? min : max, hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

uint32_t Random::NextUInt() { return Draw(); }

std::string Random::NewGuid() {
    uint8_t bytes[16];
    for (int i = 0; i < 4; ++i) {
        uint32_t w = Draw();
        // Shifts take the low byte first, so a seed gives the same GUID on any byte order.
        for (int j = 0; j < 4; ++j) bytes[i * 4 + j] = static_cast<uint8_t>(w >> (8 * j));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

uint64_t Random::DrawCount() { return State().draws; }

}  // namespace platform

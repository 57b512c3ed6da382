/*
 * Turns each kind of value into 32-bit integers and passes them through Fold, which alone here
 * updates the running hash.
 */
#include "track/hasher.h"

#include <cstring>

#include "track/racetrack_util.h"

namespace {
constexpr uint32_t kMultiplier = 23;
constexpr int32_t kNegativeMarker = 7607;
}  // namespace

// From the initial 17, folding in 1 gives 17 × 23 + 1 = 392.
Hasher& Hasher::Fold(int32_t h) {
    // Unsigned arithmetic wraps around where signed overflow would be undefined.
    _hash = static_cast<int32_t>(static_cast<uint32_t>(_hash) * kMultiplier + static_cast<uint32_t>(h));
    return *this;
}

Hasher& Hasher::Int(int32_t value) { return Fold(value); }

Hasher& Hasher::Object(const platform::Object* o) { return Fold(o ? o->GetHashCode() : 0); }

Hasher& Hasher::Bool(bool b) { return Fold(b ? 1 : 0); }

Hasher& Hasher::Float(float f) {
    if (f < 0.0f) {
        Fold(kNegativeMarker);
        f = -f;
    }
    // −0 is not below zero, so it skips the marker and must be caught here: its bits differ from
    // those of 0.
    if (f == 0.0f) return Fold(0);
    int32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return Fold(bits);
}

Hasher& Hasher::RoundedFloat(float f) { return Float(RacetrackUtil::RoundedFloat(f)); }

Hasher& Hasher::Vector3(platform::Vector3 v) { return RoundedFloat(v.x).RoundedFloat(v.y).RoundedFloat(v.z); }

// The editable curve: a list of keyframes kept sorted by time, evaluated as a cubic
// Hermite spline (the steering and sensitivity curves of the vehicles are of this kind).
//
// Evaluate(t):
//  - no keys: 0; one key: its value;
//  - t at or before the first key: the first key's value; at or after the last key: the
//    last key's value (no extrapolation; NaN also gives the first key's value);
//  - otherwise, with k0 the last key whose time is ≤ t and k1 the key after it,
//    dt = k1.time − k0.time, s = (t − k0.time) / dt:
//      value = h00(s)·k0.value + h10(s)·(k0.outTangent·dt) + h01(s)·k1.value + h11(s)·(k1.inTangent·dt)
//    with h00 = 2s³ − 3s² + 1, h10 = s³ − 2s² + s, h01 = −2s³ + 3s², h11 = s³ − s²;
//  - a segment where k0.outTangent or k1.inTangent is not finite (±infinity marks a
//    step) holds k0.value until k1.time.
// Tangents are slopes: value units per time unit.
//
// Keys with equal times: AddKey refuses a second key at a time already used; the
// list constructor and SetKeys keep such keys (stable order) and the later one wins from
// its time on, so they make a jump.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>
#include "platform/fields/codec.h"

namespace platform {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class Curve {
public:
    Curve() = default;
    /// Keys in any order; they are sorted by time (stable).
    Curve(std::initializer_list<Keyframe> keys);
    explicit Curve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1): both tangents are the slope.
    /// When t0 == t1 the curve has the single key (t0, v0).
    static Curve Linear(float t0, float v0, float t1, float v1);
    /// value from t0 to t1 (and, clamped, everywhere).
    static Curve Constant(float t0, float t1, float value);
    /// From (t0, v0) to (t1, v1) with flat tangents (an S-shaped ease).
    static Curve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;

    /// Inserts the key at its place by time; returns its index, or −1 (nothing added)
    /// when a key already has exactly that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    /// Replaces the key at index by key and moves it to its place by time; returns its new
    /// index. When another key already has key.time, the replaced key keeps its old time.
    /// An index out of range changes nothing and returns −1.
    int MoveKey(int index, Keyframe key);
    /// Removes the key at index; false (nothing removed) when out of range.
    bool RemoveKey(int index);
    /// Replaces all keys (sorted by time, stable).
    void SetKeys(std::vector<Keyframe> keys);
    void Clear() { _keys.clear(); }

    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }
    const Keyframe& operator[](int index) const { return _keys[static_cast<std::size_t>(index)]; }

    bool operator==(const Curve&) const = default;

private:
    void Sort();
    std::vector<Keyframe> _keys;
};

}  // namespace platform

/// As a field (scene and model files): an array of keys, each [time, value] or
/// [time, value, inTangent, outTangent]; a tangent of "inf" or "-inf" makes a step.
TRIKE_FIELD_CODEC(platform::Curve);

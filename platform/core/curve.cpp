/*
 * Holds keyframes in one vector sorted by time and reads a value between two of them by cubic
 * interpolation. The constructors that take keys and SetKeys sort the whole vector, while AddKey
 * and MoveKey place a single key by binary search. Evaluate depends on that order, since it also
 * finds its segment by binary search. The factories build one or two keys and choose tangents that
 * give the wanted shape.
 */
#include "platform/core/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

Curve::Curve(std::initializer_list<Keyframe> keys) : _keys(keys) { Sort(); }

Curve::Curve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { Sort(); }

void Curve::Sort() { std::stable_sort(_keys.begin(), _keys.end(), EarlierThan); }

void Curve::SetKeys(std::vector<Keyframe> keys) {
    _keys = std::move(keys);
    Sort();
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return Curve({Keyframe(t0, v0)});
    // Equal tangents at both ends reduce the cubic to a straight line: Linear(0, 1, 2, 5) has
    // slope 2 and gives 3 at t = 1.
    float slope = (v1 - v0) / (t1 - t0);
    return Curve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

Curve Curve::Constant(float t0, float t1, float value) { return Linear(t0, value, t1, value); }

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return Curve({Keyframe(t0, v0)});
    // Two-argument keys leave both tangents at 0. Going from 0 to 1, a quarter of the way gives
    // 3/16 − 2/64 = 0.15625.
    return Curve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

float Curve::Evaluate(float t) const {
    if (_keys.empty()) return 0.0f;
    const Keyframe& first = _keys.front();
    const Keyframe& last = _keys.back();
    if (!(t > first.time)) return first.value;  // also NaN
    if (t >= last.time) return last.value;

    // k1 = the first key later than t; k0 the one before it. first.time < t < last.time,
    // so both exist and k1.time > t >= k0.time, hence dt > 0.
    auto it =
        std::upper_bound(_keys.begin(), _keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    // Must come before the arithmetic, where an infinite tangent would turn the result into
    // infinity or NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    float dt = k1.time - k0.time;
    float s = (t - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are per time unit but s runs from 0 to 1, so they are scaled by the segment's
    // length.
    float m0 = k0.outTangent * dt;
    float m1 = k1.inTangent * dt;
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

int Curve::AddKey(Keyframe key) {
    // The first key not earlier than the new one, so a key with an equal time can only be at this
    // spot.
    auto it = std::lower_bound(_keys.begin(), _keys.end(), key, EarlierThan);
    if (it != _keys.end() && it->time == key.time) return -1;
    it = _keys.insert(it, key);
    return static_cast<int>(it - _keys.begin());
}

int Curve::MoveKey(int index, Keyframe key) {
    if (index < 0 || index >= Length()) return -1;
    // Runs before the erase, while index still refers to the key being replaced.
    for (int i = 0; i < Length(); ++i) {
        if (i != index && _keys[static_cast<std::size_t>(i)].time == key.time) {
            key.time = _keys[static_cast<std::size_t>(index)].time;
            break;
        }
    }
    // With keys at 0, 1 and 2, moving index 0 to time 1.5 leaves 1 and 2, inserts between them and
    // returns 1.
    _keys.erase(_keys.begin() + index);
    // After any keys of equal time (only the list constructor and SetKeys make those).
    auto it = std::upper_bound(_keys.begin(), _keys.end(), key, EarlierThan);
    it = _keys.insert(it, key);
    return static_cast<int>(it - _keys.begin());
}

bool Curve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return false;
    _keys.erase(_keys.begin() + index);
    return true;
}

}  // namespace platform

// Extra road width (metres) on the left and right side of the road, on top of the
// width of the road template. Curves set the widening reached at their end; the path
// spreads the change evenly over the curve.
#pragma once

#include "track/racetrack_limits.h"

class Hasher;

struct RacetrackWidening {
    float Left = 0;
    float Right = 0;

    constexpr RacetrackWidening() = default;
    constexpr RacetrackWidening(float left, float right) : Left(left), Right(right) {}
    static constexpr RacetrackWidening zero() { return {}; }

    constexpr RacetrackWidening operator+(RacetrackWidening o) const { return {Left + o.Left, Right + o.Right}; }
    constexpr RacetrackWidening operator-(RacetrackWidening o) const { return {Left - o.Left, Right - o.Right}; }
    constexpr RacetrackWidening operator*(float f) const { return {Left * f, Right * f}; }
    constexpr RacetrackWidening operator/(float f) const { return {Left / f, Right / f}; }
    RacetrackWidening& operator+=(RacetrackWidening o) { return *this = *this + o; }
    constexpr bool operator==(const RacetrackWidening&) const = default;

    /// Folds RoundedFloat(Left), then RoundedFloat(Right).
    void CalcHash(Hasher& hash) const;

    template <class V> void Fields(V& v) {
        v("Left", Left, RacetrackLimits::kWidening);
        v("Right", Right, RacetrackLimits::kWidening);
    }
};

constexpr RacetrackWidening operator*(float f, RacetrackWidening w) { return w * f; }

/*
 * Moves a cross-section x to where it lies after the road widens by separate amounts on its two
 * sides. Apply passes x through the left band, then hands the result to the right band. Transform
 * gives the same bands in the space of another matrix.
 */
#include "track_mesh/racetrack_widen_ranges.h"

#include <algorithm>

#include "platform/scene/registry.h"

TRIKE_COMPONENT(RacetrackWidenRanges);

float RacetrackWidenRanges::Range::AdjustLeft(float x, float adjustment) const {
    if (x >= X1) return x;
    const float w = X1 - X0;
    // A narrowing squeezes the band at most down to MinWidth, and not at all when the
    // band is already narrower than that.
    const float a = std::max(adjustment, std::min(w, MinWidth) - w);
    if (x <= X0) return x - a;
    // Reached only with X0 < x < X1, so w is above zero. For a band from -4 to -2 with MinWidth 1,
    // an adjustment of -3 is limited to a = -1, and x = -3 lands at -2.5.
    return X1 - (w + a) / w * (X1 - x);
}

float RacetrackWidenRanges::Range::AdjustRight(float x, float adjustment) const {
    if (x <= X0) return x;
    const float w = X1 - X0;
    const float a = std::max(adjustment, std::min(w, MinWidth) - w);
    if (x >= X1) return x + a;
    return X0 + (w + a) / w * (x - X0);
}

float RacetrackWidenRanges::Range::TransformX(float x, const platform::Matrix4x4& m) {
    return m.m[0][0] * x + m.m[0][3];
}

float RacetrackWidenRanges::Range::TransformWidth(float w, const platform::Matrix4x4& m) { return m.m[0][0] * w; }

RacetrackWidenRanges::Range RacetrackWidenRanges::Range::Transform(const platform::Matrix4x4& m) const {
    return {TransformX(X0, m), TransformX(X1, m), TransformWidth(MinWidth, m)};
}

float RacetrackWidenRanges::Ranges::Apply(float x, RacetrackWidening widening) const {
    return Right.AdjustRight(Left.AdjustLeft(x, widening.Left), widening.Right);
}

RacetrackWidenRanges::Ranges RacetrackWidenRanges::Ranges::Transform(const platform::Matrix4x4& m) const {
    return {Left.Transform(m), Right.Transform(m)};
}

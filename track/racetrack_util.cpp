#include "track/racetrack_util.h"

#include <cmath>

float RacetrackUtil::LocalAngle(float angle) {
    const float a = angle - std::floor(angle / 360.0f) * 360.0f;
    return a > 180.0f ? a - 360.0f : a;
}

float RacetrackUtil::RoundToNearest(float value, float granularity) {
    // nearbyint under the default rounding mode rounds an exact half to the even integer.
    return std::nearbyint(value / granularity) * granularity;
}

platform::Matrix4x4 RacetrackUtil::GetAncestorFromDescendentMatrix(const platform::Component& ancestor,
                                                                   const platform::Component& descendent) {
    return ancestor.GetTransform().LocalToWorldMatrix().Inverse() * descendent.GetTransform().LocalToWorldMatrix();
}

#include "track/bezier.h"

#include <cassert>

using platform::Vector3;

Bezier::Bezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) : p{p0, p1, p2, p3} {}

Vector3 Bezier::GetPt(float t) const {
    const float u = 1.0f - t;
    return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

Vector3 Bezier::GetDerivative(float t) const {
    const float u = 1.0f - t;
    // Summed term by term in this order: the path hashes depend on the exact float result.
    return -3.0f * u * u * p[0] + 3.0f * u * u * p[1] - 6.0f * t * u * p[1] + 6.0f * t * u * p[2] -
           3.0f * t * t * p[2] + 3.0f * t * t * p[3];
}

Vector3 Bezier::GetTangent(float t) const { return GetDerivative(t).Normalized(); }

std::vector<float> Bezier::BuildDistanceLookup(float step, float interval) const {
    assert(step > 0.0f && "BuildDistanceLookup needs a positive step");
    std::vector<float> lookup = {0.0f};
    Vector3 prev = p[0];
    float sum = 0.0f;
    float threshold = interval;
    // t accumulates in single precision, as the sampled lengths are defined that way.
    for (float t = step; t < 1.0f; t += step) {
        const Vector3 pt = GetPt(t);
        sum += (pt - prev).Magnitude();
        if (sum >= threshold) {
            lookup.push_back(t);
            threshold += interval;
        }
        prev = pt;
    }
    // Rescale so that the n entries are spread over [0, n / (n + 1)]. A curve shorter
    // than one interval has only the entry 0, which stays 0 (there is nothing to scale by).
    if (lookup.size() > 1) {
        const float n = static_cast<float>(lookup.size());
        const float factor = (n / (n + 1.0f)) / lookup.back();
        for (float& entry : lookup) entry *= factor;
    }
    return lookup;
}

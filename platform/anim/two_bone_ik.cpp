#include "platform/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/core/quaternion.h"

namespace platform {

namespace {

// Shorter than this (metres) is no length at all.
constexpr float kTiny = 1e-6f;

// The part of v perpendicular to the unit direction, normalised, or zero.
Vector3 Perpendicular(Vector3 v, Vector3 direction) {
    const Vector3 p = v - direction * Vector3::Dot(v, direction);
    return p.Magnitude() > 1e-4f * std::max(1.0f, v.Magnitude()) ? p.Normalized() : Vector3::Zero();
}

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, Vector3 target, Vector3 bendTowards) {
    const Vector3 a = upper.Position();
    const Vector3 b = lower.Position();
    const Vector3 c = end.Position();
    const float upperLength = Vector3::Distance(a, b);
    const float lowerLength = Vector3::Distance(b, c);
    const Vector3 toTarget = target - a;
    const float distance = toTarget.Magnitude();
    if (upperLength < kTiny || lowerLength < kTiny || distance < kTiny) return;
    const Vector3 direction = toTarget / distance;

    // Keep the reach inside what the two bones span, a hair short of either end, so the
    // bend angle stays defined.
    const float longest = upperLength + lowerLength;
    const float shortest = std::abs(upperLength - lowerLength);
    const float reach = std::clamp(distance, shortest + 1e-5f * longest, longest * (1 - 1e-6f));

    Vector3 bend;
    for (const Vector3 candidate : {bendTowards, b - a, Vector3::Down(), Vector3::Back()}) {
        bend = Perpendicular(candidate, direction);
        if (bend != Vector3::Zero()) break;
    }

    // The elbow by the law of cosines, in the plane of the root, the target and the bend.
    const float cosAngle =
        std::clamp((upperLength * upperLength + reach * reach - lowerLength * lowerLength) / (2 * upperLength * reach),
                   -1.0f, 1.0f);
    const float sinAngle = std::sqrt(std::max(0.0f, 1 - cosAngle * cosAngle));
    const Vector3 elbow = a + direction * (upperLength * cosAngle) + bend * (upperLength * sinAngle);

    upper.SetRotation(Quaternion::FromToRotation(b - a, elbow - a) * upper.Rotation());
    const Vector3 movedElbow = lower.Position();
    const Vector3 hand = a + direction * reach;
    lower.SetRotation(Quaternion::FromToRotation(end.Position() - movedElbow, hand - movedElbow) * lower.Rotation());
}

}  // namespace platform

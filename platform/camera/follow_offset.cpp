#include "platform/camera/follow_offset.h"

#include <cmath>

#include "platform/core/quaternion.h"
#include "platform/scene/registry.h"

namespace platform {

TRIKE_COMPONENT(FollowOffset);

namespace {

// ln(0.01): after `damping` seconds 1% of a gap is left.
constexpr float kLogResidual = -4.6051702f;

}  // namespace

Vector3 FollowOffset::DesiredPosition(const Transform& target) const {
    if (binding == FollowOffsetBinding::World) return target.Position() + followOffset;
    const Quaternion heading = Quaternion::Euler(0.0f, target.EulerAngles().y, 0.0f);
    return target.Position() + heading * followOffset;
}

Vector3 FollowOffset::Damp(Vector3 current, Vector3 desired, float dt) const {
    if (!(damping > 0.0f)) return desired;
    if (!(dt > 0.0f)) return current;
    // Exponential closing, so the glide does not depend on the frame rate.
    const float t = 1.0f - std::exp(kLogResidual * dt / damping);
    return Vector3::LerpUnclamped(current, desired, t);
}

}  // namespace platform

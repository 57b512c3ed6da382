// FollowOffset: the body of a virtual camera that keeps it at an offset from its follow
// target. The offset is read every frame, so game code may change it at any time; the
// camera glides to the new place with the damping. Part of the virtual cameras room
// (virtual_camera.h).
#pragma once

#include "platform/core/vector3.h"
#include "platform/fields/enum_names.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/transform.h"

namespace platform {

/// The axes the follow offset is measured in.
enum class FollowOffsetBinding {
    /// World axes: the offset does not turn with the target.
    World = 0,
    /// The target's heading: the offset turns with the target's yaw only, with world up, so
    /// the camera stays level while the target pitches or banks. (0, 2, −6) is 2 m above
    /// and 6 m behind the target.
    TargetYawWorldUp = 1,
};

class FollowOffset : public Component {
public:
    /// The damping times a scene file may give.
    static constexpr FieldRange kDampingRange{0, 1000, "a damping time (not negative)", "s"};

    /// Where the camera stands relative to its follow target, metres, in binding axes.
    Vector3 followOffset = Vector3(0, 2, -6);
    FollowOffsetBinding binding = FollowOffsetBinding::TargetYawWorldUp;
    /// Seconds the camera takes to close 99% of a sudden gap to its place; 0 follows exactly.
    float damping = 0.5f;

    template <class V> void Fields(V& v) {
        v("followOffset", followOffset);
        v("binding", binding);
        v("damping", damping, kDampingRange);
    }

    bool IsBehaviour() const override { return false; }

    /// Where the offset puts the camera for a target at that position and rotation.
    Vector3 DesiredPosition(const Transform& target) const;
    /// One frame of dt seconds from current towards desired with the damping.
    Vector3 Damp(Vector3 current, Vector3 desired, float dt) const;
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::FollowOffsetBinding, World, TargetYawWorldUp);

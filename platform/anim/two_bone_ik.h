// Two-bone inverse kinematics for a limb of three joints (upper, lower, end: shoulder,
// elbow, hand), part of the animation room (humanoid_animator.h). The bones keep their
// lengths; the limb bends in the plane of the root, the target and the bend direction.
#pragma once

#include "platform/core/vector3.h"
#include "platform/scene/transform.h"

namespace platform {

/// Turns upper and then lower (world rotations, about their own positions) so that end
/// lies at target (world, metres). A target out of reach gets the limb stretched straight
/// towards it; one closer than the two lengths allow, the limb folded as far as it goes.
/// The middle joint moves away from the root–target line towards the first of these that
/// does not lie along the line: bendTowards (a world direction), the side the middle joint
/// is on now, world down, world back. end's own rotation is left as the turns of its
/// parents carry it.
void SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, Vector3 target, Vector3 bendTowards);

}  // namespace platform

// Contact records handed to Component::OnCollisionEnter / OnCollisionExit. Each side of a
// touching pair gets its own record, written from its own point of view.
#pragma once

#include <vector>

#include "platform/core/vector3.h"

namespace platform {

class Collider;
class RigidBody;
class SceneObject;

/// One point where two colliders touch, as one side (this collider) sees it. The matching
/// point on this collider's own surface is point + normal · separation: a ball of radius
/// 0.5 m sunk 0.3 m into flat ground at y = 0 gets point y = 0 (the ground's surface),
/// normal up and separation −0.3, and the ground's record of the same contact gets point
/// y = −0.3 (the ball's lowest point), normal down and separation −0.3.
struct ContactPoint {
    /// Where they touch, in world space (metres): the point on the other collider's surface.
    Vector3 point;
    /// Unit normal pointing from the other collider into this one: the way this side is pushed.
    Vector3 normal;
    /// Distance between the surfaces along the normal (metres); negative while they overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision as one side sees it.
struct Collision {
    /// The other side's rigid body's object if it has a body, else the other collider's object.
    SceneObject* gameObject = nullptr;
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's rigid body; null for a static collider.
    RigidBody* rigidBody = nullptr;
    /// The total impulse (newton-seconds) the other side received from this one in the step
    /// the contact was found: the sum over the contact points of the solver's normal impulse
    /// times the normal. It points from this side into the other (a ball dropped on the
    /// ground sees it pointing down). Zero in an exit record.
    Vector3 impulse;
    /// This side's velocity minus the other's (m/s) as the solver met them in that step.
    Vector3 relativeVelocity;
    /// The touching points (at most four per pair of shapes); empty in an exit record.
    std::vector<ContactPoint> contacts;
};

}  // namespace platform

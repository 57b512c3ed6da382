/*
 * Moves an object after a target by reading the target's transform and writing its own. The
 * LateUpdate followers run after the frame's updates and use the frame time, while the FixedUpdate
 * ones use the fixed physics step. FollowCamera and FollowTarget measure their offset in Start,
 * and their later steps build on it.
 */
#include "ui/follow_cameras.h"

#include "platform/core/mathf.h"
#include "platform/core/smooth_damp.h"
#include "platform/core/time.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "util/vector3_ex.h"

using platform::Mathf;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

TRIKE_COMPONENT(SmoothFollowCamera);
TRIKE_COMPONENT(FollowCamera);
TRIKE_COMPONENT(FollowOtherCamera);
TRIKE_COMPONENT(FollowTarget);

void SmoothFollowCamera::LateUpdate() {
    const Transform* followed = target.Get();
    if (!IsActive || !followed) return;
    Transform& self = GetTransform();
    const float dt = GetWorld().GetTime().DeltaTime();
    const Vector3 targetPosition = followed->Position();

    wantedHeight = targetPosition.y + offset.y;
    // Height and heading are read back from the transform each frame, whereas usedDistance and
    // velocity carry over in their fields.
    currentHeight = self.Position().y;
    wantedRotationAngle = followed->EulerAngles().y;
    currentRotationAngle = self.EulerAngles().y;

    currentRotationAngle =
        platform::SmoothDampAngle(currentRotationAngle, wantedRotationAngle, velocity.y, rotationSnapTime, dt);
    currentHeight = Mathf::Lerp(currentHeight, wantedHeight, heightDamping * dt);
    // The distance goes through the angle smoothing too: the same as plain smoothing for
    // distances that change by less than 180 m.
    usedDistance = platform::SmoothDampAngle(usedDistance, offset.z, velocity.z, distanceSnapTime, dt);

    // Only the heading turns the backward vector, so the target's pitch and roll do not shift the
    // camera's place. At heading 90 and distance 5, the vector becomes (-5, 0, 0).
    wantedPosition = Vector3(targetPosition.x, currentHeight, targetPosition.z) +
                     Quaternion::Euler(0.0f, currentRotationAngle, 0.0f) * Vector3(0.0f, 0.0f, -usedDistance);
    self.SetPosition(wantedPosition);
    // Looking at the target first keeps the order of the turn; the target's own rotation
    // then replaces it.
    self.LookAt(targetPosition);
    self.SetRotation(followed->Rotation());
}

void FollowCamera::Start() {
    if (const Transform* followed = target.Get()) _offset = GetTransform().Position() - followed->Position();
}

void FollowCamera::LateUpdate() {
    const Transform* followed = target.Get();
    if (!followed) return;
    Transform& self = GetTransform();
    const Vector3 p = followed->Position() + _offset;
    // With followSideways off, x is the offset's x taken as a world coordinate. For a target at x
    // = 3 and an offset of 1, the goal is 4 with it on and 1 with it off.
    const Vector3 goal(followSideways ? p.x : _offset.x, p.y, p.z);
    self.SetPosition(Vector3::Lerp(self.Position(), goal, GetWorld().GetTime().DeltaTime() * followSmoothSpeed));
}

void FollowOtherCamera::FixedUpdate() {
    const Transform* other = Target.Get();
    if (!other) return;
    Transform& self = GetTransform();
    const float dt = platform::Time::FixedDeltaTime();
    self.SetPosition(Vector3::Lerp(self.Position(), other->Position(), dt * PSpeed));
    const Transform* aim = LookAt.Get();
    // Without an aim, the object still glides but keeps its rotation.
    if (!aim) return;
    const Quaternion toward = Quaternion::LookRotation(aim->Position(), Vector3::Up());
    // The share applies twice: at a 0.02 s step and RSpeed 1, q lies 2% of the way from the
    // other's rotation to the aim, and this object then turns 2% of the way to q.
    const Quaternion q = Quaternion::Slerp(other->Rotation(), toward, dt * RSpeed);
    self.SetRotation(Quaternion::Slerp(self.Rotation(), q, dt * RSpeed));
}

void FollowTarget::Start() {
    // Stored even without a target, since the axes masked out in FixedUpdate are held at this
    // position.
    _startPosition = GetTransform().Position();
    if (const Transform* followed = target.Get()) offset = _startPosition - followed->Position();
}

void FollowTarget::FixedUpdate() {
    const Transform* followed = target.Get();
    if (!followed) return;
    Transform& self = GetTransform();
    const float dt = platform::Time::FixedDeltaTime();
    Vector3 position = Vector3::Lerp(self.Position(), followed->Position() + offset, dt * followSpeed);
    // A mask of (1, 0, 1) takes x and z from the glide and y from the starting position.
    position = Vector3Ex::Mask(position, mask) + Vector3Ex::InvMask(_startPosition, mask);
    self.SetPosition(position);
    if (followRotation)
        self.SetRotation(Quaternion::Lerp(self.Rotation(), Quaternion::Euler(0.0f, followed->EulerAngles().y, 0.0f),
                                          dt * rotationSpeed));
}

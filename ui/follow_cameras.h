// Four plain followers for a camera without the virtual camera service: each moves its own
// object after a target.
//   - SmoothFollowCamera: behind the target at a height, swinging round with its heading
//     (critically damped), then turned as the target is;
//   - FollowCamera: keeps its starting distance from the target, eased, optionally not
//     sideways;
//   - FollowOtherCamera: glides into another object's place and turns towards a point,
//     in physics steps;
//   - FollowTarget: keeps its starting distance from the target on the axes of a mask and
//     its starting position on the others, in physics steps, optionally turning with the
//     target's heading.
// All of them do nothing while their target is unset or gone.
#pragma once

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

class SmoothFollowCamera : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> target;
    /// y: height above the target, z: distance behind it (metres); x is not used.
    platform::Vector3 offset;
    /// Rate of the height's approach, per second.
    float heightDamping = 2;
    /// Smoothing times of the heading and of the distance, seconds.
    float rotationSnapTime = 0.3f;
    float distanceSnapTime = 0;
    /// Not used; kept so that scenes may carry them.
    platform::Ref<platform::RigidBody> targetRigidbody;
    float distanceMultiplier = 0;
    /// The camera moves only while this is set.
    bool IsActive = true;

    template <class V> void Fields(V& v) {
        v("target", target);
        v("offset", offset);
        v("heightDamping", heightDamping);
        v("rotationSnapTime", rotationSnapTime);
        v("distanceSnapTime", distanceSnapTime);
        v("targetRigidbody", targetRigidbody);
        v("distanceMultiplier", distanceMultiplier);
        v("IsActive", IsActive);
    }

    void LateUpdate() override;

    // State.
    float usedDistance = 0;
    float wantedRotationAngle = 0;
    float wantedHeight = 0;
    float currentRotationAngle = 0;
    float currentHeight = 0;
    platform::Vector3 wantedPosition;
    /// Speed states of the smoothing: y of the heading (degrees/s), z of the distance (m/s).
    platform::Vector3 velocity;
    platform::Quaternion currentRotation;
};

class FollowCamera : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> target;
    /// Rate of the approach to the goal, per second.
    float followSmoothSpeed = 10;
    /// Follow the target sideways (x); without it the camera's x stays at the starting
    /// distance's x.
    bool followSideways = true;
    /// Not used; kept so that scenes may carry them.
    bool followRotation = false;
    float rotationSpeed = 1;

    template <class V> void Fields(V& v) {
        v("target", target);
        v("followSmoothSpeed", followSmoothSpeed);
        v("followSideways", followSideways);
        v("followRotation", followRotation);
        v("rotationSpeed", rotationSpeed);
    }

    void Start() override;
    void LateUpdate() override;

private:
    platform::Vector3 _offset;
};

class FollowOtherCamera : public platform::Behaviour {
public:
    /// The object whose place this one takes.
    platform::Ref<platform::Transform> Target;
    /// Its position, read as a direction from the world origin, is where the camera turns to.
    platform::Ref<platform::Transform> LookAt;
    /// Rates of the glide and of the turn, per second.
    float PSpeed = 1;
    float RSpeed = 1;

    template <class V> void Fields(V& v) {
        v("Target", Target);
        v("LookAt", LookAt);
        v("PSpeed", PSpeed);
        v("RSpeed", RSpeed);
    }

    void FixedUpdate() override;
};

class FollowTarget : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> target;
    /// Distance from the target, metres; replaced at start by the starting distance.
    platform::Vector3 offset;
    /// 1 on the axes that follow the target, 0 on those that keep their starting value.
    platform::Vector3 mask = platform::Vector3::One();
    /// Rate of the glide, per second.
    float followSpeed = 0;
    /// Turn towards the target's heading at rotationSpeed per second.
    bool followRotation = false;
    float rotationSpeed = 0;
    /// Not used; kept so that scenes may carry it.
    platform::Vector3 rotationOffset;

    template <class V> void Fields(V& v) {
        v("target", target);
        v("offset", offset);
        v("mask", mask);
        v("followSpeed", followSpeed);
        v("followRotation", followRotation);
        v("rotationSpeed", rotationSpeed);
        v("rotationOffset", rotationOffset);
    }

    void Start() override;
    void FixedUpdate() override;

private:
    platform::Vector3 _startPosition;
};

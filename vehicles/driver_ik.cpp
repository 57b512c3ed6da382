/*
 * Start caches the rider's animator, the trike and the two thigh rotations, and OnAnimatorIK then
 * builds the pose from them in each IK pass. Bone rotations are computed afresh from the wheel
 * angle and those start values, so nothing accumulates between frames.
 */
#include "vehicles/driver_ik.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/quaternion.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "vehicles/trike_vehicle.h"

using platform::HumanBone;
using platform::HumanoidAnimator;
using platform::IKGoal;
using platform::Quaternion;
using platform::Vector3;

TRIKE_COMPONENT(DriverIK);

float DriverIK::WheelAngle(float kitAngleOffsetToDirection) {
    float a = kitAngleOffsetToDirection;
    // Brings a yaw read as 0 to 360 into a signed one: 350 becomes −10, while 180 stays 180.
    if (a > 180) a -= 360;
    return a;
}

void DriverIK::Start() {
    _animator = GetComponent<HumanoidAnimator>();
    _trike = GetComponentInParent<TrikeVehicle>(true);
    if (!_animator) {
        platform::Log::Error("DriverIK on " + platform::Quoted(Name()) + ": no HumanoidAnimator on its object");
        return;
    }
    if (!_trike)
        platform::Log::Error("DriverIK on " + platform::Quoted(Name()) + ": no TrikeVehicle on it or above it");
    // Taken once, before the first pose is written, because the pose adds its yaw to these angles;
    // reading them later would include the earlier offset.
    if (const platform::Transform* t = _animator->GetBoneTransform(HumanBone::LeftUpperLeg))
        _leftThighRotation = t->LocalEulerAngles();
    if (const platform::Transform* t = _animator->GetBoneTransform(HumanBone::RightUpperLeg))
        _rightThighRotation = t->LocalEulerAngles();
}

void DriverIK::OnAnimatorIK(HumanoidAnimator& animator) {
    const TrikeVehicle* trike = _trike.Get();
    if (trike == nullptr) return;
    const float a = WheelAngle(trike->KitAngleOffsetToDirection());

    animator.SetBoneLocalRotation(HumanBone::Spine,
                                  Quaternion::Euler(a * maxLeanSide + 4, 0, -std::abs(a) * maxLeanForward));

    // With the defaults, a 20° wheel gives s = 10, so the thighs open by 5° instead of 15°; at 30°
    // they are back at their start yaw, and beyond that they turn inwards.
    const float s = std::abs(a) * maxLegSpread;
    const Vector3 l = _leftThighRotation;
    const Vector3 r = _rightThighRotation;
    animator.SetBoneLocalRotation(HumanBone::LeftUpperLeg, Quaternion::Euler(l.x, l.y + (initialLegAngle - s), l.z));
    animator.SetBoneLocalRotation(HumanBone::RightUpperLeg, Quaternion::Euler(r.x, (s - initialLegAngle) + r.y, r.z));

    const auto hold = [&](IKGoal goal, const platform::Transform* grip) {
        if (grip == nullptr) return;
        animator.SetIKPositionWeight(goal, 1);
        animator.SetIKRotationWeight(goal, 1);
        animator.SetIKPosition(goal, grip->Position());
        animator.SetIKRotation(goal, grip->Rotation());
    };
    hold(IKGoal::RightHand, gripRight.Get());
    hold(IKGoal::LeftHand, gripLeft.Get());

    if (const platform::Transform* point = lookAt.Get()) {
        animator.SetLookAtWeight(1, 0.4f, 0.8f, 1, 1);
        animator.SetLookAtPosition(point->Position());
    }
}

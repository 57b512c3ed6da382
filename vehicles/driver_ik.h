// Poses the rider of a trike on top of its base pose, in the IK stage of the rider's
// animation pass: the spine leans with the front wheel's angle, the thighs close in as
// the wheel turns to either side, both hands hold the handlebar grips and the head looks
// at a point ahead. It sits on the rider's object (with its HumanoidAnimator), a
// descendant of the trike, and reads only the trike's front wheel angle.
//
// Rig frames (assets/templates/rider.json): the spine's local x axis points along the
// rider's back-to-front line, so its pitch leans the rider sideways (right for a wheel
// turned right) and its negative roll leans it forward; a thigh's local yaw turns about
// the hips' up axis, which points down the rider's body, so a positive yaw opens the left
// thigh outwards and a negative one the right.
#pragma once

#include "platform/anim/humanoid_animator.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

class TrikeVehicle;

class DriverIK : public platform::Behaviour, public platform::AnimatorIKReceiver {
public:
    // ---- Configuration ----
    /// The handlebar grips the hands hold (world position and rotation).
    platform::Ref<platform::Transform> gripLeft;
    platform::Ref<platform::Transform> gripRight;
    /// The point the rider looks at.
    platform::Ref<platform::Transform> lookAt;
    /// Spine roll per degree of the wheel's absolute angle (degrees per degree), applied
    /// negated: the rider bends forward into a turn of either side.
    float maxLeanForward = 0.4f;
    /// Spine pitch per degree of the wheel's signed angle (degrees per degree): the
    /// rider leans into the turn. 4° of pitch are added at every angle.
    float maxLeanSide = 0.35f;
    /// Thigh yaw per degree of the wheel's absolute angle (degrees per degree): the
    /// thighs close in as the wheel turns.
    float maxLegSpread = 0.5f;
    /// Thigh yaw with the wheel straight (degrees): each thigh opens this much from its
    /// start angle.
    float initialLegAngle = 15;

    template <class V> void Fields(V& v) {
        v("gripLeft", gripLeft);
        v("gripRight", gripRight);
        v("lookAt", lookAt);
        v("maxLeanForward", maxLeanForward);
        v("maxLeanSide", maxLeanSide);
        v("maxLegSpread", maxLegSpread);
        v("initialLegAngle", initialLegAngle);
    }

    /// Finds the animator on this object and the trike on it or its nearest ancestor, and
    /// reads the thighs' start angles. Logs an error naming the object for either missing.
    void Start() override;
    /// Spine, thighs, hand goals at the grips, look-at. Nothing without a trike; a grip
    /// or look-at point that is unset leaves that hand (or the gaze) as posed.
    void OnAnimatorIK(platform::HumanoidAnimator& animator) override;

    /// The wheel angle the pose uses: the wheel's local yaw in (−180, 180] degrees.
    static float WheelAngle(float kitAngleOffsetToDirection);

private:
    // The thighs' local Euler angles at start (degrees, as the engine reads them back).
    platform::Vector3 _leftThighRotation;
    platform::Vector3 _rightThighRotation;
    platform::Ref<platform::HumanoidAnimator> _animator;
    platform::Ref<TrikeVehicle> _trike;
};

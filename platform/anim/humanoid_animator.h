// platform/anim: the humanoid rig of a character and its animation pass. A
// HumanoidAnimator finds the character's bones by name under its own object, holds their
// base pose (the pose the character stands in, from its scene or template file: our
// stand-in for a sampled clip), and once per frame poses them in this order:
//
//   1. every bone's local rotation goes back to the base pose; the goals' and the
//      look-at's weights go back to 0;
//   2. the IK stage: every enabled AnimatorIKReceiver on the animator's object is called
//      and may set bone local rotations, hand goals and a look-at target;
//   3. the look-at turns the body (spine, chest), the head (neck, head) and the eyes
//      towards the target;
//   4. each arm with a hand goal is solved by two-bone IK (upper arm, lower arm), then
//      the hand is turned towards the goal's rotation.
//
// The pass runs in the Animators system (animators.h), in FramePhase::Cameras ahead of the
// camera director: after every Update, routine and LateUpdate of the frame, before the
// main camera is placed and the frame drawn. It is plain single-precision arithmetic on
// transforms in a fixed order, so it gives the same pose for the same input every run.
//
// Not for game rules (which pose to take when): those are the game's receivers.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

namespace platform {

/// The bones of the humanoid rig. Each is the object of the same name under the
/// animator ("Hips", "LeftUpperArm", ...; HumanBoneName gives it).
enum class HumanBone {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftEye,
    RightEye,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
};
inline constexpr int kHumanBoneCount = 19;

/// The object name the rig looks for.
std::string_view HumanBoneName(HumanBone bone);
/// Whether a rig must have the bone; Chest, Neck, the eyes and the feet are optional.
bool IsRequiredHumanBone(HumanBone bone);

/// The limbs that take inverse-kinematics goals.
enum class IKGoal { LeftHand, RightHand };

class HumanoidAnimator;

/// A component on the animator's object that poses the character in the IK stage of
/// every pass (step 2 above). Only enabled receivers are called.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(HumanoidAnimator& animator) = 0;
};

class HumanoidAnimator : public Behaviour {
public:
    template <class V> void Fields(V& /*v*/) {}

    /// Finds the bones and records their base pose; logs one error naming the object
    /// and every required bone it lacks.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The bone's transform, or nullptr when the rig has none (or it was destroyed).
    Transform* GetBoneTransform(HumanBone bone) const;
    /// The bone's local rotation (identity for a missing bone).
    Quaternion GetBoneLocalRotation(HumanBone bone) const;
    /// Sets the bone's local rotation; in the IK stage it holds for this pass and is
    /// replaced by the base pose at the start of the next. Nothing for a missing bone.
    void SetBoneLocalRotation(HumanBone bone, Quaternion rotation);

    /// The goal for a hand, world space (metres). The weights are 0..1 (clamped): the hand
    /// is pulled that fraction of the way from where the pose puts it to the goal's
    /// position, and turned that fraction of the way to the goal's rotation. 0 leaves the
    /// arm as posed. Reset to 0 at the start of every pass.
    void SetIKPosition(IKGoal goal, Vector3 position);
    void SetIKPositionWeight(IKGoal goal, float weight);
    void SetIKRotation(IKGoal goal, Quaternion rotation);
    void SetIKRotationWeight(IKGoal goal, float weight);
    /// A world point the elbow bends towards; the weight (0..1) blends the bend direction
    /// from the pose's own (the elbow's side of the shoulder–hand line) to the hint's.
    void SetIKHintPosition(IKGoal goal, Vector3 position);
    void SetIKHintPositionWeight(IKGoal goal, float weight);

    /// The world point the character looks at.
    void SetLookAtPosition(Vector3 position);
    /// All weights are 0..1 (clamped) and reset to 0 at the start of every pass.
    /// weight scales the whole look. bodyWeight is the fraction of the turn towards the
    /// target that the body (spine and chest, shared equally) takes; headWeight the
    /// fraction of what is left that the neck and head take; eyesWeight the fraction of
    /// what is then left for each eye. clampWeight limits every turn to 180° − 90° ×
    /// clampWeight from where the bone faces (0: no limit; 1: at most a quarter turn, so a
    /// target behind is looked at sideways, never over the shoulder).
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);

    /// Records the bones' current local rotations as the base pose.
    void CaptureBasePose();
    /// One pass (steps 1 to 4 above); the Animators system calls it every frame.
    void RunPass();

private:
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0;
        float rotationWeight = 0;
        Vector3 hint;
        float hintWeight = 0;
    };
    struct LookAt {
        Vector3 position;
        float weight = 0;
        float bodyWeight = 0;
        float headWeight = 0;
        float eyesWeight = 0;
        float clampWeight = 0;
    };

    void FindBones();
    void ApplyLookAt();
    void ApplyGoal(IKGoal which, HumanBone upperBone, HumanBone lowerBone, HumanBone handBone);

    std::array<Ref<Transform>, kHumanBoneCount> _bones{};
    std::array<Quaternion, kHumanBoneCount> _basePose{};
    std::array<Goal, 2> _goals{};
    LookAt _lookAt;
};

}  // namespace platform

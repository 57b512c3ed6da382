/*
 * Poses a character by restoring a stored base pose on each pass and layering the receivers'
 * changes, the look-at and the arm goals on top. Awake has to come first, since it fills the bone
 * references and base rotations that RunPass restores; enabling only joins the system that calls
 * the pass. Receivers write into _goals and _lookAt, which the Apply methods read afterwards, so
 * each stage works on the transforms the earlier ones left.
 */
#include "platform/anim/humanoid_animator.h"

#include <string>
#include <vector>

#include "platform/anim/animators.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/core/guarded.h"
#include "platform/core/log.h"
#include "platform/core/mathf.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace platform {

TRIKE_COMPONENT(HumanoidAnimator);

namespace {

// Indexed by the enum's value, so the order here must match HumanBone entry for entry; a swap
// would pose the wrong limb.
constexpr std::array<std::string_view, kHumanBoneCount> kBoneNames = {
    "Hips",         "Spine",        "Chest",         "Neck",          "Head",          "LeftEye",   "RightEye",
    "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot", "LeftUpperArm",
    "LeftLowerArm", "LeftHand",     "RightUpperArm", "RightLowerArm", "RightHand",
};

size_t Index(HumanBone bone) { return static_cast<size_t>(bone); }

// Depth-first, pre-order, the object itself first; inactive objects included.
Transform* FindByName(Transform& t, std::string_view name) {
    if (t.Name() == name) return &t;
    for (Transform* child : t.Children())
        if (Transform* found = FindByName(*child, name)) return found;
    return nullptr;
}

// Turns bone about its own position by the world rotation delta.
void TurnInWorld(Transform& bone, Quaternion delta) { bone.SetRotation(delta * bone.Rotation()); }

// The world rotation that turns the bone's forward (local +z) towards target, at most
// maxDegrees (a turn along the same great circle).
Quaternion AimTurn(const Transform& bone, Vector3 target, float maxDegrees) {
    const Vector3 forward = bone.Forward();
    const Vector3 to = target - bone.Position();
    const Quaternion full = Quaternion::FromToRotation(forward, to);
    const float angle = Vector3::Angle(forward, to);
    // The zero test keeps the division below from dividing by zero. Beyond the limit the turn is
    // scaled down: a target 150 degrees off with a limit of 135 takes 135 / 150 = 0.9 of the full
    // turn.
    if (angle <= maxDegrees || angle <= 0) return full;
    return Quaternion::SlerpUnclamped(Quaternion::Identity(), full, maxDegrees / angle);
}

}  // namespace

std::string_view HumanBoneName(HumanBone bone) { return kBoneNames.at(Index(bone)); }

bool IsRequiredHumanBone(HumanBone bone) {
    switch (bone) {
        case HumanBone::Chest:
        case HumanBone::Neck:
        case HumanBone::LeftEye:
        case HumanBone::RightEye:
        case HumanBone::LeftFoot:
        case HumanBone::RightFoot: return false;
        default: return true;
    }
}

void HumanoidAnimator::Awake() {
    FindBones();
    CaptureBasePose();
}

void HumanoidAnimator::OnEnable() {
    // In a world without the Animators system the animator joins nothing, and its pass runs only
    // if other code calls RunPass.
    if (Animators* animators = GetWorld().FindSystem<Animators>()) animators->Join(*this);
}

void HumanoidAnimator::OnDisable() {
    if (Animators* animators = GetWorld().FindSystem<Animators>()) animators->Leave(*this);
}

void HumanoidAnimator::FindBones() {
    std::string missing;
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBone>(i);
        Transform* found = FindByName(GetTransform(), HumanBoneName(bone));
        // Stored even when null, as later steps test each bone and an incomplete rig still poses
        // the bones it has. A missing optional bone is not logged.
        _bones[static_cast<size_t>(i)] = found;
        if (found == nullptr && IsRequiredHumanBone(bone)) {
            if (!missing.empty()) missing += ", ";
            missing += HumanBoneName(bone);
        }
    }
    if (!missing.empty())
        Log::Error("HumanoidAnimator on " + Quoted(Name()) + ": no object named for the bones " + missing +
                   " under it; those bones are not posed");
}

Transform* HumanoidAnimator::GetBoneTransform(HumanBone bone) const { return _bones.at(Index(bone)).Get(); }

Quaternion HumanoidAnimator::GetBoneLocalRotation(HumanBone bone) const {
    const Transform* t = GetBoneTransform(bone);
    return t ? t->LocalRotation() : Quaternion::Identity();
}

void HumanoidAnimator::SetBoneLocalRotation(HumanBone bone, Quaternion rotation) {
    if (Transform* t = GetBoneTransform(bone)) t->SetLocalRotation(rotation);
}

void HumanoidAnimator::SetIKPosition(IKGoal goal, Vector3 position) {
    _goals.at(static_cast<size_t>(goal)).position = position;
}
void HumanoidAnimator::SetIKPositionWeight(IKGoal goal, float weight) {
    // Clamped here because ApplyGoal passes the weight to an unclamped lerp, where 1.5 would carry
    // the target past the goal.
    _goals.at(static_cast<size_t>(goal)).positionWeight = Mathf::Clamp01(weight);
}
void HumanoidAnimator::SetIKRotation(IKGoal goal, Quaternion rotation) {
    _goals.at(static_cast<size_t>(goal)).rotation = rotation;
}
void HumanoidAnimator::SetIKRotationWeight(IKGoal goal, float weight) {
    _goals.at(static_cast<size_t>(goal)).rotationWeight = Mathf::Clamp01(weight);
}
void HumanoidAnimator::SetIKHintPosition(IKGoal goal, Vector3 position) {
    _goals.at(static_cast<size_t>(goal)).hint = position;
}
void HumanoidAnimator::SetIKHintPositionWeight(IKGoal goal, float weight) {
    _goals.at(static_cast<size_t>(goal)).hintWeight = Mathf::Clamp01(weight);
}

void HumanoidAnimator::SetLookAtPosition(Vector3 position) { _lookAt.position = position; }

void HumanoidAnimator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                                       float clampWeight) {
    _lookAt.weight = Mathf::Clamp01(weight);
    _lookAt.bodyWeight = Mathf::Clamp01(bodyWeight);
    _lookAt.headWeight = Mathf::Clamp01(headWeight);
    _lookAt.eyesWeight = Mathf::Clamp01(eyesWeight);
    _lookAt.clampWeight = Mathf::Clamp01(clampWeight);
}

// A missing bone gets identity so that both arrays keep the same index per bone. Calling this
// after a pass makes that posed result the new base, with the look-at and arm turns baked in.
void HumanoidAnimator::CaptureBasePose() {
    for (size_t i = 0; i < _bones.size(); ++i)
        _basePose[i] = _bones[i] ? _bones[i]->LocalRotation() : Quaternion::Identity();
}

void HumanoidAnimator::RunPass() {
    // The look-at multiplies its turns onto the current rotations, so without this reset they
    // would build up from frame to frame.
    for (size_t i = 0; i < _bones.size(); ++i)
        if (Transform* t = _bones[i].Get()) t->SetLocalRotation(_basePose[i]);
    for (Goal& goal : _goals) {
        // Only the weights are cleared; positions, rotations and hints keep their last values. A
        // receiver must therefore set its weights again in every pass to have an effect.
        goal.positionWeight = 0;
        goal.rotationWeight = 0;
        goal.hintWeight = 0;
    }
    _lookAt.weight = 0;

    for (AnimatorIKReceiver* receiver : GetSceneObject().GetComponents<AnimatorIKReceiver>()) {
        // AnimatorIKReceiver does not derive from Component, so a cross-cast is needed to reach
        // the enabled flag.
        const auto* component = dynamic_cast<const Component*>(receiver);
        // Receivers are components (GetComponents finds nothing else).
        if (component == nullptr || !component->Enabled()) continue;
        Guarded([&] { receiver->OnAnimatorIK(*this); });
    }

    // The look-at goes before the arms because turning the spine carries along whatever hangs
    // below it, which would drag already solved hands off their goals.
    ApplyLookAt();
    ApplyGoal(IKGoal::LeftHand, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand);
    ApplyGoal(IKGoal::RightHand, HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand);
}

void HumanoidAnimator::ApplyLookAt() {
    const LookAt& look = _lookAt;
    Transform* head = GetBoneTransform(HumanBone::Head);
    if (look.weight <= 0 || head == nullptr) return;
    // The default clampWeight of 0.5 gives 180 - 45 = 135 degrees.
    const float maxDegrees = 180.0f - 90.0f * look.clampWeight;

    // Each group turns the head's aim by its share; the group's bones share the turn
    // equally (turns about one axis add up, so the head's forward turns by exactly it).
    const auto turnGroup = [&](std::initializer_list<HumanBone> group, float share) {
        if (share <= 0) return;
        std::vector<Transform*> bones;
        for (HumanBone bone : group)
            if (Transform* t = GetBoneTransform(bone)) bones.push_back(t);
        if (bones.empty()) return;
        // Measured afresh for each group, so the second sees only what the first left over. With
        // the head below the spine, full weight, body 0.5 and head 1, a target 90 degrees aside
        // takes about 45 from the body and the remaining 45 from neck and head.
        const Quaternion turn = AimTurn(*head, look.position, maxDegrees);
        // Divided by the bones found, not those listed: a share of 0.6 gives spine and chest 0.3
        // each, or the spine all 0.6 in a rig without a chest.
        const Quaternion part =
            Quaternion::SlerpUnclamped(Quaternion::Identity(), turn, share / static_cast<float>(bones.size()));
        for (Transform* bone : bones) TurnInWorld(*bone, part);
    };
    turnGroup({HumanBone::Spine, HumanBone::Chest}, look.weight * look.bodyWeight);
    turnGroup({HumanBone::Neck, HumanBone::Head}, look.weight * look.headWeight);

    const float eyes = look.weight * look.eyesWeight;
    if (eyes <= 0) return;
    for (HumanBone bone : {HumanBone::LeftEye, HumanBone::RightEye}) {
        Transform* eye = GetBoneTransform(bone);
        if (eye == nullptr) continue;
        // Each eye aims from its own position and forward, after the head has moved, so the two
        // may turn by different angles.
        TurnInWorld(*eye,
                    Quaternion::SlerpUnclamped(Quaternion::Identity(), AimTurn(*eye, look.position, maxDegrees), eyes));
    }
}

void HumanoidAnimator::ApplyGoal(IKGoal which, HumanBone upperBone, HumanBone lowerBone, HumanBone handBone) {
    const Goal& goal = _goals.at(static_cast<size_t>(which));
    Transform* upper = GetBoneTransform(upperBone);
    Transform* lower = GetBoneTransform(lowerBone);
    Transform* hand = GetBoneTransform(handBone);
    if (upper == nullptr || lower == nullptr || hand == nullptr) return;
    if (goal.positionWeight > 0) {
        // Starts from where the hand is now, after the look-at: a hand at x 0.2 with a goal at x
        // 0.6 and weight 0.5 aims for x 0.4.
        const Vector3 target = Vector3::LerpUnclamped(hand->Position(), goal.position, goal.positionWeight);
        // The pose's own bend side, blended towards the hint's.
        const Vector3 shoulder = upper->Position();
        const Vector3 own = lower->Position() - shoulder;
        // Both vectors are offsets from the shoulder and keep their lengths, so a distant hint
        // counts for more: at weight 0.5, offsets of 0.3 and 3 metres contribute 0.15 and 1.5.
        const Vector3 bend = Vector3::LerpUnclamped(own, goal.hint - shoulder, goal.hintWeight);
        SolveTwoBoneIK(*upper, *lower, *hand, target, bend);
    }
    // Done after the solve, since turning the arm bones would carry a hand below them away from
    // this world rotation. It also applies when the position weight is 0.
    if (goal.rotationWeight > 0)
        hand->SetRotation(Quaternion::Slerp(hand->Rotation(), goal.rotation, goal.rotationWeight));
}

}  // namespace platform

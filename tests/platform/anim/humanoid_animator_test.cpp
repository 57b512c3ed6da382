// The humanoid rig: bones by name, the base pose, the IK stage's place in the frame, the
// hand goals (two-bone IK) and the look-at with its weights.
#include "platform/anim/humanoid_animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/two_bone_ik.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "tests/support/expect_near.h"
#include "tests/support/test_world.h"

using platform::HumanBone;
using platform::HumanoidAnimator;
using platform::IKGoal;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

using trike_test::ExpectNear;

// Poses the rig in the IK stage through a function the test sets; records its calls.
class Poser : public platform::Behaviour, public platform::AnimatorIKReceiver {
public:
    // May stay empty: the IK stage then runs with no goals set, and the journal still gets its
    // entry.
    std::function<void(HumanoidAnimator&)> pose;
    // Not owned. While it is null nothing is recorded; a test that sets it has to keep the vector
    // alive for as long as it steps the world.
    std::vector<std::string>* journal = nullptr;
    void Update() override {
        if (journal) journal->push_back("Update");
    }
    void LateUpdate() override {
        if (journal) journal->push_back("LateUpdate");
    }
    void OnAnimatorIK(HumanoidAnimator& animator) override {
        if (journal) journal->push_back("IK");
        if (pose) pose(animator);
    }
};

// One row of the rig table. The parent is given by name and looked up among the bones already
// created, so a parent has to stand above its children in kRig. Listed after them it would count
// as missing, and the children would hang from the root instead.
struct BoneSpec {
    const char* name;
    const char* parent;  // nullptr: the rig's root
    Vector3 position;    // local, metres
};

// A standing rig 1.6 m tall, facing +z, arms hanging with the elbows a little back.
const std::vector<BoneSpec> kRig = {
    {"Hips", nullptr, {0, 1, 0}},
    {"Spine", "Hips", {0, 0.1f, 0}},
    {"Chest", "Spine", {0, 0.2f, 0}},
    {"Neck", "Chest", {0, 0.25f, 0}},
    {"Head", "Neck", {0, 0.1f, 0}},
    {"LeftEye", "Head", {-0.04f, 0.08f, 0.1f}},
    {"RightEye", "Head", {0.04f, 0.08f, 0.1f}},
    {"LeftUpperLeg", "Hips", {-0.1f, 0, 0}},
    {"LeftLowerLeg", "LeftUpperLeg", {0, -0.45f, 0}},
    {"LeftFoot", "LeftLowerLeg", {0, -0.45f, 0}},
    {"RightUpperLeg", "Hips", {0.1f, 0, 0}},
    {"RightLowerLeg", "RightUpperLeg", {0, -0.45f, 0}},
    {"RightFoot", "RightLowerLeg", {0, -0.45f, 0}},
    {"LeftUpperArm", "Chest", {-0.2f, 0.2f, 0}},
    {"LeftLowerArm", "LeftUpperArm", {0, -0.3f, -0.03f}},
    {"LeftHand", "LeftLowerArm", {0, -0.3f, 0.03f}},
    {"RightUpperArm", "Chest", {0.2f, 0.2f, 0}},
    {"RightLowerArm", "RightUpperArm", {0, -0.3f, -0.03f}},
    {"RightHand", "RightLowerArm", {0, -0.3f, 0.03f}},
};

// Builds the rig under the object "Rider" in a world of its own, with the animator and the Poser
// both on that object. A test sets poser->pose, steps the world and reads the result back through
// Bone. Names in leaveOut are not created, which gives the rigs with gaps.
struct Rig {
    // Declared before root, whose initialiser already creates an object in this world.
    trike_test::TestWorld w;
    platform::SceneObject& root = w.Object("Rider");
    HumanoidAnimator* animator = nullptr;
    Poser* poser = nullptr;

    explicit Rig(const std::vector<std::string>& leaveOut = {}) {
        // Inactive until the bones and both components are in place, so that the animator has its
        // whole hierarchy beneath it by the time the object becomes active.
        root.SetActive(false);
        for (const BoneSpec& b : kRig) {
            if (std::find(leaveOut.begin(), leaveOut.end(), b.name) != leaveOut.end()) continue;
            Transform* parent = b.parent ? Find(b.parent) : &root.GetTransform();
            // The parent was left out: the child goes straight under the root with its local
            // position unchanged, not under the next bone up. Without Chest the right upper arm
            // therefore sits at height 0.2 instead of 1 + 0.1 + 0.2 + 0.2 = 1.5.
            if (parent == nullptr) parent = &root.GetTransform();
            w.Object(b.name, parent).GetTransform().SetLocalPosition(b.position);
        }
        animator = &root.AddComponent<HumanoidAnimator>();
        poser = &root.AddComponent<Poser>();
        root.SetActive(true);
    }
    Transform* Find(const std::string& name) { return Search(root.GetTransform(), name); }
    // For bones known to be in the rig: GetBoneTransform gives null for a missing one, as the test
    // without RightHand checks.
    Transform& Bone(HumanBone bone) { return *animator->GetBoneTransform(bone); }

private:
    // Searches depth first from t itself, and the first match wins, so names have to be unique
    // within the rig. Null means the name is nowhere in this subtree, which the constructor
    // answers by using the root.
    static Transform* Search(Transform& t, const std::string& name) {
        if (t.Name() == name) return &t;
        for (Transform* c : t.Children())
            if (Transform* f = Search(*c, name)) return f;
        return nullptr;
    }
};

}  // namespace

TEST(HumanoidAnimator, FindsEveryBoneByNameAnywhereUnderItsObject) {
    Rig rig;
    for (int i = 0; i < platform::kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBone>(i);
        Transform* t = rig.animator->GetBoneTransform(bone);
        ASSERT_NE(t, nullptr) << platform::HumanBoneName(bone);
        EXPECT_EQ(t->Name(), platform::HumanBoneName(bone));
    }
    // A complete rig must not set off the missing-bones error either.
    EXPECT_TRUE(rig.w.log.Messages(platform::LogLevel::Error).empty());
}

TEST(HumanoidAnimator, NamesTheMissingRequiredBonesInOneError) {
    // The error has to name RightHand and must keep quiet about Chest. Leaving out the eyes and
    // the neck as well makes the look-at below work with gaps.
    Rig rig({"Chest", "RightHand", "LeftEye", "RightEye", "Neck", "LeftFoot", "RightFoot"});
    const auto errors = rig.w.log.Messages(platform::LogLevel::Error);
    // An assertion rather than an expectation, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Rider'"), std::string::npos);
    EXPECT_NE(errors[0].find("RightHand"), std::string::npos);
    EXPECT_EQ(errors[0].find("Chest"), std::string::npos) << "optional bones are not asked for";
    EXPECT_EQ(rig.animator->GetBoneTransform(HumanBone::RightHand), nullptr);
    // The arms found their parent higher up; a goal for the hand without a bone is ignored.
    rig.poser->pose = [](HumanoidAnimator& a) {
        a.SetIKPosition(IKGoal::RightHand, {1, 1, 1});
        a.SetIKPositionWeight(IKGoal::RightHand, 1);
        a.SetLookAtPosition({0, 2, 5});
        a.SetLookAtWeight(1, 0.4f, 0.8f, 1, 1);
    };
    // No expectation follows: the pass has to get through with a goal for an absent hand and
    // look-at weights for absent chest and eyes.
    rig.w.Step();
}

TEST(HumanoidAnimator, TheIKStageRunsAfterLateUpdateAndOnlyForEnabledParts) {
    Rig rig;
    std::vector<std::string> journal;
    rig.poser->journal = &journal;
    // Two frames, to show that the stage comes back in the second one and sits between LateUpdate
    // and the next frame's Update.
    rig.w.Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Update", "LateUpdate", "IK", "Update", "LateUpdate", "IK"}));

    journal.clear();
    // With the receiver disabled its Update and LateUpdate stop, and the still enabled animator
    // must not call its OnAnimatorIK.
    rig.poser->SetEnabled(false);
    rig.w.Step();
    EXPECT_TRUE(journal.empty());

    rig.poser->SetEnabled(true);
    // The opposite case: without the animator there is no IK stage, while the Poser's own hooks go
    // on.
    rig.animator->SetEnabled(false);
    rig.w.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Update", "LateUpdate"}));
}

// The first pass leans the spine and the second sets nothing. The lean must last until the second
// pass begins, so that it can be read after the first step, and must not pile up from frame to
// frame.
TEST(HumanoidAnimator, BoneRotationsHoldForOnePassThenTheBasePoseReturns) {
    Rig rig;
    const Quaternion base = rig.Bone(HumanBone::Spine).LocalRotation();
    const Quaternion lean = Quaternion::Euler(10, 0, -5);
    int frame = 0;
    rig.poser->pose = [&](HumanoidAnimator& a) {
        EXPECT_EQ(a.GetBoneLocalRotation(HumanBone::Spine), base) << "each pass starts from the base pose";
        // The counter goes up in both passes, but the rotation is set in the first alone; the
        // second therefore ends on whatever pose it was given at its start.
        if (frame++ == 0) a.SetBoneLocalRotation(HumanBone::Spine, lean);
    };
    rig.w.Step();
    EXPECT_LT(Quaternion::Angle(rig.Bone(HumanBone::Spine).LocalRotation(), lean), 1e-3f);
    rig.w.Step();
    // Compared exactly: the base rotation is to be put back as it was, not approached by undoing
    // the lean.
    EXPECT_EQ(rig.Bone(HumanBone::Spine).LocalRotation(), base);
}

// One goal for the right hand. Whether it counts as reachable is measured from the shoulder at
// (0.2, 1.5, 0), with two bones of sqrt(0.3² + 0.03²) ≈ 0.3015 m, so about 0.603 m in all.
struct ReachCase {
    const char* name;
    Vector3 goal;    // world, metres
    float weight;    // position weight
    bool reachable;  // within the arm's 0.6 m
};

class HandGoal : public testing::TestWithParam<ReachCase> {};

// Lengths and the hand's position are taken before the step, as the yardstick for the pose after
// it. The pass may turn the bones but not stretch them, hence the two length checks for reachable
// and unreachable goals alike.
TEST_P(HandGoal, PutsTheHandAtTheGoalKeepingTheBoneLengths) {
    const ReachCase& c = GetParam();
    Rig rig;
    Transform& shoulder = rig.Bone(HumanBone::RightUpperArm);
    Transform& elbow = rig.Bone(HumanBone::RightLowerArm);
    Transform& hand = rig.Bone(HumanBone::RightHand);
    const float upperLength = Vector3::Distance(shoulder.Position(), elbow.Position());
    const float lowerLength = Vector3::Distance(elbow.Position(), hand.Position());
    const Vector3 posed = hand.Position();
    rig.poser->pose = [&](HumanoidAnimator& a) {
        a.SetIKPosition(IKGoal::RightHand, c.goal);
        a.SetIKPositionWeight(IKGoal::RightHand, c.weight);
    };
    rig.w.Step();

    EXPECT_NEAR(Vector3::Distance(shoulder.Position(), elbow.Position()), upperLength, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(elbow.Position(), hand.Position()), lowerLength, 1e-5f);
    // The weight moves the target, not the angles: the hand is expected on the straight line
    // between its posed place and the goal. HalfWeight goes from (0.2, 0.9, 0) halfway to (0.3,
    // 1.5, 0.45), which is (0.25, 1.2, 0.225).
    const Vector3 target = Vector3::LerpUnclamped(posed, c.goal, c.weight);
    if (c.reachable) {
        ExpectNear(hand.Position(), target, 2e-4f);
    } else {
        // Stretched straight towards the goal.
        const Vector3 s = shoulder.Position();
        // The hand stops at full arm's length on the line from shoulder to target. In OutOfReach
        // the target is about 1.52 m away and the hand ends about 0.603 m along that line.
        ExpectNear(hand.Position(), s + (target - s).Normalized() * (upperLength + lowerLength), 2e-4f);
    }
    // The other arm is left alone.
    ExpectNear(rig.Bone(HumanBone::LeftHand).Position(), {-0.2f, 0.9f, 0});
}

// Distances from the shoulder cover the arm's range: Forward is about 0.46 m away,
// CloseToTheShoulder about 0.13 m, which folds the elbow sharply, and OutOfReach lies far beyond
// the arm.
INSTANTIATE_TEST_SUITE_P(HumanoidAnimator, HandGoal,
                         testing::Values(ReachCase{"Forward", {0.3f, 1.5f, 0.45f}, 1, true},
                                         ReachCase{"ForwardAndDown", {0.25f, 1.1f, 0.35f}, 1, true},
                                         ReachCase{"AcrossTheChest", {-0.05f, 1.45f, 0.2f}, 1, true},
                                         ReachCase{"CloseToTheShoulder", {0.22f, 1.4f, 0.08f}, 1, true},
                                         ReachCase{"HalfWeight", {0.3f, 1.5f, 0.45f}, 0.5f, true},
                                         ReachCase{"OutOfReach", {0.4f, 1.6f, 1.5f}, 1, false}),
                         [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

// The position goal stays the same throughout while the rotation weight changes, so differences
// between the steps come from the rotation goal alone.
TEST(HumanoidAnimator, HandRotationFollowsTheGoalByItsWeight) {
    Rig rig;
    const Quaternion grip = Quaternion::Euler(30, -20, 75);
    // Captured by reference: changing it between steps changes what the next pass asks for.
    float rotationWeight = 0;
    rig.poser->pose = [&](HumanoidAnimator& a) {
        a.SetIKPosition(IKGoal::LeftHand, {-0.3f, 1.5f, 0.45f});
        a.SetIKPositionWeight(IKGoal::LeftHand, 1);
        a.SetIKRotation(IKGoal::LeftHand, grip);
        a.SetIKRotationWeight(IKGoal::LeftHand, rotationWeight);
    };
    rig.w.Step();
    // Measured after a pass with rotation weight 0, because the position goal already turns the
    // arm and the hand with it. This is the rotation the weight blends from, not the one in the
    // rig's rest pose.
    const Quaternion posed = rig.Bone(HumanBone::LeftHand).Rotation();
    // The two ends have to lie well apart, or the blends at 0.25, 0.5 and 1 could hardly be told
    // from one another.
    ASSERT_GT(Quaternion::Angle(posed, grip), 10.0f);
    // Full weight comes first, so the smaller weights also show that a pass does not start from
    // where the last one left the hand.
    for (const float weight : {1.0f, 0.5f, 0.25f}) {
        rotationWeight = weight;
        rig.w.Step();
        EXPECT_LT(Quaternion::Angle(rig.Bone(HumanBone::LeftHand).Rotation(), Quaternion::Slerp(posed, grip, weight)),
                  0.01f)
            << weight;
    }
}

// The goal is about 0.44 m from the shoulder, short of the arm's 0.6 m, so the elbow has to leave
// the straight line and there is a bend whose direction can be compared.
TEST(HumanoidAnimator, TheElbowBendsTowardsTheHint) {
    for (const Vector3 side : {Vector3(1, 0, 0), Vector3(0, -1, 0), Vector3(-1, 0, 0)}) {
        Rig rig;
        const Vector3 goal(0.3f, 1.35f, 0.4f);
        rig.poser->pose = [&](HumanoidAnimator& a) {
            a.SetIKPosition(IKGoal::RightHand, goal);
            a.SetIKPositionWeight(IKGoal::RightHand, 1);
            // The hint is placed relative to the shoulder, so that side is the direction the elbow
            // is asked to go.
            a.SetIKHintPosition(IKGoal::RightHand, a.GetBoneTransform(HumanBone::RightUpperArm)->Position() + side);
            a.SetIKHintPositionWeight(IKGoal::RightHand, 1);
        };
        rig.w.Step();
        const Vector3 s = rig.Bone(HumanBone::RightUpperArm).Position();
        const Vector3 e = rig.Bone(HumanBone::RightLowerArm).Position();
        const Vector3 line = (goal - s).Normalized();
        // The elbow's offset from the shoulder without its part along the shoulder-goal line; what
        // remains is the way the elbow sticks out. The hint's side is flattened in the same way
        // below, since the elbow cannot follow its part along the line. A dot product above 0.999
        // allows about 2.5°.
        const Vector3 out = (e - s) - line * Vector3::Dot(e - s, line);
        EXPECT_GT(Vector3::Dot(out.Normalized(), (side - line * Vector3::Dot(side, line)).Normalized()), 0.999f)
            << side;
        ExpectNear(rig.Bone(HumanBone::RightHand).Position(), goal, 2e-4f);
    }
}

// Calls the solver directly, without an animator. The limb lies along +z and so does the last
// argument, so neither tells which way to bend.
TEST(TwoBoneIK, AStraightLimbBendsDownwardsWhenNothingElseGivesASide) {
    trike_test::TestWorld w;
    Transform& upper = w.Object("Upper").GetTransform();
    Transform& lower = w.Object("Lower", &upper).GetTransform();
    Transform& end = w.Object("End", &lower).GetTransform();
    lower.SetLocalPosition({0, 0, 0.5f});
    end.SetLocalPosition({0, 0, 0.5f});
    platform::SolveTwoBoneIK(upper, lower, end, {0, 0, 0.6f}, Vector3(0, 0, 1));
    ExpectNear(end.Position(), {0, 0, 0.6f});
    // Two bones of 0.5 m spanning 0.6 m form a triangle with half base 0.3, so the joint stands
    // sqrt(0.25 - 0.09) = 0.4 m off the line, here below it.
    EXPECT_LT(lower.Position().y, -0.3f);
}

// One set of look-at weights. In these cases the turn goes straight towards the target, so
// expectedTurn and expectedLeft add up to the initial angle: 79.2 + 10.8 = 90 for RiderWeights, 90
// + 30 = 120 for ClampedToAQuarterTurn.
struct LookCase {
    const char* name;
    float body, head, clamp;
    Vector3 target;      // world
    float expectedTurn;  // degrees the head's forward turns
    float expectedLeft;  // degrees left between the head's forward and the target
};

class LookAt : public testing::TestWithParam<LookCase> {};

// RiderWeights traced: the body takes 0.4 of 90°, which is 36°, the head 0.8 of the remaining 54°,
// which is 43.2°, together 79.2°. The targets are about 1000 m off, so the few centimetres between
// head height and target height do not show in the angles.
TEST_P(LookAt, TurnsTheHeadByTheSharesOfItsWeights) {
    const LookCase& c = GetParam();
    Rig rig;
    Transform& head = rig.Bone(HumanBone::Head);
    const Vector3 before = head.Forward();
    const float initial = Vector3::Angle(before, c.target - head.Position());
    rig.poser->pose = [&](HumanoidAnimator& a) {
        a.SetLookAtPosition(c.target);
        // The eyes get weight 0, so the head's forward shows the body and head shares alone.
        a.SetLookAtWeight(1, c.body, c.head, 0, c.clamp);
    };
    rig.w.Step();
    EXPECT_NEAR(Vector3::Angle(before, head.Forward()), c.expectedTurn, 0.2f) << "initially " << initial;
    EXPECT_NEAR(Vector3::Angle(head.Forward(), c.target - head.Position()), c.expectedLeft, 0.2f);
}

// A target far to the right (90°): the body turns 40 % of it, the head 80 % of the rest (88 % in all).
INSTANTIATE_TEST_SUITE_P(HumanoidAnimator, LookAt,
                         testing::Values(LookCase{"HeadAlone", 0, 1, 0, {1000, 1.6f, 0}, 90, 0},
                                         LookCase{"RiderWeights", 0.4f, 0.8f, 0, {1000, 1.6f, 0}, 79.2f, 10.8f},
                                         LookCase{"BodyAlone", 1, 0, 0, {1000, 1.6f, 0}, 90, 0},
                                         // Behind and to the side: a quarter turn at most.
                                         LookCase{"ClampedToAQuarterTurn", 0, 1, 1, {1000, 1.6f, -577.35f}, 90, 30},
                                         LookCase{"HalfClamp", 0, 1, 0.5f, {1000, 1.6f, -577.35f}, 120, 0}),
                         [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// Body and head have weight 0, so the whole turn falls to the eyes. They sit 8 cm apart and have
// to converge: the left one turns about 10.5°, the right one about 9°.
TEST(HumanoidAnimator, TheEyesTakeTheirShareOfWhatIsLeft) {
    Rig rig;
    const Vector3 target(0.5f, 1.75f, 3);
    rig.poser->pose = [&](HumanoidAnimator& a) {
        a.SetLookAtPosition(target);
        a.SetLookAtWeight(1, 0, 0, 1, 0);
    };
    rig.w.Step();
    for (HumanBone eye : {HumanBone::LeftEye, HumanBone::RightEye}) {
        const Transform& t = rig.Bone(eye);
        EXPECT_LT(Vector3::Angle(t.Forward(), target - t.Position()), 0.05f);
    }
    // The head must not have helped.
    EXPECT_LT(Vector3::Angle(rig.Bone(HumanBone::Head).Forward(), Vector3::Forward()), 1e-3f);
}

// Runs five frames in two separate worlds with the same inputs and compares the last pose without
// a tolerance. State left over from an earlier rig, or an order that varies between runs, would
// show here.
TEST(HumanoidAnimator, TheSamePassGivesTheSamePoseBitForBit) {
    std::vector<Quaternion> poses[2];
    for (auto& pose : poses) {
        Rig rig;
        // Starts again at 0 for the second rig, so both see t from 0 to 4.
        int frame = 0;
        rig.poser->pose = [&](HumanoidAnimator& a) {
            const float t = static_cast<float>(frame++);
            a.SetBoneLocalRotation(HumanBone::Spine, Quaternion::Euler(t, 0, -t));
            a.SetIKPosition(IKGoal::LeftHand, {-0.3f, 1.4f + 0.01f * t, 0.4f});
            a.SetIKPositionWeight(IKGoal::LeftHand, 1);
            a.SetLookAtPosition({t, 1.6f, 10});
            a.SetLookAtWeight(1, 0.4f, 0.8f, 1, 1);
        };
        rig.w.Step(5);
        for (int i = 0; i < platform::kHumanBoneCount; ++i)
            pose.push_back(rig.animator->GetBoneLocalRotation(static_cast<HumanBone>(i)));
    }
    EXPECT_EQ(poses[0], poses[1]);
}

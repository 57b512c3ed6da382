// The behaviour lifecycle: which hooks a behaviour gets, in which order, and which
// behaviours get none (disabled ones, those on inactive objects), also when the
// changes happen from inside other behaviours' hooks.
#include <gtest/gtest.h>

#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

// Adds probes that log each hook they receive, steps the world by a chosen frame time and compares
// the log with the expected order. A frame runs the fixed steps, then Update, then LateUpdate,
// with a pending Start placed before the behaviour's first step of any kind. Hooks installed
// through a probe's on table make changes in the middle of a pass: they spawn, disable or
// deactivate. Many tests clear the log after the setup so that only later calls count, which makes
// the place of each clear part of the test.
class Lifecycle : public SceneTest {
protected:
    TestWorld w;
};

struct FirstFrameCase {
    const char* name;
    float dt;
    // Scales the frame time before fixed steps are taken from it: at 0 even kTwoSteps yields no
    // FixedUpdate, while Start, Update and LateUpdate still run.
    float timeScale;
    // Only what the first frame adds; the test puts Awake and OnEnable in front.
    Calls expected;
};

class FirstFrame : public Lifecycle, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(FirstFrame, StartRunsOnceBeforeTheFirstStepOfAnyKind) {
    const FirstFrameCase& c = GetParam();
    w.Time().SetTimeScale(c.timeScale);
    w.Add<Probe>("A");
    EXPECT_EQ(CallLog(), (Calls{"A.Awake", "A.OnEnable"})) << "created on an active object: Awake and OnEnable at once";
    w.Step(1, c.dt);
    Calls expected = {"A.Awake", "A.OnEnable"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(CallLog(), expected);

    // A second frame under the same time scale, to show that neither Start nor Awake comes back.
    CallLog().clear();
    w.Step(1, kTwoSteps);
    EXPECT_EQ(LogWith("Start"), Calls{}) << "Start runs once";
    EXPECT_EQ(LogWith("Awake"), Calls{});
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, FirstFrame,
    ::testing::Values(FirstFrameCase{"TwoFixedSteps",
                                     kTwoSteps,
                                     1.0f,
                                     {"A.Start", "A.FixedUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
                      FirstFrameCase{"NoFixedStep", kNoStep, 1.0f, {"A.Start", "A.Update", "A.LateUpdate"}},
                      FirstFrameCase{"TimeScaleZero", kTwoSteps, 0.0f, {"A.Start", "A.Update", "A.LateUpdate"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, BehavioursRunInCreationOrderInEveryPass) {
    // Names out of alphabetical order, so creation order cannot be confused with sorting by name.
    for (const char* name : {"C", "A", "B"}) w.Add<Probe>(name);
    CallLog().clear();
    w.Step(1, kNoStep);
    EXPECT_EQ(CallLog(), (Calls{"C.Start", "A.Start", "B.Start", "C.Update", "A.Update", "B.Update", "C.LateUpdate",
                                "A.LateUpdate", "B.LateUpdate"}));
}

struct SpawnCase {
    const char* hook;  // the spawner's hook that creates the newcomer
    Calls newcomer;    // the newcomer's first calls
};

class Spawn : public Lifecycle, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(Spawn, ObjectMadeDuringAStepStartsBeforeItsOwnFirstStep) {
    const SpawnCase& c = GetParam();
    auto& spawner = w.Add<Probe>("Spawner");
    bool spawned = false;
    spawner.on[c.hook] = [&](Probe&) {
        // Three frames of two fixed steps would call a FixedUpdate hook six times; the flag keeps
        // it to one newcomer, so that the log holds a single life story.
        if (spawned) return;
        spawned = true;
        w.Add<Probe>("New");
    };
    w.Step(3, kTwoSteps);
    Calls newcomer = LogWith("New.");
    // Cuts the log to the length under test. Taking the smaller size matters: resize to a larger
    // one would pad with empty strings, while a log that is too short now simply compares unequal.
    newcomer.resize(std::min(newcomer.size(), c.newcomer.size()));
    EXPECT_EQ(newcomer, c.newcomer);
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, Spawn,
    ::testing::Values(
        // Made in the first of two fixed steps: started before the second one.
        SpawnCase{"FixedUpdate", {"New.Awake", "New.OnEnable", "New.Start", "New.FixedUpdate", "New.Update"}},
        // Made in Update or LateUpdate: no LateUpdate before Start; started in the next frame.
        SpawnCase{"Update", {"New.Awake", "New.OnEnable", "New.Start", "New.FixedUpdate", "New.FixedUpdate"}},
        SpawnCase{"LateUpdate", {"New.Awake", "New.OnEnable", "New.Start", "New.FixedUpdate", "New.FixedUpdate"}}),
    [](const auto& info) { return std::string(info.param.hook); });

TEST_F(Lifecycle, SpawnInUpdateGetsAwakeInsideTheCallAndNoStepThatFrame) {
    auto& spawner = w.Add<Probe>("Spawner");
    spawner.on["Update"] = [&](Probe& self) {
        // The probe counts an update before its hook runs, so the first Update already sees 1.
        if (self.updates == 1) w.Add<Probe>("New");
    };
    CallLog().clear();
    w.Step(1, kNoStep);
    // New wakes in the middle of the spawner's Update but has no Start and no LateUpdate in this
    // frame.
    EXPECT_EQ(CallLog(), (Calls{"Spawner.Start", "Spawner.Update", "New.Awake", "New.OnEnable", "Spawner.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoStepsButItsRoutinesAndMessagesGoOn) {
    auto& p = w.Add<Probe>("A");
    w.Step(1, kTwoSteps);
    p.StartRoutine(Ticker(p));  // between frames: its next frame is the second from now
    CallLog().clear();

    p.SetEnabled(false);
    EXPECT_FALSE(p.IsActiveAndEnabled());
    w.Step(3, kTwoSteps);
    w.world.SendMessage(p.GetSceneObject(), "LevelStarted");
    // Three frames give two ticks, because the routine skips the first of them. The message
    // arrives although the behaviour is disabled.
    EXPECT_EQ(CallLog(), (Calls{"A.OnDisable", "A.tick", "A.tick", "A.LevelStarted"}));

    CallLog().clear();
    p.SetEnabled(true);
    w.Step(1, kNoStep);
    // The routine's turn lies between Update and LateUpdate.
    EXPECT_EQ(CallLog(), (Calls{"A.OnEnable", "A.Update", "A.tick", "A.LateUpdate"})) << "no second Start";
}

TEST_F(Lifecycle, BehaviourDisabledBeforeItsFirstFrameStartsOnceEnabled) {
    auto& p = w.Add<Probe>("A");
    p.SetEnabled(false);
    w.Step(2, kTwoSteps);
    // Two frames pass without a Start: it is held back, not lost, and runs in the first frame
    // after the behaviour is enabled again.
    EXPECT_EQ(CallLog(), (Calls{"A.Awake", "A.OnEnable", "A.OnDisable"}));

    CallLog().clear();
    p.SetEnabled(true);
    w.Step(1, kNoStep);
    EXPECT_EQ(CallLog(), (Calls{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectAndItsSubtreeGetNothing) {
    auto& parent = w.Add<Probe>("Parent");
    w.Add<Probe>("Child", &parent.GetTransform());
    w.Step(1, kTwoSteps);
    auto routine = parent.StartRoutine(Ticker(parent));
    CallLog().clear();

    parent.GetSceneObject().SetActive(false);
    EXPECT_FALSE(routine.Running()) << "deactivation stops the object's routines";
    w.Step(3, kTwoSteps);
    w.world.BroadcastApplicationPause(true);
    // Neither the three frames nor the pause broadcast reaches the inactive subtree; the only
    // calls are the OnDisable ones from the deactivation itself, parent first.
    EXPECT_EQ(CallLog(), (Calls{"Parent.OnDisable", "Child.OnDisable"}));

    CallLog().clear();
    parent.GetSceneObject().SetActive(true);
    w.Step(1, kNoStep);
    EXPECT_EQ(CallLog(), (Calls{"Parent.OnEnable", "Child.OnEnable", "Parent.Update", "Child.Update",
                                "Parent.LateUpdate", "Child.LateUpdate"}))
        << "no second Awake or Start, and the stopped routine stays stopped";
}

TEST_F(Lifecycle, ObjectMadeInactiveGetsAwakeAtItsFirstActivation) {
    auto& o = w.Object("Late");
    o.SetActive(false);
    o.AddComponent<Probe>();
    // The child is active itself but sits under an inactive parent, which is enough to keep it
    // asleep.
    w.Add<Probe>("Child", &o.GetTransform());
    w.Step(2);
    EXPECT_EQ(CallLog(), Calls{});

    o.SetActive(true);
    // Logged inside SetActive, before any frame: the parent gets both hooks before the child gets
    // its first.
    EXPECT_EQ(CallLog(), (Calls{"Late.Awake", "Late.OnEnable", "Child.Awake", "Child.OnEnable"}));
    w.Step(1, kNoStep);
    EXPECT_EQ(LogWith("Start"), (Calls{"Late.Start", "Child.Start"}));
}

TEST_F(Lifecycle, ComponentAddedAtRunTimeWakesAtOnceAndStartsBeforeItsFirstStep) {
    auto& a = w.Add<Probe>("A");
    a.on["Update"] = [](Probe& self) {
        // The condition holds in the first Update only, so one component is added; the new probe
        // has no hook of its own to add more.
        if (self.updates == 1) self.GetSceneObject().AddComponent<Probe>();
    };
    CallLog().clear();
    w.Step(2, kNoStep);
    // Both probes log as "A". In frame 1 the single LateUpdate belongs to the old one, since the
    // new one has not started; in frame 2 the Start is the new one's and each later pass shows
    // both.
    EXPECT_EQ(LogWithout({"FixedUpdate"}),
              (Calls{"A.Start", "A.Update", "A.Awake", "A.OnEnable", "A.LateUpdate",  // frame 1
                     "A.Start", "A.Update", "A.Update", "A.LateUpdate", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ChangesMadeInsideAPassApplyToTheRestOfThatPass) {
    auto& a = w.Add<Probe>("A");
    auto& b = w.Add<Probe>("B");
    auto& c = w.Add<Probe>("C");
    w.Step(1, kTwoSteps);
    // A turns B's object off and C's behaviour off in its Update; both come later in the pass.
    a.on["Update"] = [&](Probe&) {
        b.GetSceneObject().SetActive(false);
        c.SetEnabled(false);
    };
    CallLog().clear();
    w.Step(1, kNoStep);
    // B and C miss the rest of the Update pass as well as LateUpdate, and their OnDisable runs at
    // once, inside A's Update.
    EXPECT_EQ(CallLog(), (Calls{"A.Update", "B.OnDisable", "C.OnDisable", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectTurningItselfOffInAwakeKeepsItsOtherComponentsAsleep) {
    auto& o = w.Object("Shy");
    // Off while the probes are added, so that both are still asleep when SetActive(true) wakes the
    // object and the first one's Awake can interrupt the waking of the second.
    o.SetActive(false);
    auto& first = o.AddComponent<Probe>();
    o.AddComponent<Probe>();
    first.on["Awake"] = [](Probe& self) { self.GetSceneObject().SetActive(false); };
    first.on["OnEnable"] = [](Probe&) { FAIL() << "no OnEnable once the object turned itself off"; };
    o.SetActive(true);
    w.Step(2);
    // One Awake only: the second probe was never reached, and the two frames afterwards add
    // nothing.
    EXPECT_EQ(CallLog(), (Calls{"Shy.Awake"}));
}

// ---- Messages by name ----

class Quiet : public platform::Behaviour {};  // handles no message

TEST_F(Lifecycle, MessageRunsOnEveryComponentOfTheObjectThatHandlesIt) {
    auto& o = w.Object("Controller");
    o.AddComponent<Probe>();
    o.AddComponent<Quiet>();
    // Disabled on purpose: it must still answer, which makes two entries for three components, as
    // Quiet has no handler.
    o.AddComponent<Probe>().SetEnabled(false);
    w.Add<Probe>("Child", &o.GetTransform());
    w.Step(1, kTwoSteps);
    CallLog().clear();

    w.world.SendMessage(o, "LevelStarted");
    EXPECT_EQ(CallLog(), (Calls{"Controller.LevelStarted", "Controller.LevelStarted"}))
        << "disabled components too; never the children";

    CallLog().clear();
    w.world.SendMessage(o, "NoOneListens");
    EXPECT_EQ(CallLog(), Calls{});
    EXPECT_TRUE(w.log.Entries().empty()) << "a message nobody handles is not an error";
}

}  // namespace
}  // namespace trike_test

// Routines: when each kind of wait resumes, nested routines, the time scale, and
// what stops a routine (its object, StopRoutine; not disabling its component),
// also when a routine stops or deactivates itself while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/core/time.h"
#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

using platform::FramePhase;
using platform::Routine;
using platform::RoutineHandle;
using platform::WaitAwaiter;

// 1/16 s frames: game and real times are exact binary fractions.
constexpr float kFrame = 0.0625f;

/// Where in the frames an entry of the log first appeared.
struct Seen {
    int frame = 0;             // 1-based frame of the test's steps; 0 when never
    bool afterRender = false;  // in the end-of-frame routine pass
    // Compares both members, so the right frame but the wrong pass still fails a test.
    bool operator==(const Seen&) const = default;
};
// Lets gtest print a readable place when an expectation on Seen fails.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "frame " << s.frame << (s.afterRender ? " after render" : " before render");
}

/// True when the entries stand in the log one right after the other.
bool Consecutive(const Calls& entries) {
    // Looks for the entries as one unbroken run. Another entry in between, even one from a
    // different object, makes this false.
    return std::search(CallLog().begin(), CallLog().end(), entries.begin(), entries.end()) != CallLog().end();
}

class Routines : public SceneTest {
protected:
    // The recorder's "render" entry is the mark by which StepUntil tells the two routine passes of
    // a frame apart.
    Routines() { w.world.AddSystem<PhaseRecorder>(std::vector<FramePhase>{FramePhase::Render}); }

    /// Steps frames of kFrame until the log gets the entry (at most maxFrames).
    Seen StepUntil(const std::string& entry, int maxFrames = 40) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            // Only entries added by this frame are searched, so a second call does not find an
            // older match. Frames are counted from the call, not from the start of the test.
            size_t from = CallLog().size();
            w.Step(1, kFrame);
            bool rendered = false;
            for (size_t i = from; i < CallLog().size(); ++i) {
                // An entry behind the "render" mark of its own frame came from the end-of-frame
                // pass. The flag starts as false again in each frame.
                if (CallLog()[i] == "render") rendered = true;
                if (CallLog()[i] == entry) return {frame, rendered};
            }
        }
        return {};
    }

    // gtest builds a new fixture for each test, so routines, time scale and log level entries of
    // this world do not carry over.
    TestWorld w;
};

// The function is taken by value, so the coroutine frame owns a copy that outlives the caller's
// lambda. The wait object is made inside the routine, so the wait begins when the routine reaches
// it. The probe is held by reference and must outlive the routine.
Routine WaitOnce(Probe& p, std::function<WaitAwaiter()> wait) {
    co_await wait();
    Record(p, "resumed");
}

struct WaitCase {
    const char* name;
    float timeScale;
    std::function<WaitAwaiter()> wait;
    Seen resumes;  // started in the first frame's start pass
};

class Waits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, ResumeInTheirFrameAndPass) {
    const WaitCase& c = GetParam();
    w.Time().SetTimeScale(c.timeScale);
    auto& p = w.Add<Probe>("A");
    // Starting from the Start callback puts the beginning of the wait inside the first frame,
    // which the expected frame numbers count from.
    p.on["Start"] = [&](Probe& self) { self.StartRoutine(WaitOnce(self, c.wait)); };
    EXPECT_EQ(StepUntil("A.resumed"), c.resumes);
    EXPECT_EQ(w.world.RunningRoutineCount(), 0) << "an ended routine is let go";
}

// At half speed a frame adds 1/32 s of game time, so 0.25 s takes eight frames and ends in frame
// 9. Real time ignores the scale: at double speed 0.25 s still takes four frames and ends in frame
// 5, where game time would have ended in frame 3.
INSTANTIATE_TEST_SUITE_P(
    Routines, Waits,
    ::testing::Values(
        WaitCase{"NextFrame", 1.0f, [] { return platform::NextFrame(); }, {2, false}},
        WaitCase{"EndOfFrame", 1.0f, [] { return platform::EndOfFrame(); }, {1, true}},
        // Started at game time 1/16: resumes once game time reaches 5/16.
        WaitCase{"GameSeconds", 1.0f, [] { return platform::WaitSeconds(0.25f); }, {5, false}},
        WaitCase{"GameSecondsAtHalfSpeed", 0.5f, [] { return platform::WaitSeconds(0.25f); }, {9, false}},
        WaitCase{"RealSecondsAtDoubleSpeed", 2.0f, [] { return platform::WaitRealSeconds(0.25f); }, {5, false}},
        // A routine is stepped at most once per frame: no wait ends in the frame it began.
        WaitCase{"ZeroSeconds", 1.0f, [] { return platform::WaitSeconds(0.0f); }, {2, false}},
        // Checked once per frame from the frame after it began: true at its third check.
        WaitCase{"Until",
                 1.0f,
                 [] { return platform::WaitUntil([checks = 0]() mutable { return ++checks >= 3; }); },
                 {4, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, GameTimeWaitStandsStillAtTimeScaleZeroWhileARealTimeWaitRunsOn) {
    auto& p = w.Add<Probe>("A");
    w.Step(1, kFrame);
    w.Time().SetTimeScale(0.0f);
    p.StartRoutine(WaitOnce(p, [] { return platform::WaitSeconds(0.25f); }));
    auto& q = w.Add<Probe>("B");
    q.StartRoutine(WaitOnce(q, [] { return platform::WaitRealSeconds(0.25f); }));

    // StepUntil counts from here, and four frames of 1/16 s make up the 0.25 s of real time.
    EXPECT_EQ(StepUntil("B.resumed"), (Seen{4, false}));
    EXPECT_EQ(StepUntil("A.resumed", 20), Seen{}) << "frozen at time scale 0";
    w.Time().SetTimeScale(1.0f);
    // The frozen frames added nothing to A's wait: the full four frames are still needed after the
    // scale returns to 1.
    EXPECT_EQ(StepUntil("A.resumed"), (Seen{4, false})) << "a quarter second of game time once it runs again";
}

// With no frames and no end-of-frame wait it runs to its end without suspending, the case in which
// a parent has nothing to wait for.
Routine Child(Probe& p, int frames, bool endAtEndOfFrame) {
    for (int i = 0; i < frames; ++i) co_await platform::NextFrame();
    if (endAtEndOfFrame) co_await platform::EndOfFrame();
    Record(p, "child ends");
}

Routine Parent(Probe& p, int childFrames, bool childEndsAtEndOfFrame) {
    co_await Child(p, childFrames, childEndsAtEndOfFrame);
    Record(p, "parent resumes");
}

struct NestCase {
    const char* name;
    int childFrames;
    bool childEndsAtEndOfFrame;
    // Expected place of the parent's entry, counted with the start in frame 1.
    Seen parentResumes;
};

class Nested : public Routines, public ::testing::WithParamInterface<NestCase> {};

// The place alone would still allow other work between the two entries, so the log is also checked
// for the child's end directly followed by the parent's resumption.
TEST_P(Nested, ParentResumesInTheFrameAndPassItsChildEnds) {
    const NestCase& c = GetParam();
    auto& p = w.Add<Probe>("A");
    p.on["Start"] = [&](Probe& self) { self.StartRoutine(Parent(self, c.childFrames, c.childEndsAtEndOfFrame)); };
    EXPECT_EQ(StepUntil("A.parent resumes"), c.parentResumes);
    EXPECT_TRUE(Consecutive({"A.child ends", "A.parent resumes"})) << "nothing runs in between";
}

// The routine starts in frame 1, so two NextFrame waits end in frame 3. The added EndOfFrame wait
// ends in that same frame, but after rendering, and the parent has to follow in that late pass.
INSTANTIATE_TEST_SUITE_P(Routines, Nested,
                         ::testing::Values(NestCase{"ChildWithoutWaits", 0, false, {1, false}},
                                           NestCase{"ChildOfTwoFrames", 2, false, {3, false}},
                                           NestCase{"ChildEndingAtEndOfFrame", 2, true, {3, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

Routine GrandParent(Probe& p) {
    co_await Parent(p, 1, false);
    Record(p, "grandparent resumes");
}

// One NextFrame at the innermost level ends in frame 2, and both outer levels resume within that
// same step instead of losing a frame per level.
TEST_F(Routines, NestingGoesAnyNumberOfLevelsDeep) {
    auto& p = w.Add<Probe>("A");
    p.on["Start"] = [&](Probe& self) { self.StartRoutine(GrandParent(self)); };
    EXPECT_EQ(StepUntil("A.grandparent resumes"), (Seen{2, false}));
    EXPECT_TRUE(Consecutive({"A.child ends", "A.parent resumes", "A.grandparent resumes"}));
}

Routine AwaitsATicker(Probe& p) {
    co_await Ticker(p);
    Record(p, "never");
}

// Three steps give two ticks, because a ticker started before the first step does not tick in it.
// Only the parent's handle is stopped, so an unchanged count over three more steps shows that the
// child went with it.
TEST_F(Routines, StoppingAParentStopsTheChildItAwaits) {
    auto& p = w.Add<Probe>("A");
    RoutineHandle h = p.StartRoutine(AwaitsATicker(p));
    w.Step(3, kFrame);
    EXPECT_EQ(LogWith("tick").size(), 2u);
    p.StopRoutine(h);
    w.Step(3, kFrame);
    EXPECT_EQ(LogWith("tick").size(), 2u);
    EXPECT_EQ(w.world.RunningRoutineCount(), 0);
}

Routine EveryEndOfFrame(Probe& p) {
    for (;;) {
        co_await platform::EndOfFrame();
        Record(p, "end of frame");
    }
}

// Three frames must give exactly three entries. If a wait begun in the end-of-frame pass could end
// in that same pass, the loop would never let the frame finish.
TEST_F(Routines, WaitingForTheEndOfFrameAgainFromThatPassWaitsForTheNextFrame) {
    auto& p = w.Add<Probe>("A");
    p.StartRoutine(EveryEndOfFrame(p));
    w.Step(3, kFrame);
    EXPECT_EQ(LogWith("end of frame").size(), 3u);
}

TEST_F(Routines, StartRunsTheRoutineAtOnceUpToItsFirstWait) {
    auto& p = w.Add<Probe>("A");
    bool ran = false;
    // The flag is a parameter and not a capture: captures live in the lambda object, while
    // parameters are kept in the coroutine frame.
    auto body = [](bool& flag) -> Routine {
        flag = true;
        co_await platform::NextFrame();
    };
    RoutineHandle h = p.StartRoutine(body(ran));
    // No frame has been stepped yet, so the flag can only have been set inside StartRoutine.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(h.Running());
    EXPECT_EQ(w.world.RunningRoutineCount(), 1);
}

TEST_F(Routines, KeepRunningWhenTheirComponentIsDisabledAndStopWhenTheObjectGoesInactive) {
    auto& p = w.Add<Probe>("A");
    RoutineHandle h = p.StartRoutine(Ticker(p));
    p.SetEnabled(false);
    w.Step(3, kFrame);
    EXPECT_EQ(LogWith("tick").size(), 2u);
    EXPECT_TRUE(h.Running());

    p.GetSceneObject().SetActive(false);
    // Checked without a step in between: deactivation stops the routine at once, unlike disabling
    // the component, which left it ticking above.
    EXPECT_FALSE(h.Running());
    p.GetSceneObject().SetActive(true);
    p.SetEnabled(true);
    w.Step(3, kFrame);
    EXPECT_EQ(LogWith("tick").size(), 2u) << "reactivation does not bring a stopped routine back";
    EXPECT_EQ(w.world.RunningRoutineCount(), 0);
}

// The routine's own object is not touched; the parent's deactivation alone must reach it.
TEST_F(Routines, StopWithAnAncestorsDeactivation) {
    auto& parent = w.Object("Parent");
    auto& child = w.Add<Probe>("Child", &parent.GetTransform());
    RoutineHandle h = child.StartRoutine(Ticker(child));
    parent.SetActive(false);
    EXPECT_FALSE(h.Running());
}

TEST_F(Routines, StopAtTheEndOfTheFrameTheirObjectIsDestroyedIn) {
    auto& p = w.Add<Probe>("A");
    RoutineHandle h = p.StartRoutine(Ticker(p));
    w.Step(1, kFrame);
    // The callback is set after the first step, so the Destroy call falls in the second frame, the
    // one in which the first tick is due.
    p.on["Update"] = [&](Probe& self) { w.world.Destroy(self.GetSceneObject()); };
    w.Step(1, kFrame);
    EXPECT_EQ(LogWith("tick"), (Calls{"A.tick"})) << "still runs in the frame of the Destroy call";
    EXPECT_FALSE(h.Running());
    w.Step(2, kFrame);
    EXPECT_EQ(w.world.RunningRoutineCount(), 0);
}

TEST_F(Routines, StopWithTheComponentThatStartedThemWhenItIsDestroyed) {
    auto& o = w.Object("A");
    auto& doomed = o.AddComponent<Probe>();
    auto& kept = o.AddComponent<Probe>();
    RoutineHandle gone = doomed.StartRoutine(Ticker(doomed));
    RoutineHandle stays = kept.StartRoutine(Ticker(kept));
    w.world.Destroy(doomed);
    // Destruction takes effect at the end of a frame, so the handles are compared only after a
    // step. The object itself and its other probe stay.
    w.Step(1, kFrame);
    EXPECT_FALSE(gone.Running());
    EXPECT_TRUE(stays.Running());
}

TEST_F(Routines, StopRoutineStopsOneAndStopAllRoutinesOnlyThoseOfItsComponent) {
    auto& o = w.Object("A");
    auto& p = o.AddComponent<Probe>();
    auto& sibling = o.AddComponent<Probe>();
    RoutineHandle first = p.StartRoutine(Ticker(p));
    RoutineHandle second = p.StartRoutine(Ticker(p));
    RoutineHandle other = sibling.StartRoutine(Ticker(sibling));

    // Stops one of two routines of the same component, so the second must be told apart by its
    // handle and not by its owner.
    p.StopRoutine(first);
    EXPECT_FALSE(first.Running());
    EXPECT_TRUE(second.Running());
    p.StopAllRoutines();
    EXPECT_FALSE(second.Running());
    EXPECT_TRUE(other.Running());
    w.Step(3, kFrame);
    // Both components sit on object A and log the same text, so the count tells them apart: one
    // ticker gives two entries in three steps.
    EXPECT_EQ(LogWith("tick").size(), 2u) << "only the sibling's routine ticks";
}

// The refusal is not an exception: the caller gets a handle that is not running, and the log gets
// an error naming the object.
TEST_F(Routines, CannotStartOnAnInactiveObject) {
    auto& p = w.Add<Probe>("A");
    p.GetSceneObject().SetActive(false);
    RoutineHandle h = p.StartRoutine(Ticker(p));
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(w.world.RunningRoutineCount(), 0);
    EXPECT_TRUE(w.log.Contains(platform::LogLevel::Error, "'A' is inactive"));
}

// Takes a pointer because the handle exists only once StartRoutine has returned. The first wait
// makes sure the caller has assigned it before the routine reads it.
Routine StopsItself(Probe& p, RoutineHandle* self) {
    co_await platform::NextFrame();
    p.StopRoutine(*self);
    Record(p, "goes on to its next wait");
    co_await platform::NextFrame();
    Record(p, "never");
}

TEST_F(Routines, RoutineStoppingItselfRunsOnlyUpToItsNextWait) {
    auto& p = w.Add<Probe>("A");
    // Declared ahead of the call so that its address can be passed into the routine whose handle
    // it will hold.
    RoutineHandle h;
    h = p.StartRoutine(StopsItself(p, &h));
    w.Step(4, kFrame);
    EXPECT_EQ(LogWith("goes on").size(), 1u);
    EXPECT_EQ(LogWith("never"), Calls{});
    EXPECT_FALSE(h.Running());
}

// The co_return makes this a coroutine although it never waits, so it is already over when
// StartRoutine returns.
Routine EndsAtOnce(Probe& p) {
    Record(p, "short routine");
    co_return;
}

// Without the first wait the whole stretch up to the next wait runs inside the caller's
// StartRoutine; with it, inside a later frame's routine pass.
Routine StopsAllThenStartsAnother(Probe& p, bool firstWait) {
    if (firstWait) co_await platform::NextFrame();
    p.StopAllRoutines();
    p.StartRoutine(EndsAtOnce(p));  // ends inside the call, while this one is still running
    Record(p, "still here");
    co_await platform::NextFrame();
    Record(p, "never");
}

// The outer routine is already stopped when the nested one ends and is let go. Its own frame must
// stay alive until it reaches its next wait, or the code after the nested call would run in freed
// memory. Both places a routine can be running from are tried.
TEST_F(Routines, RoutineStoppingItselfAndStartingAShortOneIsNotFreedWhileItRuns) {
    for (bool inRoutinePass : {false, true}) {
        SCOPED_TRACE(inRoutinePass ? "in the routine pass" : "inside StartRoutine");
        CallLog().clear();
        auto& p = w.Add<Probe>("A");
        RoutineHandle h = p.StartRoutine(StopsAllThenStartsAnother(p, inRoutinePass));
        w.Step(3, kFrame);
        EXPECT_EQ(LogWith("short routine").size(), 1u);
        EXPECT_EQ(LogWith("still here").size(), 1u);
        EXPECT_EQ(LogWith("never"), Calls{});
        EXPECT_FALSE(h.Running());
        EXPECT_EQ(w.world.RunningRoutineCount(), 0);
        // Removes this round's object before the next one adds another probe with the same name.
        w.world.Destroy(p.GetSceneObject());
        w.Step(1, kFrame);
    }
}

Routine TurnsItsObjectOff(Probe& p) {
    co_await platform::NextFrame();
    p.GetSceneObject().SetActive(false);
    Record(p, "after turning off");
    co_await platform::NextFrame();
    Record(p, "never");
}

// Deactivation happens in the middle of the routine pass. B's three ticks in four steps show that
// the pass neither skipped nor repeated another routine when A's was stopped.
TEST_F(Routines, RoutineDeactivatingItsOwnObjectEndsAtItsNextWait) {
    auto& p = w.Add<Probe>("A");
    auto& other = w.Add<Probe>("B");
    p.StartRoutine(TurnsItsObjectOff(p));
    other.StartRoutine(Ticker(other));
    w.Step(4, kFrame);
    EXPECT_EQ(LogWith("after turning off").size(), 1u);
    EXPECT_EQ(LogWith("never"), Calls{});
    EXPECT_EQ(LogWith("B.tick").size(), 3u) << "the other routines of the pass are not disturbed";
}

// The wait comes first so that the exception is raised during a frame's routine pass and not
// inside StartRoutine.
Routine Throws(Probe& p) {
    co_await platform::NextFrame();
    Record(p, "about to throw");
    throw std::runtime_error("boom");
}

// Both routines belong to the same component and the failing one was started first, so the ticks
// show that an error ends only the routine that threw it.
TEST_F(Routines, RoutineThatThrowsEndsWithTheErrorLoggedAndOthersGoOn) {
    auto& p = w.Add<Probe>("A");
    RoutineHandle bad = p.StartRoutine(Throws(p));
    RoutineHandle good = p.StartRoutine(Ticker(p));
    w.Step(3, kFrame);
    EXPECT_TRUE(w.log.Contains(platform::LogLevel::Exception, "boom"));
    EXPECT_FALSE(bad.Running());
    EXPECT_TRUE(good.Running());
    EXPECT_EQ(LogWith("tick").size(), 2u);
}

}  // namespace
}  // namespace trike_test

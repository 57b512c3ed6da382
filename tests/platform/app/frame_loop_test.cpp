// The frame loop: the order of the passes and hooks within one frame, and how many
// fixed steps a frame runs for its length and the time scale.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

using platform::FramePhase;

// Puts the frame's passes into the same call log as the probes' hooks, so that one list shows how
// the two interleave.
class FrameOrder : public SceneTest {
protected:
    FrameOrder() {
        // These phases appear in the log as "input", "physics", "cameras", "tweens" and "render".
        w.world.AddSystem<PhaseRecorder>(std::vector<FramePhase>{
            FramePhase::Input, FramePhase::Physics, FramePhase::Cameras, FramePhase::Tweens, FramePhase::Render});
    }
    TestWorld w;
};

// Waits by turns for the end of the frame and for the next frame, logging after each wait. Started
// before the first frame, it logs nothing until that frame's end; from the second frame on it
// shows both places where routines resume.
platform::Routine EveryPass(Probe& p) {
    for (;;) {
        co_await platform::EndOfFrame();
        Record(p, "end-of-frame routine");
        co_await platform::NextFrame();
        Record(p, "routine");
    }
}

TEST_F(FrameOrder, OneFrameRunsThePassesAndHooksInTheDocumentedOrder) {
    auto& p = w.Add<Probe>("A");
    p.StartRoutine(EveryPass(p));
    // Destroys the object from inside its own second Update. The rest of that frame must still
    // reach it: LateUpdate and the end-of-frame routine run before OnDisable and OnDestroy.
    p.on["Update"] = [&](Probe& self) {
        if (self.updates == 2) w.world.Destroy(self.GetSceneObject());
    };
    w.Step(1, kTwoSteps);
    EXPECT_EQ(CallLog(), (Calls{"A.Awake", "A.OnEnable",  // at creation
                                "input", "A.Start", "A.FixedUpdate", "physics", "A.FixedUpdate", "physics", "A.Update",
                                "A.LateUpdate", "cameras", "tweens", "render", "A.end-of-frame routine"}));

    CallLog().clear();
    w.Step(1, kTwoSteps);
    EXPECT_EQ(CallLog(), (Calls{"input", "A.FixedUpdate", "physics", "A.FixedUpdate", "physics", "A.Update",
                                "A.routine", "A.LateUpdate", "cameras", "tweens", "render", "A.end-of-frame routine",
                                "A.OnDisable", "A.OnDestroy"}))
        << "destruction last, after the end-of-frame routines";

    // A is gone and its routine with it, but the passes go on, physics still twice for the two
    // fixed steps.
    CallLog().clear();
    w.Step(1, kTwoSteps);
    EXPECT_EQ(CallLog(), (Calls{"input", "physics", "physics", "cameras", "tweens", "render"}));
}

TEST_F(FrameOrder, FixedStepsSeeTheFixedDeltaAndTheRestOfTheFrameItsOwn) {
    auto& p = w.Add<Probe>("A");
    std::vector<float> fixedDeltas, frameDeltas;
    std::vector<bool> inFixed;
    p.on["FixedUpdate"] = [&](Probe&) {
        fixedDeltas.push_back(w.Time().DeltaTime());
        inFixed.push_back(w.Time().InFixedStep());
    };
    p.on["Update"] = [&](Probe&) {
        frameDeltas.push_back(w.Time().DeltaTime());
        inFixed.push_back(w.Time().InFixedStep());
    };
    w.Step(1, 0.05f);
    EXPECT_EQ(fixedDeltas, (std::vector<float>{0.02f, 0.02f}));
    EXPECT_EQ(frameDeltas, (std::vector<float>{0.05f}));
    EXPECT_EQ(inFixed, (std::vector<bool>{true, true, false}));
}

struct StepCase {
    const char* name;
    float dt;  // real frame time, seconds
    float timeScale;
    int fixedSteps;  // in that one frame
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

// The expected count is dt * timeScale / 0.02, rounded down, as each case starts in a fresh world
// with no time left over.
TEST_P(FixedSteps, OneFrameRunsAStepPerFixedDeltaOfScaledTime) {
    const StepCase& c = GetParam();
    TestWorld w;
    int fixedUpdates = 0, updates = 0;
    auto& p = w.Add<Probe>("A");
    p.on["FixedUpdate"] = [&](Probe&) { ++fixedUpdates; };
    p.on["Update"] = [&](Probe&) {
        ++updates;
        EXPECT_FLOAT_EQ(w.Time().DeltaTime(), c.dt * c.timeScale);
        EXPECT_FLOAT_EQ(w.Time().UnscaledDeltaTime(), c.dt);
    };
    // Set before the step, so the frame under test is already scaled.
    w.Time().SetTimeScale(c.timeScale);
    w.Step(1, c.dt);
    EXPECT_EQ(w.loop.FixedStepsLastFrame(), c.fixedSteps);
    EXPECT_EQ(fixedUpdates, c.fixedSteps);
    EXPECT_EQ(updates, 1) << "Update runs once per frame whatever the time scale";
}

// DoubleSpeed makes 0.05 s into 0.1 s of game time, five steps; HalfSpeed makes 0.1 s into 0.05 s,
// two steps with 0.01 s left over. LongFrame and ExactStep are whole multiples, where rounding
// must not cost a step.
INSTANTIATE_TEST_SUITE_P(FrameLoop, FixedSteps,
                         ::testing::Values(StepCase{"LongFrame", 0.1f, 1.0f, 5},     //
                                           StepCase{"ShortFrame", 0.01f, 1.0f, 0},   //
                                           StepCase{"ExactStep", 0.02f, 1.0f, 1},    //
                                           StepCase{"HalfSpeed", 0.1f, 0.5f, 2},     // 0.05 s of game time
                                           StepCase{"DoubleSpeed", 0.05f, 2.0f, 5},  //
                                           StepCase{"Paused", 0.1f, 0.0f, 0},  // Update still runs, with DeltaTime 0
                                           StepCase{"PausedShort", 1.0f / 60, 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five seconds would mean 250 steps in one frame; cut to 1/3 s, it is 0.333 / 0.02 = 16.7, so
// sixteen.
TEST(FrameLoop, StallIsCappedAtTheLongestFrame) {
    TestWorld w;
    w.Step(1, 5.0f);
    EXPECT_FLOAT_EQ(w.Time().UnscaledDeltaTime(), platform::Time::kMaxFrameTime);
    EXPECT_EQ(w.loop.FixedStepsLastFrame(), 16) << "1/3 s holds sixteen whole steps";
}

// One frame of 1/60 s is shorter than a step. If the remainder were dropped, no fixed step would
// run at all; carried over, it adds up to 1 / 0.02 = 50.
TEST(FrameLoop, LeftoverTimeCarriesIntoLaterFrames) {
    TestWorld w;
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        w.Step();
        steps += w.loop.FixedStepsLastFrame();
    }
    EXPECT_EQ(steps, 50) << "one second at 60 frames per second is fifty 0.02 s steps";
    EXPECT_EQ(w.Time().FrameCount(), 60);
    EXPECT_NEAR(w.Time().GameTime(), 1.0f, 1e-5f);
}

// Frames of 0.25 s stay under the longest-frame cap, so none is cut short: two of them give 0.5 s
// on both clocks, and two more at scale 0 add to real time alone.
TEST(FrameLoop, GameTimeStandsStillAtTimeScaleZeroWhileRealTimeRuns) {
    TestWorld w;
    w.Step(2, 0.25f);
    w.Time().SetTimeScale(0.0f);
    w.Step(2, 0.25f);
    EXPECT_FLOAT_EQ(w.Time().GameTime(), 0.5f);
    EXPECT_FLOAT_EQ(w.Time().RealTime(), 1.0f);
}

}  // namespace
}  // namespace trike_test

// The log's sinks and capture; the clock's scaling, clamping and fixed steps.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {
namespace {

// Covers the log and the frame clock. A log call passes its entry to the registered sinks and,
// when enabled, to the console; a LogCapture records entries while it lives and by default turns
// the console off until it is destroyed. Sinks and the console flag are shared by the whole
// process, so tests put back what they change. The clock is a plain value: BeginFrame clamps and
// scales the real time and advances the totals, and EndFrame counts the frame.
TEST(Log, CaptureRecordsEntriesVerbatimInOrder) {
    LogCapture capture;
    const std::string markup =
        "<color=#62316e><b>WARNING: Core running in debug mode! Please disable before deploy.</b></color>";
    Log::Warning(markup);
    Log::Info("one");
    Log::Error("bad");
    Log::Exception(std::runtime_error("boom"));
    Log::Info("two");
    ASSERT_EQ(capture.Entries().size(), 5u);
    EXPECT_EQ(capture.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(capture.Entries()[0].message, markup);
    // Messages picks out one level and keeps the logging order, so the entries between \"one\" and
    // \"two\" drop out.
    EXPECT_EQ(capture.Messages(LogLevel::Info), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(capture.Messages(LogLevel::Exception), (std::vector<std::string>{"boom"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "debug mode"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "debug mode"));
    capture.Clear();
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(Log, CaptureSilencesTheConsoleAndRestoresIt) {
    const bool before = Log::ConsoleEnabled();
    Log::SetConsoleEnabled(true);
    {
        LogCapture outer;
        EXPECT_FALSE(Log::ConsoleEnabled());
        {
            LogCapture inner;
            Log::Info("both");
            // Captures don't hide entries from each other: the inner one sees only what is logged
            // during its life, while the outer one gets \"both\" as well.
            EXPECT_EQ(inner.Entries().size(), 1u);
        }
        // Each capture must restore the state it found and not simply switch the console on, or
        // the end of the inner one would make the outer one loud.
        EXPECT_FALSE(Log::ConsoleEnabled()) << "the inner capture restores the outer one's state";
        Log::Info("outer only");
        EXPECT_EQ(outer.Messages(LogLevel::Info), (std::vector<std::string>{"both", "outer only"}));
    }
    EXPECT_TRUE(Log::ConsoleEnabled());
    {
        LogCapture loud(/*silenceConsole=*/false);
        EXPECT_TRUE(Log::ConsoleEnabled());
    }
    Log::SetConsoleEnabled(before);
}

TEST(Log, ConsoleWritesLevelAndMessageToStandardError) {
    const bool before = Log::ConsoleEnabled();
    Log::SetConsoleEnabled(true);
    ::testing::internal::CaptureStderr();
    Log::Warning("careful");
    Log::Info("<b>x</b>");
    {
        LogCapture quiet;
        Log::Error("not on the console");
    }
    // The exact match also proves that markup is printed unchanged and that the error logged under
    // the quiet capture never reached the console.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] careful\n[info] <b>x</b>\n");
    Log::SetConsoleEnabled(before);
    EXPECT_STREQ(LogLevelName(LogLevel::Exception), "exception");
    EXPECT_STREQ(LogLevelName(LogLevel::Error), "error");
}

// The sink list changes while an entry is being delivered, so delivery must not rely on the list
// staying as it was.
TEST(Log, SinkRemovingItselfWhileWritingIsSafe) {
    struct OneShot : LogSink {
        int calls = 0;
        void Write(const LogEntry&) override {
            ++calls;
            Log::RemoveSink(this);
        }
    } sink;
    LogCapture capture;
    Log::AddSink(&sink);
    Log::AddSink(&sink);  // a second add is ignored
    Log::Info("a");
    Log::Info("b");
    // One call shows two things: the double add did not deliver \"a\" twice, and the removal
    // already holds for \"b\".
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(capture.Entries().size(), 2u);
}

class TimeTest : public ::testing::Test {
protected:
    Time time;
};

TEST_F(TimeTest, FramesAdvanceGameAndRealTime) {
    EXPECT_EQ(time.GameTime(), 0.0f);
    EXPECT_EQ(time.FrameCount(), 0);
    EXPECT_EQ(time.TimeScale(), 1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(time.BeginFrame(0.25f), 0.25f);
        // The exact comparison works because 0.25 has an exact binary form; the steps of 0.1
        // further down are compared with a tolerance.
        EXPECT_EQ(time.DeltaTime(), 0.25f);
        EXPECT_EQ(time.UnscaledDeltaTime(), 0.25f);
        time.EndFrame();
    }
    EXPECT_FLOAT_EQ(time.GameTime(), 0.75f);
    EXPECT_FLOAT_EQ(time.RealTime(), 0.75f);
    EXPECT_EQ(time.FrameCount(), 3);
}

TEST_F(TimeTest, TimeScaleZeroFreezesGameTimeWhileRealTimeRuns) {
    time.BeginFrame(0.1f);
    time.EndFrame();
    time.SetTimeScale(0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(time.BeginFrame(0.1f), 0.0f);
        EXPECT_EQ(time.DeltaTime(), 0.0f);
        EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.1f);
        time.EndFrame();
    }
    EXPECT_FLOAT_EQ(time.GameTime(), 0.1f);
    // One frame before the freeze and ten during it give 11 · 0.1 = 1.1, while game time stays at
    // the 0.1 of the first frame.
    EXPECT_FLOAT_EQ(time.RealTime(), 1.1f);
    EXPECT_EQ(time.FrameCount(), 11) << "frames still run at time scale 0";
}

TEST_F(TimeTest, TimeScaleMultipliesFrameTime) {
    struct Case {
        float scale, real, scaled, effectiveScale;
    } cases[] = {
        {2.0f, 0.1f, 0.2f, 2.0f},
        {0.5f, 0.1f, 0.05f, 0.5f},
        {-1.0f, 0.1f, 0.0f, 0.0f},
        {NAN, 0.1f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // BeginFrame adds to running totals, so without a new clock GameTime would still hold the
        // previous case's time.
        time = Time{};
        time.SetTimeScale(c.scale);
        // A negative or NaN scale is stored as 0, so game time can neither run backwards nor
        // become NaN.
        EXPECT_EQ(time.TimeScale(), c.effectiveScale);
        EXPECT_FLOAT_EQ(time.BeginFrame(c.real), c.scaled);
        EXPECT_FLOAT_EQ(time.GameTime(), c.scaled);
    }
}

TEST_F(TimeTest, RealFrameTimeIsClamped) {
    struct Case {
        float in, out;
    } cases[] = {
        {10.0f, Time::kMaxFrameTime},
        {-0.5f, 0.0f},
        {NAN, 0.0f},
        {Time::kMaxFrameTime, Time::kMaxFrameTime},
        {0.016f, 0.016f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        time = Time{};
        EXPECT_EQ(time.BeginFrame(c.in), c.out);
        EXPECT_EQ(time.UnscaledDeltaTime(), c.out);
        // Real time adds up the clamped value, so a 10-second stall advances it by kMaxFrameTime
        // only.
        EXPECT_EQ(time.RealTime(), c.out);
    }
}

TEST_F(TimeTest, InsideAFixedStepDeltaTimeIsTheFixedStep) {
    time.SetTimeScale(0.5f);
    time.BeginFrame(0.1f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
    time.SetInFixedStep(true);
    EXPECT_TRUE(time.InFixedStep());
    // The fixed step is not scaled: at scale 0.5 it is still 0.02, while the frame's own delta is
    // 0.1 · 0.5 = 0.05 and returns once the flag is cleared.
    EXPECT_EQ(time.DeltaTime(), 0.02f);
    EXPECT_EQ(time.FixedDeltaTime(), Time::kFixedDeltaTime);
    time.SetInFixedStep(false);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(time.GameTime(), 0.05f) << "fixed steps do not advance game time themselves";
}

TEST_F(TimeTest, ANewClockStartsFromZero) {
    time.SetTimeScale(3);
    time.BeginFrame(0.2f);
    // The flag is left set on purpose, so that the check after the reset proves a new clock clears
    // it.
    time.SetInFixedStep(true);
    time.EndFrame();
    EXPECT_EQ(time.FrameCount(), 1);
    time = Time{};  // a new world's clock
    EXPECT_EQ(time.GameTime(), 0.0f);
    EXPECT_EQ(time.RealTime(), 0.0f);
    EXPECT_EQ(time.DeltaTime(), 0.0f);
    EXPECT_EQ(time.TimeScale(), 1.0f);
    EXPECT_EQ(time.FrameCount(), 0);
    EXPECT_FALSE(time.InFixedStep());
}

}  // namespace
}  // namespace platform

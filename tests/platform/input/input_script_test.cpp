// Pointer scripts: what each line means, which lines are refused and how, and how the
// scripted pointer replaces the pointer of the source it wraps frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/input_script.h"
#include "platform/input/scripted_input.h"

namespace platform {
namespace {

TEST(PointerScript, ReadsStepsSkippingCommentsAndBlankLines) {
    // Fields may be parted by a tab and a line may be indented. Two steps may share a frame, as
    // the two at 30 do, and they keep the order of their lines.
    const auto steps = ParsePointerScript("# a drag\n\n0 press 0.5 0.25\n  30\tmove 1 0\n30 release\n", "s.txt");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].frame, 0);
    EXPECT_EQ(steps[0].action, PointerAction::Press);
    EXPECT_FLOAT_EQ(steps[0].x, 0.5f);
    EXPECT_FLOAT_EQ(steps[0].y, 0.25f);
    EXPECT_EQ(steps[1].frame, 30);
    EXPECT_EQ(steps[1].action, PointerAction::Move);
    EXPECT_FLOAT_EQ(steps[1].x, 1.0f);
    EXPECT_EQ(steps[2].action, PointerAction::Release);
}

struct BadLine {
    const char* text;
    // Only a part of the error's text, so the wording around it can change without breaking the
    // case.
    const char* message;
};

// Each case puts one bad line after a good one, which also shows that the error counts lines from
// 1 and names the right one.
class PointerScriptRefuses : public testing::TestWithParam<BadLine> {};

TEST_P(PointerScriptRefuses, NamingFileLineAndProblem) {
    try {
        ParsePointerScript(std::string("0 press 0.5 0.5\n") + GetParam().text, "drag.txt");
        // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
        // An exception of another type escapes and fails the case too.
        FAIL() << "accepted " << GetParam().text;
    } catch (const InputScriptError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("drag.txt line 2: "), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

// Accepted lines start at frame 4, later than the good line's 0, so the order rule cannot be what
// refuses them. The shares 1.01 and -0.1 lie just outside 0 to 1, nan is a float that lies in no
// range, and 999999999999 does not fit a 32-bit frame number.
INSTANTIATE_TEST_SUITE_P(
    Lines, PointerScriptRefuses,
    testing::Values(BadLine{"x press 0.5 0.5", "is not a whole number"}, BadLine{"-1 move 0.5 0.5", "-1"},
                    BadLine{"1.5 move 0.5 0.5", "is not a whole number"},
                    BadLine{"999999999999 move 0 0", "is not a whole number"}, BadLine{"4", "needs an action"},
                    BadLine{"4 jump 0 0", "unknown action"}, BadLine{"4 move 0.5", "needs x and y"},
                    BadLine{"4 move 0.5 0.5 9", "needs x and y"}, BadLine{"4 release 0.5 0.5", "takes no position"},
                    BadLine{"4 move 1.01 0.5", "not two shares"}, BadLine{"4 move 0.5 -0.1", "not two shares"},
                    BadLine{"4 move nan 0.5", "not two shares"}, BadLine{"4 move 0.5x 0.5", "not two shares"}));

TEST(PointerScript, RefusesStepsOutOfFrameOrder) {
    // Only a step back is refused, here 9 after 10; equal frames are accepted.
    EXPECT_THROW(ParsePointerScript("10 press 0.5 0.5\n9 release\n", "s"), InputScriptError);
}

TEST(PointerScript, MissingFileIsRefusedWithItsPath) {
    // The file is never created, so the test relies on the temporary directory not holding one of
    // this name.
    const std::string path = (std::filesystem::temp_directory_path() / "no_such_pointer_script.txt").string();
    try {
        ReadPointerScript(path);
        FAIL();
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_pointer_script.txt"), std::string::npos) << e.what();
    }
}

struct Seen {
    // Held is the state at the end of the frame, so a tap has down and up set but held clear.
    bool down, held, up;
    float x, y;
};

TEST(ScriptedPointer, PlaysStepsAtTheirFramesOnTheBaseScreen) {
    // Declared before the pointer that polls it, so that it is destroyed after it.
    ScriptedInput base;
    // Width and height differ, so swapped axes would show: shares 0.5 and 0.25 give x = 100 and y
    // = 100.
    base.SetScreenSize(200, 400);
    base.PressKey(KeyCode::Space);
    // Frame 1 presses, frame 3 moves, frame 4 releases, frame 6 taps (press and release at once).
    ScriptedPointer pointer(&base, ParsePointerScript("1 press 0.5 0.25\n3 move 0.75 0.5\n4 release\n"
                                                      "6 press 0.1 0.1\n6 release\n",
                                                      "s"));
    // The index is the frame number, counted from 0 at the first Poll. Before the first step the
    // pointer rests at the middle of the screen, 100, 200. A release keeps the last position, and
    // edges are gone one frame later.
    const std::vector<Seen> want = {
        {false, false, false, 100, 200}, {true, true, false, 100, 100},  {false, true, false, 100, 100},
        {false, true, false, 150, 200},  {false, false, true, 150, 200}, {false, false, false, 150, 200},
        {true, false, true, 20, 40},     {false, false, false, 20, 40},
    };
    for (size_t frame = 0; frame < want.size(); ++frame) {
        // Each Poll moves the script on by one frame, so it is called exactly once per row.
        const InputFrame f = pointer.Poll();
        SCOPED_TRACE(frame);
        EXPECT_EQ(f.pointerWentDown, want[frame].down);
        EXPECT_EQ(f.pointerHeld, want[frame].held);
        EXPECT_EQ(f.pointerWentUp, want[frame].up);
        EXPECT_FLOAT_EQ(f.pointerPosition.x, want[frame].x);
        EXPECT_FLOAT_EQ(f.pointerPosition.y, want[frame].y);
        // The base source's keys and size come through.
        EXPECT_TRUE(f.keysHeld.test(static_cast<size_t>(KeyCode::Space)));
        EXPECT_EQ(f.screenWidth, 200);
    }
}

TEST(ScriptedPointer, BasePointerIsReplacedNotMixedIn) {
    ScriptedInput base;
    base.SetPointerPosition({5, 5});
    base.Press();
    // With no steps in the script, a press on the base must leave no trace in the frame.
    ScriptedPointer pointer(&base, {});
    const InputFrame f = pointer.Poll();
    EXPECT_FALSE(f.pointerWentDown);
    EXPECT_FALSE(f.pointerHeld);
}

}  // namespace
}  // namespace platform

// The pointer in normalised screen units and the drag since the last press.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "tests/support/test_world.h"
#include "util/input_ex.h"

using platform::Vector2;
using platform::Vector3;

namespace {

// Feeds scripted pointer positions and presses through a 400 by 800 screen and checks what InputEx
// makes of them. Positions map to -1 to 1 on each axis, and the drag is the current position minus
// the one stored in lastPos at the latest press. Input takes effect only when the world steps, so
// each change is followed by a frame before it is read.
class InputExTest : public ::testing::Test {
protected:
    InputExTest() {
        input.SetScreenSize(400, 800);
        // lastPos is static and outlives a test, so it is cleared here and again in the destructor
        // to keep one test's drag out of the next.
        InputEx::lastPos = Vector3::Zero();
    }
    ~InputExTest() override { InputEx::lastPos = Vector3::Zero(); }
    // Moves the pointer and runs a frame, so the position is latched.
    void PointerAt(Vector2 pixels) {
        input.SetPointerPosition(pixels);
        w.Step();
    }

    trike_test::TestWorld w;
    // Refers into w, which therefore has to be declared first.
    platform::ScriptedInput& input = w.input;
};

TEST_F(InputExTest, MousePosMapsTheScreenOntoMinusOneToOne) {
    struct Case {
        Vector2 pixels;
        Vector3 expected;
    } cases[] = {
        {{200, 400}, {0, 0, 0}},  // centre
        {{400, 800}, {1, 1, 0}},  // top-right corner
        {{0, 0}, {-1, -1, 0}},    // bottom-left corner
        {{100, 600}, {-0.5f, 0.5f, 0}},
    };
    // Half the screen is 200 by 400 pixels, so (100, 600) gives 100 / 200 - 1 = -0.5 and 600 / 400
    // - 1 = 0.5.
    for (const Case& c : cases) {
        PointerAt(c.pixels);
        EXPECT_EQ(InputEx::GetMousePos(), c.expected) << c.pixels.x << ", " << c.pixels.y;
    }
}

TEST_F(InputExTest, AxisIsTheDragSinceTheLastPress) {
    input.SetPointerPosition({200, 400});
    input.Press();
    w.Step();
    EXPECT_EQ(InputEx::GetAxis(), Vector3::Zero()) << "zero in the frame of a press";
    EXPECT_EQ(InputEx::lastPos, Vector3::Zero());

    PointerAt({300, 400});
    EXPECT_EQ(InputEx::GetAxis(), Vector3(0.5f, 0, 0));

    input.Release();
    PointerAt({300, 200});
    // The release does not move the start point: y is 200 / 400 - 1 = -0.5, measured from the
    // press at the centre.
    EXPECT_EQ(InputEx::GetAxis(), Vector3(0.5f, -0.5f, 0)) << "still measured from the last press";

    input.Press();
    w.Step();
    EXPECT_EQ(InputEx::GetAxis(), Vector3::Zero()) << "a new press starts a new drag";
    EXPECT_EQ(InputEx::lastPos, Vector3(0.5f, -0.5f, 0));
}

TEST_F(InputExTest, AxisBeforeAnyPressMeasuresFromTheOrigin) {
    PointerAt({400, 400});
    // With no press, lastPos is still zero, which is the screen centre in these units; x is 400 /
    // 200 - 1 = 1.
    EXPECT_EQ(InputEx::GetAxis(), Vector3(1, 0, 0));
}

}  // namespace

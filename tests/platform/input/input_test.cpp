// Input latching: what a scripted source reports is seen from the next frame on, the
// same in every pass of that frame; edges last exactly one frame; keys by code and
// name; the screen size.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "tests/support/test_world.h"

namespace platform {
namespace {

// The defaults describe a frame without input, and the defaulted comparison lets whole vectors of
// samples be checked at once.
struct PointerSample {
    bool wentDown = false;
    bool held = false;
    bool wentUp = false;
    float x = 0;
    bool operator==(const PointerSample&) const = default;
};

PointerSample Sample(const Input& input) {
    // Only x is kept; that is enough to tell the tests' positions apart.
    return {input.PointerWentDown(), input.PointerHeld(), input.PointerWentUp(), input.PointerPosition().x};
}

// Records the pointer as seen by the fixed step, Update and LateUpdate of each frame.
class InputProbe : public Behaviour {
public:
    // One entry per call. The fixed list can be shorter than the others, because a frame may run
    // no fixed step.
    std::vector<PointerSample> fixed, update, late;
    void FixedUpdate() override { fixed.push_back(Sample(GetWorld().GetSystem<Input>())); }
    void Update() override { update.push_back(Sample(GetWorld().GetSystem<Input>())); }
    void LateUpdate() override { late.push_back(Sample(GetWorld().GetSystem<Input>())); }
};

class InputTest : public ::testing::Test {
protected:
    // Declared first because the two references below are bound to its parts. Tests change the
    // source through one and read the frame's record through the other; a Step in between carries
    // changes across.
    trike_test::TestWorld w;
    ScriptedInput& input = w.input;
    Input& latched = w.Input();
};

TEST_F(InputTest, PressHoldReleaseLatchOncePerFrame) {
    auto& probe = w.Add<InputProbe>("Probe");
    // This frame runs no fixed step, which is why the probe ends with four Update samples but
    // three fixed ones.
    w.Step();  // nothing yet

    input.SetPointerPosition({100, 200});
    input.Press();
    w.Step(1, 0.02f);  // one fixed step in this frame
    input.Release();   // seen from the next frame only
    EXPECT_TRUE(latched.PointerHeld()) << "the frame's record does not change between frames";
    w.Step(1, 0.02f);
    w.Step(1, 0.02f);

    // One row per Step. The release row has held already false, and x stays at 100 after the
    // pointer is up.
    const std::vector<PointerSample> expected = {
        {false, false, false, 0},
        {true, true, false, 100},
        {false, false, true, 100},
        {false, false, false, 100},
    };
    EXPECT_EQ(probe.update, expected);
    EXPECT_EQ(probe.late, expected);
    // Checked before the comparison so that a wrong number of fixed steps is reported as such. The
    // first expected row is left out because that frame had none.
    ASSERT_EQ(probe.fixed.size(), 3u);
    EXPECT_EQ(probe.fixed, std::vector<PointerSample>(expected.begin() + 1, expected.end()))
        << "fixed steps see the same record as the frame's Update";
}

TEST_F(InputTest, HeldWithoutNewEdges) {
    input.Press();
    w.Step();
    EXPECT_TRUE(latched.PointerWentDown());
    // An edge needs a change of state, so repeating Press on a pointer that is down must not
    // create one.
    input.Press();  // already down: no second press
    w.Step();
    EXPECT_FALSE(latched.PointerWentDown());
    EXPECT_TRUE(latched.PointerHeld());
    // AnyKeyDown tells of new presses, not of held ones, so a pointer that is merely held does not
    // count.
    EXPECT_FALSE(latched.AnyKeyDown());
}

TEST_F(InputTest, TapShorterThanAFrameIsDownAndUpInOneFrame) {
    input.Press();
    // Both calls fall between two frames. The source has to remember the edges themselves:
    // comparing the state before and after would show no change and lose the tap.
    input.Release();
    w.Step();
    EXPECT_TRUE(latched.PointerWentDown());
    EXPECT_TRUE(latched.PointerWentUp());
    EXPECT_FALSE(latched.PointerHeld());
    // A pointer press counts here as well as a key.
    EXPECT_TRUE(latched.AnyKeyDown());
    // With no new calls on the source, a further frame clears both edges.
    w.Step();
    EXPECT_FALSE(latched.PointerWentDown());
    EXPECT_FALSE(latched.PointerWentUp());
}

TEST_F(InputTest, PositionIsInPixelsWithZeroDepth) {
    input.SetPointerPosition({12.5f, 900});
    w.Step();
    EXPECT_EQ(latched.PointerPosition(), Vector3(12.5f, 900, 0));
}

TEST_F(InputTest, KeysByCodeAndName) {
    input.PressKey(KeyCode::Q);
    // Key changes wait for the next Step just as pointer changes do.
    w.Step();
    EXPECT_TRUE(latched.GetKey(KeyCode::Q));
    EXPECT_TRUE(latched.GetKey("q"));
    EXPECT_TRUE(latched.GetKeyDown(KeyCode::Q));
    EXPECT_TRUE(latched.AnyKeyDown());
    EXPECT_FALSE(latched.GetKey(KeyCode::W));
    // None is not a key and so never reads as held, even while another key is.
    EXPECT_FALSE(latched.GetKey(KeyCode::None));

    w.Step();
    EXPECT_TRUE(latched.GetKey(KeyCode::Q)) << "still held";
    EXPECT_FALSE(latched.GetKeyDown(KeyCode::Q));
    EXPECT_FALSE(latched.AnyKeyDown());

    input.ReleaseKey(KeyCode::Q);
    w.Step();
    EXPECT_FALSE(latched.GetKey("q"));
}

TEST_F(InputTest, UnknownKeyNameIsAnError) {
    // A misspelt name throws instead of reading as a key that is up, and the message quotes the
    // name so the caller can find it.
    try {
        latched.GetKey("kew");
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'kew'"), std::string::npos) << e.what();
    }
}

TEST(KeyCode, EveryNameMapsBackToItsCode) {
    // Starts at 1 to leave out code 0. Two codes sharing one name would fail here, since the name
    // can lead back to only one of them.
    for (std::size_t i = 1; i < kKeyCodeCount; ++i) {
        const auto code = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyName(code)), code) << KeyName(code);
    }
    EXPECT_EQ(KeyCodeFromName("left shift"), KeyCode::LeftShift);
    // The digit alone names the Alpha key.
    EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
    EXPECT_FALSE(KeyCodeFromName("none"));
    EXPECT_FALSE(KeyCodeFromName("Q")) << "names are lower case";
}

TEST_F(InputTest, ScreenSizeFollowsTheSourceFromTheNextFrame) {
    EXPECT_EQ(latched.ScreenWidth(), kDefaultScreenWidth);
    EXPECT_EQ(latched.ScreenHeight(), kDefaultScreenHeight);
    input.SetScreenSize(1080, 1920);
    // The source already has the new size, but the latched record holds the old one until the next
    // Step.
    EXPECT_EQ(latched.ScreenWidth(), kDefaultScreenWidth);
    w.Step();
    EXPECT_EQ(latched.ScreenWidth(), 1080);
    EXPECT_EQ(latched.ScreenHeight(), 1920);
    // Zero and negative sizes are refused by the setter itself, so no Step is needed to see the
    // error.
    EXPECT_THROW(input.SetScreenSize(0, 100), std::invalid_argument);
    EXPECT_THROW(input.SetScreenSize(100, -1), std::invalid_argument);
}

// A window that reports no size while minimised.
class MinimisedSource : public InputSource {
public:
    // Zero by zero stands for "size unknown"; the latch then keeps the size it had.
    InputFrame Poll() override {
        InputFrame f;
        f.screenWidth = 0;
        f.screenHeight = 0;
        return f;
    }
};

TEST_F(InputTest, ASourceWithoutASizeKeepsTheLastOne) {
    input.SetScreenSize(800, 600);
    // This Step latches 800 by 600 before the source is swapped; without it there would be no such
    // size to keep.
    w.Step();
    MinimisedSource minimised;
    // The source is handed over by address, so it must live through the Step that polls it.
    latched.SetSource(&minimised);
    w.Step();
    EXPECT_EQ(latched.ScreenWidth(), 800);
    EXPECT_EQ(latched.ScreenHeight(), 600);
}

TEST_F(InputTest, WithoutASourceAFrameHoldsNoInputAndTheScreenKeepsItsSize) {
    input.SetScreenSize(800, 600);
    input.Press();
    w.Step();
    // The pointer was held in the frame before. Without a source that state is dropped, not
    // carried on, while the screen size survives.
    latched.SetSource(nullptr);
    w.Step();
    EXPECT_FALSE(latched.PointerHeld());
    EXPECT_FALSE(latched.AnyKeyDown());
    EXPECT_EQ(latched.ScreenWidth(), 800);
}

TEST(InputWorlds, TwoWorldsKeepTheirOwnInput) {
    trike_test::TestWorld a, b;
    a.input.SetPointerPosition({10, 20});
    a.input.Press();
    // Both worlds are stepped after the press on one, so input shared between them would show up
    // in the other.
    a.Step();
    b.Step();
    EXPECT_TRUE(a.Input().PointerHeld());
    EXPECT_FALSE(b.Input().PointerHeld());
    EXPECT_EQ(b.Input().PointerPosition(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace platform

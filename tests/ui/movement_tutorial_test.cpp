// The tutorial overlay on the shipped screens: the turn hints slide in from below and out
// again on real time, and show at their place on screen whatever the overlay's own slide
// and earlier hides did; with the race controller's tutorials, a hint after the movement
// tutorial is on screen and overlapping tutorials leave the time scale as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/globals.h"
#include "game/main_controller.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tweens.h"
#include "tests/ui/game_ui_fixture.h"

namespace ui_test {
namespace {

constexpr const char* kLeft = "Race Canvas/Safe Area/Movement Tutorial/Left Turn";
constexpr const char* kRight = "Race Canvas/Safe Area/Movement Tutorial/Right Turn";

class MovementTutorialTest : public GameUiTest {
protected:
    MovementTutorialTest() { TakeHomes(); }
    // The hints' places on screen as laid out, taken with both shown at rest.
    void TakeHomes() {
        At(kLeft).SetActive(true);
        At(kRight).SetActive(true);
        w.Step();
        leftHome = ScreenRectOf(kLeft);
        rightHome = ScreenRectOf(kRight);
        At(kLeft).SetActive(false);
        At(kRight).SetActive(false);
        w.Step();
    }
    // Real seconds pass (whatever the time scale).
    void Seconds(float s) { w.Step(static_cast<int>(std::lround(s * 60.0f))); }
    static void ExpectAt(const platform::UIRect& got, const platform::UIRect& want, float dy = 0) {
        EXPECT_NEAR(got.x, want.x, 0.5f);
        EXPECT_NEAR(got.y, want.y + dy, 0.5f);
        EXPECT_NEAR(got.width, want.width, 0.5f);
    }
    bool OnScreen(const platform::UIRect& r) const {
        return r.y >= 0 && r.y + r.height <= screenHeight && r.x >= 0 && r.x + r.width <= screenWidth;
    }
    // Wholly under the bottom edge of the screen.
    static bool BelowScreen(const platform::UIRect& r) { return r.y + r.height <= 0; }

public:
    // The world and what the tests read.
    int screenWidth = kWidth;
    int screenHeight = kHeight;
    platform::UIRect leftHome;
    platform::UIRect rightHome;
};

// A phone's screen in pixels; the canvas follows the width, so a canvas unit is
// width / 540 pixels.
struct Screen {
    int width = 0;
    int height = 0;
};

class MovementTutorialScreenTest : public MovementTutorialTest, public ::testing::WithParamInterface<Screen> {
protected:
    MovementTutorialScreenTest() {
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
        w.input.SetScreenSize(screenWidth, screenHeight);
        w.Step();
        TakeHomes();
    }
    // Screen pixels per canvas unit.
    float Factor() const { return static_cast<float>(screenWidth) / kWidth; }
};

TEST_P(MovementTutorialScreenTest, AHintSlidesInFromBelowAndOutAgainOnRealTime) {
    ASSERT_TRUE(OnScreen(leftHome));
    w.Time().SetTimeScale(0);
    overlay->ShowLeftTurn();
    EXPECT_TRUE(At(kLeft).ActiveSelf());
    EXPECT_FALSE(At(kRight).ActiveSelf());
    w.Step();
    EXPECT_LT(ScreenRectOf(kLeft).y, leftHome.y - 900 * Factor()) << "starts 1000 canvas units below";
    EXPECT_TRUE(BelowScreen(ScreenRectOf(kLeft))) << "comes in from below the screen";
    Seconds(0.5f);
    ExpectAt(ScreenRectOf(kLeft), leftHome);
    overlay->HideTurns();
    Seconds(0.55f);
    EXPECT_TRUE(At(kLeft).ActiveSelf()) << "moved out of view, still active";
    ExpectAt(ScreenRectOf(kLeft), leftHome, -1000 * Factor());
    EXPECT_TRUE(BelowScreen(ScreenRectOf(kLeft))) << "off the screen";
}

// The reference screen, a tall phone, and one between.
INSTANTIATE_TEST_SUITE_P(Phones, MovementTutorialScreenTest,
                         ::testing::Values(Screen{540, 960}, Screen{1080, 2340}, Screen{720, 1600}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(MovementTutorialTest, ShowingAHintPlaysTheOverlaysAnimationsAndHidingLeavesTheOtherHintAlone) {
    auto& hand = Get<platform::TweenAnimation>("Race Canvas/Safe Area/Movement Tutorial/Drag Hint/Hand");
    hand.Kill();
    ASSERT_FALSE(hand.IsPlaying());
    overlay->ShowLeftTurn();
    EXPECT_TRUE(hand.IsPlaying());
    Seconds(0.6f);
    const platform::Vector3 right = At(kRight).GetTransform().Position();
    overlay->HideTurns();
    Seconds(0.6f);
    EXPECT_FALSE(At(kRight).ActiveSelf());
    EXPECT_EQ(At(kRight).GetTransform().Position(), right) << "an inactive hint is not moved";
}

TEST_F(MovementTutorialTest, AHintShownAgainAfterItsHideComesBackToItsPlace) {
    for (int round = 0; round < 3; ++round) {
        overlay->ShowRightTurn();
        Seconds(0.6f);
        ExpectAt(ScreenRectOf(kRight), rightHome);
        overlay->HideTurns();
        Seconds(0.6f);
    }
    // A show that interrupts a hide still ends at the place.
    overlay->ShowRightTurn();
    Seconds(0.6f);
    overlay->HideTurns();
    Seconds(0.2f);
    overlay->ShowRightTurn();
    Seconds(0.6f);
    ExpectAt(ScreenRectOf(kRight), rightHome);
}

TEST_F(MovementTutorialTest, TheOverlaysSlideDoesNotCarryALaterHintOffScreen) {
    // The movement tutorial's end: the overlay slides to world y -500.
    w.Tweens().MoveY(overlay->GetTransform(), MainController::kTutorialHiddenY, 0.5f);
    Seconds(0.6f);
    EXPECT_LT(ScreenRectOf("Race Canvas/Safe Area/Movement Tutorial/Drag Hint").y + 200, 0)
        << "the movement hint is gone";
    overlay->ShowLeftTurn();
    Seconds(0.6f);
    ExpectAt(ScreenRectOf(kLeft), leftHome);
    EXPECT_TRUE(OnScreen(ScreenRectOf(kLeft)));
    overlay->ShowRightTurn();
    Seconds(0.6f);
    EXPECT_FALSE(At(kLeft).ActiveSelf());
    ExpectAt(ScreenRectOf(kRight), rightHome);
}

class TutorialRaceTest : public MovementTutorialTest {
protected:
    TutorialRaceTest() {
        Globals::Instance().levelsPassed = 1;
        platform::SceneObject& main = w.Object("Main");
        main.SetActive(false);
        controller = &main.AddComponent<MainController>();
        controller->gameUi = display;
        controller->tutorialScreen = overlay;
        main.SetActive(true);
        w.Step();
    }
    void Touch(float seconds) {
        w.input.SetPointerPosition({270, 300});
        w.input.Press();
        Seconds(seconds);
        w.input.Release();
        w.Step();
    }

public:
    // The world and what the tests read.
    MainController* controller = nullptr;
};

TEST_F(TutorialRaceTest, ATurnHintAfterTheMovementTutorialIsOnScreen) {
    ASSERT_TRUE(overlay->GetSceneObject().ActiveSelf());
    Touch(0.1f);
    Seconds(1.7f);  // a second after the touch, then the half-second slide
    EXPECT_LT(ScreenRectOf("Race Canvas/Safe Area/Movement Tutorial/Drag Hint").y + 200, 0);

    controller->HandleTutorialEvent(1);
    EXPECT_EQ(w.Time().TimeScale(), 0.0f);
    Seconds(0.6f);
    ExpectAt(ScreenRectOf(kLeft), leftHome);
    EXPECT_TRUE(OnScreen(ScreenRectOf(kLeft)));
    Seconds(0.5f);
    Touch(0.1f);
    EXPECT_EQ(w.Time().TimeScale(), 1.0f);
    Seconds(0.6f);
    EXPECT_FALSE(OnScreen(ScreenRectOf(kLeft))) << "hidden again";
}

TEST_F(TutorialRaceTest, OverlappingTurnTutorialsGiveBackTheTimeScaleFromBeforeTheFirst) {
    w.Time().SetTimeScale(0.8f);
    controller->HandleTutorialEvent(1);
    Seconds(0.4f);
    controller->HandleTutorialEvent(2);  // a second zone while the first hint shows
    EXPECT_EQ(w.Time().TimeScale(), 0.0f);
    Seconds(0.4f);
    Touch(0.1f);  // too early for the second: it shows for a real second first
    EXPECT_EQ(w.Time().TimeScale(), 0.0f);
    Seconds(0.7f);
    Touch(0.1f);
    EXPECT_FLOAT_EQ(w.Time().TimeScale(), 0.8f);
    Seconds(0.6f);
    EXPECT_FALSE(OnScreen(ScreenRectOf(kRight)));
}

}  // namespace
}  // namespace ui_test

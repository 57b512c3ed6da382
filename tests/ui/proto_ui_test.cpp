// The kit's manager and widgets on the shipped screens: the result screens with their
// texts and confetti, the buttons tapped with the scripted pointer raising the next-level
// and restart events, the message line's timing, the coin counter, the level progress
// and its bar, and the two hint screens.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/main_controller.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/registry.h"
#include "tests/ui/game_ui_fixture.h"
#include "ui/protoui/level_progress.h"

using platform::LogLevel;
using platform::Vector3;
using QuorvikProtoUI::Core::ProtoUIManager;

namespace ui_test {

// Stands in for the race controller: records the operations the events send it.
class ResultProbe : public platform::Behaviour {
public:
    // Calls are appended in the order they arrive, so comparing the whole list also catches an
    // operation run twice.
    void NextLevelReload() { calls.push_back("NextLevelReload"); }
    void RestartLevel() { calls.push_back("RestartLevel"); }
    std::vector<std::string> calls;
};

}  // namespace ui_test

// The events name their operations as strings, so each operation has to be registered under its
// name to be run. The macros stand outside the namespace and take the class by its qualified name.
TRIKE_COMPONENT(ui_test::ResultProbe);
TRIKE_MESSAGE(ui_test::ResultProbe, NextLevelReload);
TRIKE_MESSAGE(ui_test::ResultProbe, RestartLevel);

namespace ui_test {
namespace {

// Binds both result events to a probe on an object called Main, so a test can read which
// operations the buttons caused without a race controller being present.
class ProtoUITest : public GameUiTest {
protected:
    ProtoUITest() {
        platform::SceneObject& main = w.Object("Main");
        probe = &main.AddComponent<ResultProbe>();
        // Assigning the list replaces any calls the event held before, so the probe is the only
        // bound target. Each entry pairs a target object with the name of an operation.
        ui->onNextLevelEvent.calls = {{&main, "NextLevelReload"}};
        ui->onRestartLevelEvent.calls = {{&main, "RestartLevel"}};
    }
    // Asks for the state in the hierarchy, so a screen under an inactive parent counts as hidden
    // even if it is active itself.
    bool Shown(platform::Component* c) const { return c->GetSceneObject().ActiveInHierarchy(); }
    const std::string& TextOf(const std::string& path) const { return Get<platform::UIText>(path).text; }

public:
    // The world and what the tests read.
    ResultProbe* probe = nullptr;
};

// The fail screen is shown first, so the check that it is hidden proves that showing success puts
// it away. The confetti is moved under the camera at a fixed local offset, which keeps it in view
// wherever the camera is.
TEST_F(ProtoUITest, TheSuccessScreenNamesTheLevelAndPlaysTheConfettiInFrontOfTheCamera) {
    ui->ShowLevelFailedScreen("OFF THE TRACK!");
    ui->ShowLevelCompletedScreen(5);
    EXPECT_TRUE(Shown(ui->SuccessScreen()));
    EXPECT_FALSE(Shown(ui->FailScreen()));
    EXPECT_EQ(TextOf("Kit Canvas/Success Screen/Safe Area/Level"), "Level 5");

    platform::Transform& confetti = ui->Confetti()->GetTransform();
    EXPECT_EQ(confetti.Parent(), &camera->GetTransform());
    EXPECT_EQ(confetti.LocalPosition(), Vector3(0, -2.4f, 6));
    for (auto* p : ui->Confetti()->GetComponentsInChildren<platform::ParticleSystem>(true))
        EXPECT_TRUE(p->IsPlaying()) << p->Name();
    // Playing does not mean that particles exist yet; a few frames give the system time to emit
    // some.
    w.Step(10);
    EXPECT_GT(ui->Confetti()->ParticleCount(), 0);
}

TEST_F(ProtoUITest, WithoutConfettiTheSuccessScreenShowsAlone) {
    ui->useConfetti = false;
    // The parent is read before the screen is shown, so the comparison below shows that the
    // confetti was not moved to the camera.
    platform::Transform* before = ui->Confetti()->GetTransform().Parent();
    ui->ShowLevelCompletedScreen(2);
    EXPECT_TRUE(Shown(ui->SuccessScreen()));
    EXPECT_EQ(ui->Confetti()->GetTransform().Parent(), before);
    w.Step(10);
    for (auto* p : ui->Confetti()->GetComponentsInChildren<platform::ParticleSystem>(true)) {
        EXPECT_FALSE(p->IsPlaying()) << p->Name();
        EXPECT_EQ(p->ParticleCount(), 0) << p->Name();
    }
}

// The reverse order of the success test: here the success screen is up first and must give way.
// HideLevelResultScreen then has to leave neither of them showing.
TEST_F(ProtoUITest, TheFailScreenShowsTheReasonAndHidesTheSuccessScreen) {
    ui->ShowLevelCompletedScreen(3);
    ui->ShowLevelFailedScreen("OFF THE TRACK!");
    EXPECT_TRUE(Shown(ui->FailScreen()));
    EXPECT_FALSE(Shown(ui->SuccessScreen()));
    EXPECT_EQ(TextOf("Kit Canvas/Fail Screen/Safe Area/Reason"), "OFF THE TRACK!");
    ui->HideLevelResultScreen();
    EXPECT_FALSE(Shown(ui->FailScreen()));
    EXPECT_FALSE(Shown(ui->SuccessScreen()));
}

// The press and the release are written out as separate frames, so that the state between them can
// be checked. The event has two kinds of receiver, a listener added in code and the bound call,
// and both must run exactly once.
TEST_F(ProtoUITest, TappingNextHidesTheScreensAndRaisesTheNextLevelEvent) {
    int listened = 0;
    ui->onNextLevelEvent.AddListener([&] { ++listened; });
    ui->ShowLevelCompletedScreen(1);
    w.Step();
    const std::string next = "Kit Canvas/Success Screen/Safe Area/Next Button";
    w.input.SetPointerPosition(ScreenRectOf(next).Center());
    w.input.Press();
    w.Step();
    // The press belongs to the button: the game's pointer readers do not see it.
    EXPECT_FALSE(w.Input().PointerHeld());
    EXPECT_TRUE(Get<platform::Button>(next).IsPressed());
    EXPECT_TRUE(probe->calls.empty()) << "a click is a release over the button";
    w.input.Release();
    w.Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"NextLevelReload"}));
    EXPECT_EQ(listened, 1);
    EXPECT_FALSE(Shown(ui->SuccessScreen()));
    EXPECT_FALSE(Shown(ui->FailScreen()));
}

TEST_F(ProtoUITest, TappingRetryHidesTheScreensAndRaisesTheRestartEvent) {
    ui->ShowLevelFailedScreen("OFF THE TRACK!");
    w.Step();
    Tap("Kit Canvas/Fail Screen/Safe Area/Retry Button");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"RestartLevel"}));
    EXPECT_FALSE(Shown(ui->FailScreen()));
}

// The press starts on the button, but the pointer is moved away while still held. The release then
// happens elsewhere, so no event is raised and the fail screen stays up.
TEST_F(ProtoUITest, APressThatSlidesOffTheButtonIsNoClick) {
    ui->ShowLevelFailedScreen("OFF THE TRACK!");
    w.Step();
    w.input.SetPointerPosition(ScreenRectOf("Kit Canvas/Fail Screen/Safe Area/Retry Button").Center());
    w.input.Press();
    w.Step();
    w.input.SetPointerPosition({270, 900});
    w.Step();
    w.input.Release();
    w.Step();
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_TRUE(Shown(ui->FailScreen()));
}

TEST_F(ProtoUITest, AHiddenScreensButtonTakesNoTap) {
    w.Step();
    // The success screen is hidden: where its button would be is just the race.
    w.input.SetPointerPosition({270, 480 - 170});
    w.input.Press();
    w.Step();
    EXPECT_TRUE(w.Input().PointerHeld()) << "the press reaches the steering";
    w.input.Release();
    w.Step();
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(ProtoUITest, AnEventBoundToAGoneTargetOrAnOperationNothingRunsIsAWarning) {
    platform::SceneObject& other = w.Object("Other");
    // The call with the doomed target comes first on purpose: it must be skipped with a warning,
    // and the living target after it must still be run.
    ui->onNextLevelEvent.calls = {{&other, "NextLevelReload"}, {&probe->GetSceneObject(), "NextLevelReload"}};
    ui->onRestartLevelEvent.calls = {{&other, "RestartLevel"}};
    w.world.Destroy(other);
    w.Step();
    ui->NextButtonHit();
    // This replaces the call to Other, so the restart event now has a living target but a name
    // that is not registered; the probe knows RestartLevel, not Restart. That gives the second
    // kind of warning.
    ui->onRestartLevelEvent.calls = {{&probe->GetSceneObject(), "Restart"}};
    ui->RestartButtonHit();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"NextLevelReload"}));
    EXPECT_EQ(
        w.log.Messages(LogLevel::Warning),
        (std::vector<std::string>{"ProtoUIManager.onNextLevelEvent: the target of 'NextLevelReload' is gone; not run",
                                  "ProtoUIManager.onRestartLevelEvent: nothing on Main runs 'Restart'"}));
}

TEST_F(ProtoUITest, InstanceFindsTheSceneManagerAgainAfterItsObjectIsDestroyed) {
    EXPECT_EQ(&ProtoUIManager::Instance(), ui);
    // Instance was already asked for once, so after the destroy it must not hand back the manager
    // it found then. With none left it throws, and once a second copy of the screens is
    // instantiated it must find that one.
    w.world.Destroy(*root);
    w.Step();
    try {
        ProtoUIManager::Instance();
        FAIL() << "no manager left";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "You need to place 'ProtoUIManager' prefab into scene");
    }
    platform::SceneObject& second =
        w.world.Instantiate(w.world.LoadTemplate(w.world.AssetDirectory() + "/templates/game_ui.json"));
    EXPECT_EQ(&ProtoUIManager::Instance(), second.GetComponent<ProtoUIManager>());
}

// The result buttons bound as the game scene binds them, to the race controller's
// operations on "Race": a tap on either reloads the active scene, here the boot scene.
struct ResultButton {
    // The scene path of the button to tap; success says which result screen has to be shown first
    // for that button to be reachable.
    const char* button;
    bool success;
};

class ResultButtonTest : public ProtoUITest, public ::testing::WithParamInterface<ResultButton> {};

TEST_P(ResultButtonTest, TappingItOnTheShippedScreensMakesTheRaceControllerReloadTheScene) {
    platform::Scene& boot = w.world.CreateScene("Boot");
    w.world.SetActiveScene(boot);
    platform::SceneObject& race = w.Object("Race");
    // The object stays inactive while the controller's fields are filled in, so the controller
    // wakes up with its display and overlay already set.
    race.SetActive(false);
    MainController& controller = race.AddComponent<MainController>();
    controller.gameUi = display;
    controller.tutorialScreen = overlay;
    race.SetActive(true);
    // These replace the calls to the probe that the fixture's constructor bound, so the taps reach
    // the real controller.
    ui->onNextLevelEvent.calls = {{&race, "NextLevelReload"}};
    ui->onRestartLevelEvent.calls = {{&race, "RestartLevel"}};
    w.Step();
    ASSERT_EQ(MainController::Instance(), &controller);
    // The log has to be empty from here on, because the test ends by requiring that the reload
    // itself logs no error.
    w.log.Clear();  // the controller's complaint that this race has no player

    if (GetParam().success) ui->ShowLevelCompletedScreen(1);
    else ui->ShowLevelFailedScreen("OFF THE TRACK!");
    w.Step();
    ASSERT_FALSE(w.world.FindByPath(*w.world.ActiveScene(), "Level Loader")) << "nothing of the boot scene yet";
    // The reload destroys the controller, the race object and the screens during this call.
    // Nothing after it may use controller, race or ui, which is why the checks below look
    // everything up afresh through the world.
    Tap(GetParam().button);
    // The reload is carried out at the end of the tap's frame: the boot scene is loaded
    // afresh in place of every scene, the screens and the controller with them.
    EXPECT_EQ(MainController::Instance(), nullptr);
    EXPECT_EQ(w.world.ActiveScene()->Name(), "Boot");
    EXPECT_TRUE(w.world.FindByPath(*w.world.ActiveScene(), "Level Loader"));
    EXPECT_EQ(w.world.FindObjectOfType<ProtoUIManager>(), nullptr);
    EXPECT_EQ(w.log.Messages(LogLevel::Error), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Buttons, ResultButtonTest,
                         ::testing::Values(ResultButton{"Kit Canvas/Success Screen/Safe Area/Next Button", true},
                                           ResultButton{"Kit Canvas/Fail Screen/Safe Area/Retry Button", false}),
                         [](const ::testing::TestParamInfo<ResultButton>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // name comes from the flag and not from the button's path with its
                             // spaces and slashes.
                             return std::string(info.param.success ? "Next" : "Retry");
                         });

// ---------------------------------------------------------------- message line

TEST_F(ProtoUITest, KnockedOutShowsForOneSecondOfGameTimeWithItsPivotLow) {
    platform::UIText& label = Get<platform::UIText>("Kit Canvas/Message");
    EXPECT_FALSE(label.Enabled());
    // The arguments are the text, the duration in seconds and the height of the pivot; the pivot's
    // x stays at 0.5. The message is shown and hidden by enabling the label, so the reference
    // taken above stays good throughout.
    ui->ShowMessage("KNOCKED OUT", 1, 0.2f);
    EXPECT_TRUE(label.Enabled());
    EXPECT_EQ(label.text, "KNOCKED OUT");
    EXPECT_EQ(Get<platform::RectTransform>("Kit Canvas/Message").pivot, platform::Vector2(0.5f, 0.2f));
    // A frame of 1/32 s is exact in binary, so the sums carry no rounding error and the message
    // can be expected to go at exactly 32 frames: 30 here and 2 after the pause.
    w.Step(30, 1.0f / 32);  // 0.9375 s
    EXPECT_TRUE(label.Enabled());
    // Time stands still with the time scale at 0: so does the message.
    w.Time().SetTimeScale(0);
    // These 60 frames would be 1.875 s, well past the message's second, if they counted.
    w.Step(60, 1.0f / 32);
    EXPECT_TRUE(label.Enabled());
    w.Time().SetTimeScale(1);
    w.Step(2, 1.0f / 32);  // 1 s in all
    EXPECT_FALSE(label.Enabled());
}

TEST_F(ProtoUITest, ASecondMessageWithinTheSecondStartsItsOwnSecond) {
    platform::UIText& label = Get<platform::UIText>("Kit Canvas/Message");
    ui->ShowMessage("KNOCKED OUT", 1, 0.2f);
    w.Step(24, 1.0f / 32);  // 0.75 s
    ui->ShowMessage("KNOCKED OUT", 1, 0.2f);
    w.Step(24, 1.0f / 32);  // 1.5 s since the first, 0.75 s since the second
    EXPECT_TRUE(label.Enabled());
    // Now 32 frames, one second, have passed since the second message. Had the first one's
    // countdown still been running, the label would have gone off 8 frames after the second was
    // shown.
    w.Step(8, 1.0f / 32);
    EXPECT_FALSE(label.Enabled());
}

TEST_F(ProtoUITest, AMessageWithoutADurationStaysUntilHidden) {
    platform::UIText& label = Get<platform::UIText>("Kit Canvas/Message");
    ui->ShowMessage("GO!");
    EXPECT_EQ(Get<platform::RectTransform>("Kit Canvas/Message").pivot, platform::Vector2(0.5f, 0.5f));
    // No duration is held as the largest float, so the same countdown serves both kinds of message
    // and this one never runs out in practice.
    EXPECT_EQ(ui->Message()->TimeLeft(), std::numeric_limits<float>::max());
    w.Step(600);
    EXPECT_TRUE(label.Enabled());
    ui->HideMessage();
    EXPECT_FALSE(label.Enabled());
    w.Step();
    EXPECT_FALSE(label.Enabled());
}

// In the form with one number before the options, that number is the pivot's height and not a
// duration, as the 0.8 shows. With two numbers the duration comes first, then the pivot.
TEST_F(ProtoUITest, FontOptionsSetTheMessagesSize) {
    platform::UIText& label = Get<platform::UIText>("Kit Canvas/Message");
    ui->ShowMessage("BIG", ProtoUIFontOptions(90));
    EXPECT_EQ(label.fontSize, 90);
    ui->ShowMessage("LOW", 0.8f, ProtoUIFontOptions(40));
    EXPECT_EQ(label.fontSize, 40);
    EXPECT_EQ(Get<platform::RectTransform>("Kit Canvas/Message").pivot, platform::Vector2(0.5f, 0.8f));
    ui->ShowMessage("TIMED", 2, 0.3f, ProtoUIFontOptions(50));
    EXPECT_EQ(label.fontSize, 50);
    EXPECT_FLOAT_EQ(ui->Message()->TimeLeft(), 2);
}

// ---------------------------------------------------------------- counter and progress

TEST_F(ProtoUITest, TheCoinCounterShowsTheBalanceInTheCountersFormat) {
    // Up to seven digits are written out in full; the eighth turns the text to exponent form,
    // rounded to seven significant digits. Value still returns the number that was set, not the
    // rounded one.
    const std::string text = "Kit Canvas/HUD/Coin Counter/Coins";
    for (const auto& [value, shown] : std::vector<std::pair<float, std::string>>{
             {1234.0f, "1234"}, {0.0f, "0"}, {9999999.0f, "9999999"}, {12345678.0f, "1.234568E+07"}}) {
        ui->Coins()->SetValue(value);
        EXPECT_EQ(TextOf(text), shown);
        EXPECT_EQ(ui->Coins()->Value(), value);
    }
    // The second argument asks for a bump: the counter grows for a moment and must be back at
    // exactly scale one after 33 frames, so repeated bumps cannot make it drift.
    ui->Coins()->SetValue(5, true);
    w.Step(3);
    EXPECT_GT(ui->Coins()->GetTransform().LocalScale().x, 1.0f) << "bumped";
    w.Step(30);
    EXPECT_EQ(ui->Coins()->GetTransform().LocalScale(), Vector3::One());
}

TEST_F(ProtoUITest, TheLevelProgressShowsTheLevelAndClampsTheBar) {
    ui->Progress()->SetLevel(7);
    EXPECT_EQ(TextOf("Kit Canvas/HUD/Level Progress/Level"), "Level 7");
    // Reads the three segments from the scene anew at each call, so every case sees the bar as it
    // is after its own SetProgress01.
    const auto fills = [&] {
        std::vector<float> out;
        for (int i = 1; i <= 3; ++i)
            out.push_back(
                Get<platform::UIImage>("Kit Canvas/HUD/Level Progress/Bar/Segment " + std::to_string(i)).fillAmount);
        return out;
    };
    EXPECT_EQ(fills(), (std::vector<float>{0, 0, 0})) << "empty before the race moves";
    struct Case {
        float progress;
        std::vector<float> fills;
    };
    // The segments share the bar equally, so 0.5 is one and a half of three segments: 1, 0.5, 0.
    // Values outside 0 to 1 are clamped, infinity included, and going from full to below zero must
    // empty segments that were filled.
    for (const Case& c : std::vector<Case>{{1.3f, {1, 1, 1}},
                                           {-0.2f, {0, 0, 0}},
                                           {0.5f, {1, 0.5f, 0}},
                                           {1.0f, {1, 1, 1}},
                                           {std::numeric_limits<float>::infinity(), {1, 1, 1}}}) {
        ui->Progress()->SetProgress01(c.progress);
        const std::vector<float> got = fills();
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.fills[i], 1e-5f) << c.progress << " segment " << i;
    }
}

TEST(MultiImageProgressbar, ImagesFillOneAfterTheOtherEachOverItsShareOfTheWidth) {
    trike_test::TestWorld w;
    platform::SceneObject& bar = w.Object("Bar");
    auto& progress = bar.AddComponent<QuorvikProtoUI::Core::MultiImageProgressbar>();
    std::vector<platform::UIImage*> images;
    // The widths add up to 400, so the images take 0.25, 0.25 and 0.5 of the bar. A value of 0.75
    // fills the first two and leaves (0.75 - 0.5) / 0.5 = 0.5 for the third; 0.125 fills half of
    // the first.
    for (float width : {100.0f, 100.0f, 200.0f}) {
        platform::SceneObject& o = w.Object("Segment", &bar.GetTransform());
        o.AddComponent<platform::RectTransform>().sizeDelta = {width, 20};
        images.push_back(&o.AddComponent<platform::UIImage>());
        images.back()->type = platform::ImageType::Filled;
        progress.images.emplace_back(images.back());
    }
    w.Step();
    EXPECT_FLOAT_EQ(progress.TotalWidth(), 400);
    struct Case {
        float value;
        float fills[3];
    };
    for (const Case& c : {Case{0.5f, {1, 1, 0}}, Case{0.75f, {1, 1, 0.5f}}, Case{0.125f, {0.5f, 0, 0}},
                          Case{0.0f, {0, 0, 0}}, Case{1.0f, {1, 1, 1}}}) {
        progress.SetValue(c.value);
        for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(images[i]->fillAmount, c.fills[i]) << c.value << " image " << i;
    }
}

TEST(MultiImageProgressbar, ABarToldItsValueBeforeItsFirstFrameMeasuresItselfThen) {
    trike_test::TestWorld w;
    platform::SceneObject& bar = w.Object("Bar");
    auto& progress = bar.AddComponent<QuorvikProtoUI::Core::MultiImageProgressbar>();
    for (float width : {30.0f, 10.0f}) {
        platform::SceneObject& o = w.Object("Segment", &bar.GetTransform());
        o.AddComponent<platform::RectTransform>().sizeDelta = {width, 20};
        progress.images.emplace_back(&o.AddComponent<platform::UIImage>());
    }
    // No frame has run, so the bar has to measure its images inside this call. The first one takes
    // 30/40 = 0.75 of the width and is filled to 0.5/0.75, about two thirds; the second starts
    // only at 0.75 and stays empty.
    progress.SetValue(0.5f);
    EXPECT_FLOAT_EQ(progress.images[0]->fillAmount, 0.5f / 0.75f);
    EXPECT_FLOAT_EQ(progress.images[1]->fillAmount, 0);
}

// The list ends up as live, unset, live, destroyed. With a total width of 0 there are no
// proportions to go by, so each of the two live images takes half: 0.6 fills the first and (0.6 -
// 0.5) / 0.5 = 0.2 of the second. If the dead entries took a share, 0.25 would already fill the
// first image.
TEST(MultiImageProgressbar, WithNoWidthTheLiveImagesShareTheValueEquallyAndUnsetOrDestroyedOnesTakeNoShare) {
    trike_test::TestWorld w;
    platform::SceneObject& bar = w.Object("Bar");
    auto& progress = bar.AddComponent<QuorvikProtoUI::Core::MultiImageProgressbar>();
    std::vector<platform::UIImage*> live;
    // Two live images of no width, an unset entry between them and a destroyed one after.
    for (int i = 0; i < 3; ++i) {
        platform::SceneObject& o = w.Object("Segment", &bar.GetTransform());
        o.AddComponent<platform::RectTransform>().sizeDelta = {0, 20};
        auto& image = o.AddComponent<platform::UIImage>();
        progress.images.emplace_back(&image);
        if (i < 2) live.push_back(&image);
        if (i == 0) progress.images.emplace_back();
        // Destroying the object leaves its entry in the list; after the next frame that entry
        // reads as null, which the assertions below confirm before any value is set.
        if (i == 2) w.world.Destroy(o);
    }
    w.Step();
    ASSERT_EQ(progress.images.size(), 4u);
    ASSERT_EQ(progress.images[3].Get(), nullptr);
    ASSERT_FLOAT_EQ(progress.TotalWidth(), 0);
    struct Case {
        float value;
        float fills[2];
    };
    for (const Case& c : {Case{0.0f, {0, 0}}, Case{0.25f, {0.5f, 0}}, Case{0.5f, {1, 0}}, Case{0.6f, {1, 0.2f}},
                          Case{0.75f, {1, 0.5f}}, Case{1.0f, {1, 1}}}) {
        progress.SetValue(c.value);
        for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(live[i]->fillAmount, c.fills[i], 1e-5f) << c.value << " image " << i;
    }
}

// ---------------------------------------------------------------- manager settings

TEST(ProtoUIManager, TheCounterAndTheProgressShowOnlyWhenUsed) {
    trike_test::TestWorld w;
    for (const bool use : {false, true}) {
        platform::SceneObject& root = w.Object("Kit");
        // The manager must not wake before its flags are set and its children exist, since it
        // switches them on or off when the root is activated.
        root.SetActive(false);
        auto& manager = root.AddComponent<ProtoUIManager>();
        manager.useCoins = use;
        manager.useProgress = use;
        auto& coins = w.Add<QuorvikProtoUI::Core::CoinCounter>("Coins", &root.GetTransform());
        auto& progress = w.Add<QuorvikProtoUI::Core::LevelProgress>("Progress", &root.GetTransform());
        root.SetActive(true);
        // The counter is found even when it is unused and switched off, so callers can still reach
        // it through the manager.
        EXPECT_EQ(manager.Coins(), &coins);
        EXPECT_EQ(coins.GetSceneObject().ActiveSelf(), use);
        EXPECT_EQ(progress.GetSceneObject().ActiveSelf(), use);
        // Without a message line, messages are one error and nothing else.
        manager.ShowMessage("KNOCKED OUT", 1, 0.2f);
        manager.HideMessage();
        // The old kit is cleared away before the next round builds another one under the same
        // name.
        w.world.Destroy(root);
        w.Step();
    }
    // Each round calls both ShowMessage and HideMessage but adds a single error, so two rounds
    // give two entries.
    EXPECT_EQ(w.log.Messages(LogLevel::Error),
              (std::vector<std::string>{"ProtoUIManager on 'Kit' has no SimpleMessage among its children",
                                        "ProtoUIManager on 'Kit' has no SimpleMessage among its children"}));
}

// ---------------------------------------------------------------- hint screens

TEST_F(ProtoUITest, TheSlideHintSwingsItsHandAlongTheAxis) {
    ui->ShowSlideTutorial();
    EXPECT_TRUE(Shown(ui->SlideTutorial()));
    EXPECT_FALSE(Shown(ui->SwipeTutorial()));
    w.Step();
    auto* slide = ui->SlideTutorial();
    EXPECT_EQ(TextOf("Kit Canvas/Slide Tutorial/Safe Area/Text"), "Slide to MOVE");
    platform::Transform& hand = *slide->target;
    // The hand's place follows from the game time alone, so it can be checked at every frame.
    // Speed and amplitude are read from the widget, so changing them in the screens does not break
    // the test.
    for (int i = 0; i < 20; ++i) {
        w.Step();
        const float t = w.Time().GameTime();
        // The hand's place at rest is the middle of the screen (x 0 in its parent).
        EXPECT_NEAR(hand.LocalPosition().x, std::sin(t * slide->speed) * slide->amplitude, 1e-3f);
    }
    ui->HideTutorial();
    EXPECT_FALSE(Shown(ui->SlideTutorial()));
}

TEST_F(ProtoUITest, TheSwipeHintStrokesThenRestsAtTheEnd) {
    ui->ShowSwipeTutorial();
    EXPECT_TRUE(Shown(ui->SwipeTutorial()));
    auto* swipe = ui->SwipeTutorial();
    platform::Transform& hand = *swipe->target;
    // The resting place has to be read before the first frame, because Start moves the hand away
    // from it.
    const float home = hand.LocalPosition().x;
    w.Step(1, 1.0f / 32);  // Start: the hand moves back half a stroke, then one frame of stroke
    EXPECT_EQ(TextOf("Kit Canvas/Swipe Tutorial/Safe Area/Text"), "Swipe to MOVE");
    const float start = home - 50;
    // 1/32 s into the 0.5 s stroke: smoothstep(1/16).
    const float u = 1.0f / 16;
    // The stroke is 100 units long, from home - 50 to home + 50. At u = 1/16 the smoothstep is
    // 3/256 - 2/4096, about 0.0112, so the hand has moved about 1.1 units.
    EXPECT_NEAR(hand.LocalPosition().x, start + 100 * (3 * u * u - 2 * u * u * u), 1e-3f);
    w.Step(15, 1.0f / 32);  // 0.5 s: the end of the stroke
    EXPECT_NEAR(hand.LocalPosition().x, start + 100, 1e-3f);
    w.Step(16, 1.0f / 32);  // resting
    EXPECT_NEAR(hand.LocalPosition().x, start + 100, 1e-3f);
    w.Step(16, 1.0f / 32);  // 1.5 s: the countdown starts over, then a new stroke
    w.Step(1, 1.0f / 32);
    // One frame into the new stroke the hand is back near its start; had it still been resting, it
    // would be 100 units further on.
    EXPECT_LT(hand.LocalPosition().x, start + 10);
}

}  // namespace
}  // namespace ui_test

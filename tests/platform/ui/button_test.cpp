// Buttons and the pointer: the top-most hit takes the press, inactive, transparent and
// non-interactable elements are passed over, the pressed state and the click follow the
// scripted pointer, and a press on a button never reaches the game's pointer readers.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/scene/registry.h"
#include "tests/platform/ui/ui_world.h"

namespace platform {
namespace {

using trike_test::UiWorld;

// A component that counts the operations a button binds to it.
class ClickProbe : public Behaviour {
public:
    // Counts kept as plain fields, so a test can read how often each operation ran.
    int next = 0;
    int restart = 0;
    void NextButtonHit() { ++next; }
    void RestartButtonHit() { ++restart; }
};
TRIKE_COMPONENT(ClickProbe);
// Registers the method under its name. The onClick entries below hold that name as a string, so
// renaming the method means changing those strings too.
TRIKE_MESSAGE(ClickProbe, NextButtonHit);
TRIKE_MESSAGE(ClickProbe, RestartButtonHit);

// Two overlapping buttons on one canvas, each counting its clicks.
struct TwoButtons {
    // Both buttons share the centre (270, 480). The lower spans x 170 to 370 and y 430 to 530, the
    // upper x 220 to 320 and y 455 to 505, so (190, 480) is on the lower alone.
    explicit TwoButtons(UiWorld& u) {
        Canvas& canvas = u.AddCanvas("Canvas");
        lower = &u.AddButton("Lower", canvas, {270, 480}, {200, 100});
        upper = &u.AddButton("Upper", canvas, {270, 480}, {100, 50});
        // The listeners capture this, so the struct must stay where it was built and must outlive
        // the taps; a copy would leave the counts going to the first object.
        lower->AddListener([this] { ++lowerClicks; });
        upper->AddListener([this] { ++upperClicks; });
    }
    Button* lower = nullptr;
    Button* upper = nullptr;
    int lowerClicks = 0;
    int upperClicks = 0;
};

// Taps at a point: down in one frame, up in the next.
void Tap(UiWorld& u, Vector2 at) {
    // The position is set before the press because the button is chosen where the pointer goes
    // down. The second step handles the release, so any click has already run when Tap returns.
    u.PointerAt(at);
    u.input.Press();
    u.Step();
    u.input.Release();
    u.Step();
}

TEST(ButtonHits, TheTopMostTakesThePressAndWhatIsNotThereIsPassedOver) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // buttons through their argument.
        void (*change)(TwoButtons&);
        Vector2 at;
        int lower;
        int upper;
    };
    // Two kinds of change are told apart. Those that take the upper button out of the hit test let
    // the lower one click (1, 0). Those that only stop it from acting leave its image covering the
    // lower one, so nobody clicks (0, 0).
    const Case cases[] = {
        {"the later sibling is on top", [](TwoButtons&) {}, {270, 480}, 0, 1},
        {"outside the upper, inside the lower", [](TwoButtons&) {}, {190, 480}, 1, 0},
        {"outside both", [](TwoButtons&) {}, {10, 10}, 0, 0},
        {"the upper inactive", [](TwoButtons& b) { b.upper->GetSceneObject().SetActive(false); }, {270, 480}, 1, 0},
        {"the upper's image disabled",
         [](TwoButtons& b) { b.upper->TargetGraphic()->SetEnabled(false); },
         {270, 480},
         1,
         0},
        {"the upper transparent", [](TwoButtons& b) { b.upper->TargetGraphic()->color.a = 0.0f; }, {270, 480}, 1, 0},
        {"the upper lets the pointer through",
         [](TwoButtons& b) { b.upper->TargetGraphic()->raycastTarget = false; },
         {270, 480},
         1,
         0},
        {"the upper not interactable: it still covers the lower",
         [](TwoButtons& b) { b.upper->interactable = false; },
         {270, 480},
         0,
         0},
        {"the upper's button disabled: its image covers the lower",
         [](TwoButtons& b) { b.upper->SetEnabled(false); },
         {270, 480},
         0,
         0},
        {"the upper under a group that blocks nothing",
         [](TwoButtons& b) { b.upper->GetSceneObject().AddComponent<CanvasGroup>().blocksRaycasts = false; },
         {270, 480},
         1,
         0},
        {"the upper under a group that is not interactable",
         [](TwoButtons& b) { b.upper->GetSceneObject().AddComponent<CanvasGroup>().interactable = false; },
         {270, 480},
         0,
         0},
        {"the upper under a transparent group",
         [](TwoButtons& b) { b.upper->GetSceneObject().AddComponent<CanvasGroup>().alpha = 0.0f; },
         {270, 480},
         1,
         0},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps one case's change and clicks out of the next.
        UiWorld u;
        TwoButtons b(u);
        // The change comes before the first frame, so the tap's layout already sees it.
        c.change(b);
        Tap(u, c.at);
        EXPECT_EQ(b.lowerClicks, c.lower) << c.what;
        EXPECT_EQ(b.upperClicks, c.upper) << c.what;
    }
}

TEST(ButtonHits, AHigherCanvasIsOnTopAndAPlainImageBlocksWhatIsBeneath) {
    UiWorld u;
    // The higher canvas is made first, so the result must come from the order numbers 5 and 0 and
    // not from which canvas was added last.
    Canvas& high = u.AddCanvas("Popup", 5);
    Canvas& low = u.AddCanvas("Race", 0);
    Button& under = u.AddButton("Under", low, {270, 480}, {200, 200});
    int clicks = 0;
    under.AddListener([&] { ++clicks; });
    // Half transparent and without a button, yet it takes the pointer; the table above shows that
    // only an alpha of 0 lets it pass.
    UIImage& cover = u.AddImage("Cover", high, {270, 480}, {540, 960}, Color(0, 0, 0, 0.5f));
    Tap(u, {270, 480});
    EXPECT_EQ(clicks, 0) << "the popup's backdrop is on top";
    EXPECT_EQ(u.Canvases().HitTest(u.world.world, {270, 480}), &cover);
    EXPECT_TRUE(u.Canvases().PointerOverUI(u.world.world));
    // With the cover inactive the same tap has to reach the button on the lower canvas, which
    // shows that the cover alone was stopping it.
    cover.GetSceneObject().SetActive(false);
    Tap(u, {270, 480});
    EXPECT_EQ(clicks, 1);
    // The button spans x 170 to 370 and y 380 to 580, so this corner is clear of it.
    u.PointerAt({5, 5});
    u.Step();
    EXPECT_FALSE(u.Canvases().PointerOverUI(u.world.world));
}

TEST(ButtonHits, PointerQueriesAnswerForTheFramesLayoutAndSkipWhatWasDestroyedSince) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    Button& under = u.AddButton("Under", canvas, {270, 480}, {200, 200});
    // Added after the button, so it lies on top, over x 220 to 320 and y 430 to 530.
    UIImage& cover = u.AddImage("Cover", canvas, {270, 480}, {100, 100});
    u.PointerAt({270, 480});
    u.Step();
    EXPECT_TRUE(u.Canvases().PointerOverUI(u.world.world));
    // The pointer is over the UI, but the top-most element there belongs to no button. ButtonAt
    // then answers null and does not look further down.
    EXPECT_EQ(u.Canvases().ButtonAt(u.world.world, {270, 480}), nullptr) << "the cover takes the point";

    // Moved off during the frame: the frame's answers stand until the next layout, while
    // a hit test walks the canvas as it is now.
    cover.GetTransform().SetPosition({50, 50, 0});
    EXPECT_EQ(u.Canvases().ButtonAt(u.world.world, {270, 480}), nullptr);
    // The two queries disagree on purpose within this frame: ButtonAt still sees the cover in its
    // old place, HitTest already finds the button's image.
    EXPECT_EQ(u.Canvases().HitTest(u.world.world, {270, 480}), under.TargetGraphic());
    u.Step();
    // The next layout brings ButtonAt in line with the cover's new place.
    EXPECT_EQ(u.Canvases().ButtonAt(u.world.world, {270, 480}), &under);
    EXPECT_EQ(u.Canvases().ButtonAt(u.world.world, {50, 50}), nullptr) << "the cover, where it went";

    // Destroyed at once after the layout: it is passed over, never read.
    u.world.world.DestroyImmediate(cover.GetSceneObject());
    // No step follows the destruction, so the last layout still has an entry for the cover. The
    // query has to notice that the element is gone.
    u.PointerAt({50, 50});
    EXPECT_EQ(u.Canvases().ButtonAt(u.world.world, {50, 50}), nullptr);
    u.world.world.DestroyImmediate(under.GetSceneObject());
    // The same holds for a destroyed button: the answer is null, not a dangling pointer.
    EXPECT_EQ(u.Canvases().ButtonAt(u.world.world, {270, 480}), nullptr);
    u.Step();
    EXPECT_FALSE(u.Canvases().PointerOverUI(u.world.world));
}

TEST(ButtonHits, AChildElementPressesItsButtonAndTextLetsThePointerThrough) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    Button& button = u.AddButton("Next", canvas, {270, 480}, {200, 100});
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    // Placed from the button's bottom-left corner at (170, 430), so its centre is at (190, 480) on
    // the screen.
    UIImage& icon = u.AddImage("Icon", button, {20, 50}, {30, 30});
    UIText& label = u.world.Object("Label", &button.GetTransform()).AddComponent<UIText>();
    // At 400 by 400 the label's box is larger than the 200 by 100 button, so it would take the
    // button's presses if text counted as a target.
    label.GetSceneObject().AddComponent<RectTransform>().sizeDelta = Vector2(400, 400);
    label.text = "NEXT";
    u.Step();
    // The hit is the icon itself; the press then goes up to the button that holds it.
    EXPECT_EQ(u.Canvases().HitTest(u.world.world, {190, 480}), &icon);
    Tap(u, {190, 480});
    EXPECT_EQ(clicks, 1) << "through its icon";
    // Inside the button but away from the icon, under the label.
    Tap(u, {350, 500});
    EXPECT_EQ(clicks, 2) << "text is no raycast target by default";
    EXPECT_EQ(u.Canvases().HitTest(u.world.world, {530, 900}), nullptr) << "the label's big box is not hit";
}

TEST(ButtonPress, PressedWhileHeldClickOnReleaseOverTheButtonOnly) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    Button& button = u.AddButton("Next", canvas, {270, 480}, {200, 100});
    ClickProbe& probe = u.world.Add<ClickProbe>("Manager");
    // The entry names an object and an operation, not a component; the click finds the component
    // on that object which has the operation registered.
    button.onClick.push_back({Ref<SceneObject>(probe.GetSceneObject()), "NextButtonHit"});
    std::vector<std::string> order;
    // Records the probe's count at the moment the listener runs. "listener 1" means the bound
    // operation had already run; the other order would give "listener 0".
    button.AddListener([&] { order.push_back("listener " + std::to_string(probe.next)); });

    u.PointerAt({270, 480});
    u.input.Press();
    u.Step();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(u.Canvases().PressedButton(), &button);
    EXPECT_EQ(probe.next, 0) << "no click before the release";
    // Pressed feedback: the image is drawn tinted.
    const OverlayDraw& pressed = u.Render().LastFrame().overlay.at(0);
    // Read before the next step, since the reference points into the last frame's draw list.
    EXPECT_FLOAT_EQ(pressed.color.r, button.pressedColor.r);

    // Holding for several frames neither drops the press nor counts as a click.
    u.Step(3);
    EXPECT_TRUE(button.IsPressed());
    u.input.Release();
    u.Step();
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(probe.next, 1);
    EXPECT_EQ(order, std::vector<std::string>{"listener 1"}) << "bound operations first, then listeners";
    // The tint has to go with the press, in the same frame as the release.
    EXPECT_FLOAT_EQ(u.Render().LastFrame().overlay.at(0).color.r, 1.0f);

    // Dragged off before the release: no click.
    u.input.Press();
    // The pointer still rests on the button from the steps above, so this is a true press on it.
    u.Step();
    u.PointerAt({10, 10});
    u.Step();
    u.input.Release();
    u.Step();
    // The count stays at 1 from the first click.
    EXPECT_EQ(probe.next, 1);
    EXPECT_FALSE(button.IsPressed());

    // A tap within one frame is a click.
    u.PointerAt({270, 480});
    u.input.Press();
    // Press and release both arrive before the step, so the button must handle the two together
    // and can't wait to see a held frame between them.
    u.input.Release();
    u.Step();
    EXPECT_EQ(probe.next, 2);

    // A press that starts off the button and ends on it is no click.
    u.PointerAt({10, 10});
    u.input.Press();
    u.Step();
    u.PointerAt({270, 480});
    u.Step();
    // The release is over the button, but the press belonged to nobody there. A click needs both
    // ends on the same button.
    u.input.Release();
    u.Step();
    EXPECT_EQ(probe.next, 2);
}

TEST(ButtonPress, AButtonDestroyedOrDisabledWhilePressedTakesNoClick) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    Button& button = u.AddButton("Close", canvas, {270, 480}, {200, 100});
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    u.PointerAt({270, 480});
    u.input.Press();
    u.Step();
    // Disabled in the middle of a press; the next step has to let go of the button without
    // clicking it.
    button.SetEnabled(false);
    u.Step();
    EXPECT_FALSE(button.IsPressed());
    // Dropping the button must not hand the rest of the press to the game, which would otherwise
    // see a pointer held that it never saw go down.
    EXPECT_TRUE(u.world.Input().PointerClaimed()) << "the press stays the canvas's until the pointer goes up";
    u.input.Release();
    u.Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(u.world.Input().PointerWentUp()) << "the release is the canvas's too";
    // The claim lasts through the frame of the release and is gone one frame later.
    u.Step();
    EXPECT_FALSE(u.world.Input().PointerClaimed());
}

TEST(ButtonPress, AClickWhoseTargetIsGoneWarnsAndRunsTheRest) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    Button& button = u.AddButton("Restart", canvas, {270, 480}, {200, 100});
    ClickProbe& probe = u.world.Add<ClickProbe>("Manager");
    SceneObject& gone = u.world.Object("Gone");
    // The entry with the lost target comes first, so the second one runs only if the failure does
    // not end the list.
    button.onClick.push_back({Ref<SceneObject>(gone), "RestartButtonHit"});
    button.onClick.push_back({Ref<SceneObject>(probe.GetSceneObject()), "RestartButtonHit"});
    u.world.world.Destroy(gone);
    // Destroy takes effect at the end of a frame, so the object is really gone before the tap.
    u.Step();
    Tap(u, {270, 480});
    EXPECT_EQ(probe.restart, 1);
    EXPECT_TRUE(u.world.log.Contains(LogLevel::Warning, "RestartButtonHit")) << "names the operation";
}

TEST(ButtonPress, AnOperationNoComponentRunsWarnsOnceNamingButtonTargetAndOperation) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    Button& button = u.AddButton("Next", canvas, {270, 480}, {200, 100});
    ClickProbe& probe = u.world.Add<ClickProbe>("Manager");
    // One letter short of the registered name, so no component answers to it. The correct entry
    // after it shows that the rest of the list still runs.
    button.onClick.push_back({Ref<SceneObject>(probe.GetSceneObject()), "NextButonHit"});
    button.onClick.push_back({Ref<SceneObject>(probe.GetSceneObject()), "NextButtonHit"});
    u.Step();
    Tap(u, {270, 480});
    // The second tap is what tests "once": it fails in the same way but must add no second
    // warning.
    Tap(u, {270, 480});
    EXPECT_EQ(probe.next, 2) << "the registered operation still runs";
    const std::vector<std::string> warnings = u.world.log.Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << "once, not at every click";
    // The warning must say where to look: the button by its path in the scene, the target object
    // and the operation's name.
    for (const char* part : {"Canvas/Next", "Manager", "NextButonHit"})
        EXPECT_NE(warnings[0].find(part), std::string::npos) << part << " in: " << warnings[0];
}

TEST(ButtonTint, ANonInteractableButtonOrGroupAboveItShowsTheDisabledColour) {
    struct Case {
        const char* what;
        bool buttonInteractable;
        bool groupInteractable;
        bool groupEnabled;
        bool disabled;
    };
    const Case cases[] = {
        {"interactable", true, true, true, false},
        {"the button is not", false, true, true, true},
        {"a group above is not", true, false, true, true},
        {"a disabled group above is not: no effect", true, false, false, false},
    };
    for (const Case& c : cases) {
        UiWorld u;
        Canvas& canvas = u.AddCanvas("Canvas");
        // Stretched over the whole canvas with no margins, so (270, 480) means the same place
        // inside the panel as on the canvas.
        RectTransform& panel = u.AddRect("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto& group = panel.GetSceneObject().AddComponent<CanvasGroup>();
        group.interactable = c.groupInteractable;
        // A disabled group must have no say, even when its interactable flag is off; the last case
        // checks that.
        group.SetEnabled(c.groupEnabled);
        Button& button = u.AddButton("Play", panel, {270, 480}, {200, 100});
        button.interactable = c.buttonInteractable;
        // Both the red and the alpha differ from the normal 1, so the checks below can tell the
        // two states apart.
        button.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
        int clicks = 0;
        button.AddListener([&] { ++clicks; });
        u.Step();
        // Copied, because the tap below draws more frames. The panel has no image, so the first
        // draw is the button's.
        const Color shown = u.Render().LastFrame().overlay.at(0).color;
        EXPECT_FLOAT_EQ(shown.r, c.disabled ? 0.5f : 1.0f) << c.what;
        EXPECT_FLOAT_EQ(shown.a, c.disabled ? 0.5f : 1.0f) << c.what;
        // The look, the query and the click are checked together, so that none of them can follow
        // a different rule.
        EXPECT_EQ(button.Interactable(), !c.disabled) << c.what;
        Tap(u, {270, 480});
        EXPECT_EQ(clicks, c.disabled ? 0 : 1) << c.what << ": looks as it acts";
    }
}

TEST(ButtonPress, APressOnAButtonNeverReachesThePointerReaders) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    u.AddButton("Pause", canvas, {270, 900}, {100, 100});
    // The world's input is what the game reads; u.input is the scripted device that feeds it.
    Input& input = u.world.Input();

    // On the button, from the press to the release the game sees no pointer.
    u.PointerAt({270, 900});
    u.input.Press();
    u.Step();
    EXPECT_TRUE(input.PointerClaimed());
    EXPECT_FALSE(input.PointerWentDown());
    EXPECT_FALSE(input.PointerHeld());
    // A press on a button must not count as "any key" either, or it could set off whatever waits
    // for one.
    EXPECT_FALSE(input.AnyKeyDown());
    EXPECT_TRUE(input.CurrentFrame().pointerHeld) << "the raw record stays as polled";
    u.PointerAt({270, 300});  // dragged off onto the road: still the button's press
    u.Step();
    EXPECT_FALSE(input.PointerHeld());
    u.input.Release();
    u.Step();
    // The claim still holds in the frame of the release, so the game sees no release without a
    // press.
    EXPECT_FALSE(input.PointerWentUp());
    u.Step();
    EXPECT_FALSE(input.PointerClaimed());

    // Off the button, the steering gets the pointer as always.
    u.PointerAt({270, 300});
    u.input.Press();
    u.Step();
    EXPECT_FALSE(input.PointerClaimed());
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_TRUE(input.PointerHeld());
    u.PointerAt({270, 900});  // dragged onto the button: still the game's
    u.Step();
    // Who gets the pointer is settled where it goes down and does not change as it moves.
    EXPECT_TRUE(input.PointerHeld());
    u.input.Release();
    u.Step();
    EXPECT_TRUE(input.PointerWentUp());
}

}  // namespace
}  // namespace platform

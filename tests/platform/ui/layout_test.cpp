// Layout of the canvas: anchors, pivots and sizes resolved to screen pixels at two screen
// sizes with the reference scaling, the safe area, and world positions in pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/tweens.h"
#include "tests/platform/ui/ui_world.h"

namespace platform {
namespace {

using trike_test::UiWorld;

// A match of 0 follows the width, 1 the height, and values between mix the two ratios as powers.
// For 1080×960 against 540×960 the ratios are 2 and 1, so a match of 0.5 gives 2^0.5 · 1^0.5 ≈
// 1.414, where a plain average would give 1.5.
TEST(CanvasScale, FactorFollowsWidthHeightOrABlendInLogSpace) {
    struct Case {
        Vector2 screen;
        CanvasScaleMode mode;
        float match;
        float expected;
    };
    // The size at which one canvas unit is one pixel under ScaleWithScreenSize.
    const Vector2 reference(540, 960);
    const Case cases[] = {
        {{540, 960}, CanvasScaleMode::ScaleWithScreenSize, 0.0f, 1.0f},
        {{1080, 1920}, CanvasScaleMode::ScaleWithScreenSize, 0.0f, 2.0f},
        {{1080, 960}, CanvasScaleMode::ScaleWithScreenSize, 0.0f, 2.0f},
        {{1080, 960}, CanvasScaleMode::ScaleWithScreenSize, 1.0f, 1.0f},
        {{1080, 960}, CanvasScaleMode::ScaleWithScreenSize, 0.5f, std::sqrt(2.0f)},
        {{270, 480}, CanvasScaleMode::ScaleWithScreenSize, 1.0f, 0.5f},
        {{1080, 1920}, CanvasScaleMode::ConstantPixelSize, 0.0f, 1.0f},
    };
    // Asks the static function directly, so no world or frame is needed.
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, c.mode, reference, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST(CanvasLayout, AnchorsAndPivotsResolveToPixelsAtTwoScreenSizes) {
    struct Case {
        const char* what;
        // Anchors are fractions of the parent and the pivot a fraction of the element; position
        // and size are in canvas units. Where the anchors lie apart, the size is added to the span
        // between them.
        Vector2 anchorMin, anchorMax, pivot, position, size;
        UIRect at1x;  // 540×960: one pixel per canvas unit
        UIRect at2x;  // 1080×1920: two pixels per unit
    };
    // The top-right case worked through: the anchor is at (540, 960), the position moves the pivot
    // to (530, 950), and with the pivot in the top-right corner the rectangle starts at (530 − 80,
    // 950 − 40) = (450, 910). The stretched case has a span of 540 by 960 and a size of (−20,
    // −40), which leaves 520 by 920 centred, so margins of 10 and 20.
    const Case cases[] = {
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}, {20, 40, 200, 100}},
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {220, 455, 100, 50},
         {440, 910, 200, 100}},
        {"top-right, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {80, 40},
         {450, 910, 80, 40},
         {900, 1820, 160, 80}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {10, 20, 520, 920},
         {20, 40, 1040, 1840}},
        {"stretched across the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -5},
         {0, 60},
         {0, 895, 540, 60},
         {0, 1790, 1080, 120}},
    };
    for (const Case& c : cases) {
        UiWorld u;
        Canvas& canvas = u.AddCanvas("Canvas");
        RectTransform& rt = u.AddRect("E", canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        u.Step();
        EXPECT_EQ(rt.ScreenRect(), c.at1x) << c.what;
        // The same element is laid out again at the new size, which also tests that a layout
        // follows a change of screen and does not keep its old result.
        u.input.SetScreenSize(1080, 1920);
        u.Step();
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.0f);
        const UIRect r = rt.ScreenRect();
        // The scaled results allow a small rounding error; those at a factor of 1 are compared
        // exactly.
        EXPECT_NEAR(r.x, c.at2x.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.at2x.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.width, c.at2x.width, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, c.at2x.height, 1e-3f) << c.what;
        // The anchored position stays in canvas units.
        EXPECT_EQ(rt.AnchoredPosition(), c.position) << c.what;
    }
}

TEST(CanvasLayout, ChildrenLayOutInTheirParentsRectangle) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& panel = u.AddRect("Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 400});
    // Stretched along the panel's top edge and hung from it by its pivot: the panel ends at y 200
    // + 400 = 600, so a bar 30 high starts at 570.
    RectTransform& bar = u.AddRect("Bar", panel, {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 30});
    u.Step();
    EXPECT_EQ(bar.ScreenRect(), (UIRect{100, 570, 300, 30}));
    // The parent grows: the stretched child follows it.
    panel.sizeDelta = Vector2(400, 400);
    u.Step();
    // The size delta across is 0, so the bar is exactly as wide as its parent, now 400.
    EXPECT_EQ(bar.ScreenRect(), (UIRect{100, 570, 400, 30}));
    // SetWidth keeps the anchors and changes the size delta.
    bar.SetWidth(100);
    u.Step();
    EXPECT_EQ(bar.ScreenRect(), (UIRect{100, 570, 100, 30}));
    // Between the stretched anchors lie 400 units, so a width of 100 is stored as 100 − 400 =
    // −300. The bar therefore still follows later changes of the panel's width.
    EXPECT_EQ(bar.sizeDelta, Vector2(-300, 30));
}

TEST(CanvasLayout, AnElementReadBeforeItsFirstLayoutResolvesOnTheFirstRead) {
    UiWorld u;
    u.input.SetScreenSize(1080, 1920);
    // Lets a frame pass at the new screen size before the canvas exists, so the elements below are
    // read without any layout of their own.
    u.Step();
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& bar = u.AddRect("Bar", canvas, {0, 0}, {1, 0}, {0, 0}, {0, 10}, {-40, 30});
    // A child of an element that is itself not laid out yet, so the first read has to resolve the
    // parents as well.
    RectTransform& segment = u.AddRect("Segment", bar, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
    // No frame yet: the sizes a Start would read are already those of the screen.
    EXPECT_EQ(segment.Size(), Vector2(250, 30));
    EXPECT_EQ(bar.Size(), Vector2(500, 30));
    // In pixels at a factor of 2: the bar's y of 10 becomes 20, its height of 30 becomes 60 and
    // the segment's 250 units become 500.
    EXPECT_EQ(segment.ScreenRect(), (UIRect{0, 20, 500, 60}));
    u.Step();
    EXPECT_EQ(segment.ScreenRect(), (UIRect{0, 20, 500, 60})) << "the canvas's pass agrees";
}

TEST(CanvasLayout, CornersAndScreenRectAsTheFirstReadAreWhereTheLayoutPutsThem) {
    struct Case {
        const char* what;
        int width, height;
        bool frameFirst;  // the canvas laid out before the element came
        UIRect expected;
    };
    const Case cases[] = {
        {"made with the canvas, 1 pixel a unit", 540, 960, false, {10, 20, 100, 50}},
        {"made after a frame, 1 pixel a unit", 540, 960, true, {10, 20, 100, 50}},
        {"made after a frame, 2 pixels a unit", 1080, 1920, true, {20, 40, 200, 100}},
    };
    for (const Case& c : cases) {
        UiWorld u;
        u.input.SetScreenSize(c.width, c.height);
        u.Step();
        Canvas& canvas = u.AddCanvas("Canvas");
        // In these cases the canvas has already been through a layout when the element joins it,
        // and that result knows nothing of the newcomer.
        if (c.frameFirst) u.Step();
        RectTransform& rt = u.AddRect("E", canvas, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
        // No step lies between making the element and this read, so the value comes from resolving
        // it on demand.
        EXPECT_EQ(rt.ScreenRect(), c.expected) << c.what;
        Vector3 corners[4];
        rt.WorldCorners(corners);
        // Corner 0 is the bottom left and corner 2 the top right, in the same pixels as
        // ScreenRect: at 2 pixels a unit they are (20, 40) and (220, 140).
        EXPECT_EQ(corners[0], Vector3(c.expected.x, c.expected.y, 0)) << c.what;
        EXPECT_EQ(corners[2], Vector3(c.expected.Max().x, c.expected.Max().y, 0)) << c.what;
        u.Step();
        EXPECT_EQ(rt.ScreenRect(), c.expected) << c.what << ": the canvas's pass agrees";
    }
}

TEST(CanvasLayout, AnInstantiatedElementPlacedInWorldSpaceStartsItsDelayedTweenThere) {
    struct Case {
        const char* what;
        bool templateInactive;  // made inactive and activated after Instantiate
        bool rectSetter;        // RectTransform::SetWorldPosition, else Transform::SetPosition
    };
    const Case cases[] = {
        {"active template, the element's setter", false, true},
        {"active template, the Transform's setter", false, false},
        {"inactive template activated, the Transform's setter", true, false},
    };
    for (const Case& c : cases) {
        UiWorld u;
        Canvas& canvas = u.AddCanvas("Canvas");
        // The parent stands in the middle of the screen while the template is anchored at a
        // corner, so the copy's own layout would put it somewhere other than (100, 200).
        RectTransform& source = u.AddRect("Source", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
        RectTransform& prefab = u.AddRect("Coin", canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 60}, {20, 20});
        if (c.templateInactive) prefab.GetSceneObject().SetActive(false);
        u.Step();
        SceneObject& coin = u.world.world.Instantiate(prefab.GetSceneObject(), &source.GetTransform());
        // Activated before it is placed, so becoming active must not make a later layout undo the
        // position set next.
        if (c.templateInactive) coin.SetActive(true);
        auto* rt = coin.GetComponent<RectTransform>();
        ASSERT_NE(rt, nullptr);
        // Both setters run before the copy's first frame. The position has to be kept through that
        // first layout, whichever of the two set it.
        if (c.rectSetter) rt->SetWorldPosition({100, 200, 0});
        else coin.GetTransform().SetPosition({100, 200, 0});
        // The tween reads its start when the delay is over, several layouts later, so a position
        // lost in between would show up as a wrong starting point.
        u.world.Tweens().MoveTo(coin.GetTransform(), {400, 800, 0}, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
        u.Step(5);
        // Still within the delay: the frames so far must not have moved it.
        EXPECT_EQ(rt->WorldPosition(), Vector3(100, 200, 0)) << c.what << ": waits where it was put";
        u.Step(13);
        const Vector3 p = rt->WorldPosition();
        EXPECT_GT(p.x, 100.0f) << c.what;
        // 160 is a fifth of the way from 100 to 400; an element further on this early would have
        // started from somewhere else.
        EXPECT_LT(p.x, 160.0f) << c.what << ": it set out from where it was put";
        // From (100, 200) to (400, 800) the path rises 600 over 300, a slope of 2. Measured from
        // the place it was put, any other start would bend this ratio.
        EXPECT_NEAR((p.y - 200.0f) / (p.x - 100.0f), 2.0f, 1e-3f) << c.what << ": on the line to the target";
        u.Step(30);
        EXPECT_EQ(rt->WorldPosition(), Vector3(400, 800, 0)) << c.what;
    }
}

TEST(CanvasLayout, WorldPositionIsScreenPixelsAndWorldMovesAreKept) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& rt = u.AddRect("E", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    u.Step();
    // The centre of a 540 by 960 screen, since the anchors and the pivot are all at one half.
    EXPECT_EQ(rt.WorldPosition(), Vector3(270, 480, 0));

    // A world-space move survives the next layouts and shows in the anchored position.
    rt.SetWorldPosition({300, 100, 0});
    u.Step(2);
    EXPECT_EQ(rt.WorldPosition(), Vector3(300, 100, 0));
    // The offset from the anchor at (270, 480): 300 − 270 = 30 and 100 − 480 = −380.
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(30, -380));
    EXPECT_EQ(rt.ScreenRect(), (UIRect{250, 50, 100, 100}));

    // At twice the pixels a world move of 100 pixels is 50 canvas units.
    u.input.SetScreenSize(1080, 1920);
    u.Step();
    // What lasts through a change of screen is the anchored position in units, not the pixel: (270
    // + 30) · 2 = 600 and (480 − 380) · 2 = 200.
    EXPECT_EQ(rt.WorldPosition(), Vector3(600, 200, 0));
    rt.SetWorldPosition({700, 200, 0});
    u.Step();
    // Converted back at a factor of 2: 700 / 2 − 270 = 80.
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(80, -380));
    EXPECT_EQ(rt.WorldPosition(), Vector3(700, 200, 0));
}

TEST(CanvasLayout, APositionTweenMovesAnElementInPixels) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& overlay = u.AddRect("Overlay", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    u.Step();
    ASSERT_EQ(overlay.WorldPosition(), Vector3(270, 480, 0));
    // The tween writes the world position on every step while the canvas lays out in the same
    // frames, so the two must not undo each other.
    u.world.Tweens().MoveY(overlay.GetTransform(), -500.0f, 0.1f);
    u.Step(12);
    EXPECT_FLOAT_EQ(overlay.WorldPosition().y, -500.0f);
    EXPECT_FLOAT_EQ(overlay.WorldPosition().x, 270.0f);
    // The pivot is in the middle of a height of 960, so the bottom edge is at −500 − 480 = −980
    // and the top edge at −20, just below the screen.
    EXPECT_FLOAT_EQ(overlay.ScreenRect().y, -980.0f) << "the whole overlay went down off the screen";
}

TEST(SafeArea, FitsItsRectangleToTheSafeAreaOrTheWholeScreen) {
    struct Case {
        const char* what;
        bool set;
        UIRect safe;
        UIRect expected;
    };
    // In the last case x runs from −20 to 580 and y from 900 to 1100. Cut to the 540 by 960
    // screen, that leaves 0 to 540 and 900 to 960, a height of 60.
    const Case cases[] = {
        {"headless default: the whole screen", false, {}, {0, 0, 540, 960}},
        {"notch and home bar", true, {0, 34, 540, 880}, {0, 34, 540, 880}},
        {"beyond the screen: clipped", true, {-20, 900, 600, 200}, {0, 900, 540, 60}},
    };
    for (const Case& c : cases) {
        UiWorld u;
        if (c.set) u.Canvases().SetSafeArea(c.safe);
        Canvas& canvas = u.AddCanvas("Canvas");
        // Anchors, position and size are odd on purpose: to reach the expected rectangle the
        // component has to replace all of them.
        RectTransform& area = u.AddRect("Safe", canvas, {0.2f, 0.2f}, {0.3f, 0.3f}, {0.5f, 0.5f}, {5, 5}, {9, 9});
        area.GetSceneObject().AddComponent<SafeArea>();
        // An ordinary child along the top edge, to show that content inside the area follows the
        // fitted rectangle in the same layout.
        RectTransform& top = u.AddRect("Top", area, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 50});
        u.Step();
        EXPECT_EQ(u.Canvases().SafeArea(), c.expected) << c.what;
        const UIRect r = area.ScreenRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.what;
        EXPECT_NEAR(top.ScreenRect().Max().y, c.expected.Max().y, 1e-3f) << c.what << ": the top bar stays inside";
    }
}

TEST(SafeArea, FollowsTheSafeAreaAtAScaledCanvas) {
    UiWorld u;
    u.input.SetScreenSize(1080, 1920);
    // The safe area is given in screen pixels, not canvas units.
    u.Canvases().SetSafeArea({0, 100, 1080, 1700});
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& area = u.AddRect("Safe", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    area.GetSceneObject().AddComponent<SafeArea>();
    u.Step();
    const UIRect r = area.ScreenRect();
    EXPECT_NEAR(r.y, 100.0f, 1e-3f);
    EXPECT_NEAR(r.height, 1700.0f, 1e-3f);
    // 1700 pixels are 850 units here. A component that took the pixels for units would make the
    // area twice too high.
    EXPECT_NEAR(area.Size().y, 850.0f, 1e-3f) << "canvas units at a factor of 2";
}

TEST(SafeArea, AMoveOrTweenOfItsElementIsKeptUntilTheSafeAreaOrScreenChanges) {
    UiWorld u;
    u.Canvases().SetSafeArea({0, 34, 540, 880});
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& area = u.AddRect("Safe", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    area.GetSceneObject().AddComponent<SafeArea>();
    // The first frame does the fitting that the rest of the test must not see repeated.
    u.Step();
    ASSERT_EQ(area.ScreenRect(), (UIRect{0, 34, 540, 880}));

    // A slide of the whole area off the screen stays where the tween takes it.
    u.world.Tweens().MoveY(area.GetTransform(), -500.0f, 0.1f);
    u.Step(12);
    EXPECT_FLOAT_EQ(area.WorldPosition().y, -500.0f);
    // More frames after the tween has ended, when nothing but the component could still move the
    // element.
    u.Step(3);
    EXPECT_FLOAT_EQ(area.WorldPosition().y, -500.0f) << "not fitted back each frame";

    struct Change {
        const char* what;
        void (*apply)(UiWorld&);
        UIRect expected;
    };
    // The cases run one after the other in the same world, so their order matters: the second
    // expects the safe area that the first one set. It is kept in pixels, so doubling the screen
    // does not scale it.
    const Change changes[] = {
        {"a new safe area fits again",
         [](UiWorld& w) {
             w.Canvases().SetSafeArea({0, 50, 540, 860});
         },
         {0, 50, 540, 860}},
        {"a new screen size fits again", [](UiWorld& w) { w.input.SetScreenSize(1080, 1920); }, {0, 50, 540, 860}},
    };
    for (const Change& c : changes) {
        // Moved away again before each change, so that a return to the safe area can only come
        // from the change itself.
        area.SetWorldPosition({270, -500, 0});
        u.Step();
        // The move alone must not cause a fit; otherwise the check after the change would prove
        // nothing.
        ASSERT_FLOAT_EQ(area.WorldPosition().y, -500.0f) << c.what;
        c.apply(u);
        u.Step();
        const UIRect r = area.ScreenRect();
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.what;
    }
}

TEST(SafeArea, UnderAnElementThatIsNotACanvasItLogsOneErrorAndLeavesItAlone) {
    UiWorld u;
    u.Canvases().SetSafeArea({0, 34, 540, 880});
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& panel = u.AddRect("Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {200, 200});
    // The parent is a plain element, and a safe area measured on the screen is not fitted into
    // one; the component has to refuse and say so.
    RectTransform& area = u.AddRect("Safe", panel, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50});
    area.GetSceneObject().AddComponent<SafeArea>();
    // Three frames, so an error logged at each layout would show up as more than one.
    u.Step(3);
    // The panel's corner at (10, 10) plus the element's own (5, 5), with its size unchanged.
    EXPECT_EQ(area.ScreenRect(), (UIRect{15, 15, 50, 50})) << "laid out as an ordinary element";
    const std::vector<std::string> errors = u.world.log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The message must name the element by its path and give the reason, so that it can be found
    // in the scene.
    EXPECT_NE(errors[0].find("Panel/Safe"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("not a canvas"), std::string::npos) << errors[0];
}

TEST(CanvasScreen, OrientationIsPortraitWhenAtLeastAsTallAsWide) {
    struct Case {
        int width, height;
        ScreenOrientation expected;
    };
    // The square case fixes the tie as portrait, and 801 by 800 shows that a single pixel more in
    // width is enough to turn it.
    const Case cases[] = {
        {540, 960, ScreenOrientation::Portrait},
        {960, 540, ScreenOrientation::Landscape},
        {800, 800, ScreenOrientation::Portrait},
        {801, 800, ScreenOrientation::Landscape},
    };
    for (const Case& c : cases) {
        UiWorld u;
        u.input.SetScreenSize(c.width, c.height);
        u.Step();
        EXPECT_EQ(u.Canvases().Orientation(), c.expected) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace platform

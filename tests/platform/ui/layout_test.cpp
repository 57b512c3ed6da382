// Layout of the canvas: anchors, pivots and sizes resolved to screen pixels at two screen
// sizes with the reference scaling, the safe area, and world positions in pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/tweens.h"
#include "tests/platform/ui/ui_world.h"

namespace platform {
namespace {

using trike_test::UiWorld;

TEST(CanvasScale, FactorFollowsWidthHeightOrABlendInLogSpace) {
    struct Case {
        Vector2 screen;
        CanvasScaleMode mode;
        float match;
        float expected;
    };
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
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, c.mode, reference, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST(CanvasLayout, AnchorsAndPivotsResolveToPixelsAtTwoScreenSizes) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        UIRect at1x;  // 540×960: one pixel per canvas unit
        UIRect at2x;  // 1080×1920: two pixels per unit
    };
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
        u.input.SetScreenSize(1080, 1920);
        u.Step();
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.0f);
        const UIRect r = rt.ScreenRect();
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
    RectTransform& bar = u.AddRect("Bar", panel, {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 30});
    u.Step();
    EXPECT_EQ(bar.ScreenRect(), (UIRect{100, 570, 300, 30}));
    // The parent grows: the stretched child follows it.
    panel.sizeDelta = Vector2(400, 400);
    u.Step();
    EXPECT_EQ(bar.ScreenRect(), (UIRect{100, 570, 400, 30}));
    // SetWidth keeps the anchors and changes the size delta.
    bar.SetWidth(100);
    u.Step();
    EXPECT_EQ(bar.ScreenRect(), (UIRect{100, 570, 100, 30}));
    EXPECT_EQ(bar.sizeDelta, Vector2(-300, 30));
}

TEST(CanvasLayout, AnElementReadBeforeItsFirstLayoutResolvesOnTheFirstRead) {
    UiWorld u;
    u.input.SetScreenSize(1080, 1920);
    u.Step();
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& bar = u.AddRect("Bar", canvas, {0, 0}, {1, 0}, {0, 0}, {0, 10}, {-40, 30});
    RectTransform& segment = u.AddRect("Segment", bar, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
    // No frame yet: the sizes a Start would read are already those of the screen.
    EXPECT_EQ(segment.Size(), Vector2(250, 30));
    EXPECT_EQ(bar.Size(), Vector2(500, 30));
    EXPECT_EQ(segment.ScreenRect(), (UIRect{0, 20, 500, 60}));
    u.Step();
    EXPECT_EQ(segment.ScreenRect(), (UIRect{0, 20, 500, 60})) << "the canvas's pass agrees";
}

TEST(CanvasLayout, WorldPositionIsScreenPixelsAndWorldMovesAreKept) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& rt = u.AddRect("E", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    u.Step();
    EXPECT_EQ(rt.WorldPosition(), Vector3(270, 480, 0));

    // A world-space move survives the next layouts and shows in the anchored position.
    rt.SetWorldPosition({300, 100, 0});
    u.Step(2);
    EXPECT_EQ(rt.WorldPosition(), Vector3(300, 100, 0));
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(30, -380));
    EXPECT_EQ(rt.ScreenRect(), (UIRect{250, 50, 100, 100}));

    // At twice the pixels a world move of 100 pixels is 50 canvas units.
    u.input.SetScreenSize(1080, 1920);
    u.Step();
    EXPECT_EQ(rt.WorldPosition(), Vector3(600, 200, 0));
    rt.SetWorldPosition({700, 200, 0});
    u.Step();
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(80, -380));
    EXPECT_EQ(rt.WorldPosition(), Vector3(700, 200, 0));
}

TEST(CanvasLayout, APositionTweenMovesAnElementInPixels) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& overlay = u.AddRect("Overlay", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    u.Step();
    ASSERT_EQ(overlay.WorldPosition(), Vector3(270, 480, 0));
    u.world.Tweens().MoveY(overlay.GetTransform(), -500.0f, 0.1f);
    u.Step(12);
    EXPECT_FLOAT_EQ(overlay.WorldPosition().y, -500.0f);
    EXPECT_FLOAT_EQ(overlay.WorldPosition().x, 270.0f);
    EXPECT_FLOAT_EQ(overlay.ScreenRect().y, -980.0f) << "the whole overlay went down off the screen";
}

TEST(SafeArea, FitsItsRectangleToTheSafeAreaOrTheWholeScreen) {
    struct Case {
        const char* what;
        bool set;
        UIRect safe;
        UIRect expected;
    };
    const Case cases[] = {
        {"headless default: the whole screen", false, {}, {0, 0, 540, 960}},
        {"notch and home bar", true, {0, 34, 540, 880}, {0, 34, 540, 880}},
        {"beyond the screen: clipped", true, {-20, 900, 600, 200}, {0, 900, 540, 60}},
    };
    for (const Case& c : cases) {
        UiWorld u;
        if (c.set) u.Canvases().SetSafeArea(c.safe);
        Canvas& canvas = u.AddCanvas("Canvas");
        RectTransform& area = u.AddRect("Safe", canvas, {0.2f, 0.2f}, {0.3f, 0.3f}, {0.5f, 0.5f}, {5, 5}, {9, 9});
        area.GetSceneObject().AddComponent<SafeArea>();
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
    u.Canvases().SetSafeArea({0, 100, 1080, 1700});
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& area = u.AddRect("Safe", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    area.GetSceneObject().AddComponent<SafeArea>();
    u.Step();
    const UIRect r = area.ScreenRect();
    EXPECT_NEAR(r.y, 100.0f, 1e-3f);
    EXPECT_NEAR(r.height, 1700.0f, 1e-3f);
    EXPECT_NEAR(area.Size().y, 850.0f, 1e-3f) << "canvas units at a factor of 2";
}

}  // namespace
}  // namespace platform

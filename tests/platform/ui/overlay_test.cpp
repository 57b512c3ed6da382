// What the canvas hands the render system: draws in canvas sort order and hierarchy
// order, fills as parts of the rectangle, group opacity, and the null backend keeping the
// overlay it was given.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/ui/ui_world.h"

namespace platform {
namespace {

using trike_test::UiWorld;

// Area of the triangles of a draw, square pixels.
float Area(const OverlayDraw& d) {
    // Vertices are read three at a time as separate triangles, and the absolute cross product
    // makes the winding irrelevant. Overlapping triangles would count twice; an empty draw gives
    // 0.
    float area = 0;
    for (size_t i = 0; i + 2 < d.vertices.size(); i += 3) {
        const Vector2 a = d.vertices[i].position;
        const Vector2 b = d.vertices[i + 1].position;
        const Vector2 c = d.vertices[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Bounds of the vertices of a draw.
UIRect Bounds(const OverlayDraw& d) {
    // The first vertex seeds both corners, so a draw without vertices makes at() throw
    // std::out_of_range; check for an empty draw before calling.
    Vector2 lo = d.vertices.at(0).position;
    Vector2 hi = lo;
    for (const OverlayVertex& v : d.vertices) {
        lo = Vector2(std::min(lo.x, v.position.x), std::min(lo.y, v.position.y));
        hi = Vector2(std::max(hi.x, v.position.x), std::max(hi.y, v.position.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Finds a draw by the address of the component it came from and gives nullptr when there is none,
// which the tests read as "not drawn". The pointer aims into the vector, so look the draw up again
// after a Step instead of keeping it.
const OverlayDraw* DrawOf(const std::vector<OverlayDraw>& overlay, const Component& c) {
    for (const OverlayDraw& d : overlay)
        if (d.source == &c) return &d;
    return nullptr;
}

TEST(CanvasOverlay, CanvasesDrawBySortOrderParentsBeforeChildren) {
    UiWorld u;
    Canvas& top = u.AddCanvas("Loading", 10);
    Canvas& race = u.AddCanvas("Race", 0);
    Canvas& below = u.AddCanvas("Below", -3);
    UIImage& cover = u.AddImage("Cover", top, {270, 480}, {540, 960});
    UIImage& panel = u.AddImage("Panel", race, {270, 480}, {200, 200});
    // InPanel is a child of Panel and is expected before Second, Panel's later sibling: a subtree
    // is finished before the next sibling starts, so a child lies over its parent but under what
    // follows the parent.
    UIImage& inPanel = u.AddImage("InPanel", panel, {100, 100}, {20, 20});
    UIImage& second = u.AddImage("Second", race, {100, 100}, {50, 50});
    UIImage& back = u.AddImage("Back", below, {270, 480}, {10, 10});
    u.Step();

    const std::vector<OverlayDraw>& drawn = u.Render().LastFrame().overlay;
    ASSERT_EQ(drawn.size(), 5u);
    const void* expected[] = {&back, &panel, &inPanel, &second, &cover};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(drawn[i].source, expected[i]) << i;
    EXPECT_EQ(drawn[0].sortOrder, -3);
    EXPECT_EQ(drawn[4].sortOrder, 10);

    // The null backend keeps the same list; it is drawn after the 3D views.
    auto& null = dynamic_cast<NullBackend&>(u.Render().Backend());
    ASSERT_EQ(null.LastOverlay().size(), 5u);
    EXPECT_EQ(null.LastOverlay()[4].source, &cover);

    // A later sort order change takes effect on the next frame; a disabled canvas is not drawn.
    below.sortOrder = 20;
    top.SetEnabled(false);
    u.Step();
    const std::vector<OverlayDraw>& again = u.Render().LastFrame().overlay;
    // Race still gives three draws and Below one; Cover is gone with its canvas, so 5 − 1 = 4.
    // Back has moved from first to last because its canvas's 20 now exceeds Race's 0.
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again.back().source, &back);
    EXPECT_EQ(DrawOf(again, cover), nullptr);
}

TEST(CanvasOverlay, InactiveDisabledAndTransparentElementsAreNotDrawn) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    UIImage& hidden = u.AddImage("Hidden", canvas, {100, 100}, {10, 10});
    // Child is active and enabled itself and must vanish because its parent object is inactive. Of
    // the five images one is left, since Off is disabled and Clear has alpha 0.
    UIImage& child = u.AddImage("Child", hidden, {5, 5}, {2, 2});
    UIImage& off = u.AddImage("Off", canvas, {100, 100}, {10, 10});
    UIImage& clear = u.AddImage("Clear", canvas, {100, 100}, {10, 10}, Color(1, 1, 1, 0));
    UIImage& shown = u.AddImage("Shown", canvas, {100, 100}, {10, 10});
    hidden.GetSceneObject().SetActive(false);
    off.SetEnabled(false);
    u.Step();
    const std::vector<OverlayDraw>& drawn = u.Render().LastFrame().overlay;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].source, &shown);
    (void)child;
    (void)clear;
}

TEST(CanvasOverlay, FillAmountsShowTheirShareOfTheRectangle) {
    struct Case {
        const char* what;
        ImageType type;
        ImageFillMethod method;
        // Which side a number means depends on the method: 0 and 1 are left and right for
        // Horizontal, bottom and top for Vertical, and top and right for Radial360.
        int origin;
        bool clockwise;
        float fill;
        // Area and bounds are both needed: three quarters clockwise from the top leaves out the
        // top-left quarter, yet the bounds are still the whole 200×100, so the area of 15000 is
        // what tells it from a full image.
        float areaShare;
        UIRect bounds;  // of the drawn part, pixels; the image is 200×100 at (100, 100)
    };
    // y grows upwards, so a tenth from the top is 0.1 × 100 = 10 high and starts at 200 − 10 =
    // 190. In the same way a quarter from the right is 50 wide and starts at 300 − 50 = 250.
    const Case cases[] = {
        {"simple ignores the fill",
         ImageType::Simple,
         ImageFillMethod::Horizontal,
         0,
         true,
         0.3f,
         1.0f,
         {100, 100, 200, 100}},
        {"horizontal from the left",
         ImageType::Filled,
         ImageFillMethod::Horizontal,
         0,
         true,
         0.25f,
         0.25f,
         {100, 100, 50, 100}},
        {"horizontal from the right",
         ImageType::Filled,
         ImageFillMethod::Horizontal,
         1,
         true,
         0.25f,
         0.25f,
         {250, 100, 50, 100}},
        {"vertical from the bottom",
         ImageType::Filled,
         ImageFillMethod::Vertical,
         0,
         true,
         0.5f,
         0.5f,
         {100, 100, 200, 50}},
        {"vertical from the top",
         ImageType::Filled,
         ImageFillMethod::Vertical,
         1,
         true,
         0.1f,
         0.1f,
         {100, 190, 200, 10}},
        {"radial half, clockwise from the top: the right half",
         ImageType::Filled,
         ImageFillMethod::Radial360,
         0,
         true,
         0.5f,
         0.5f,
         {200, 100, 100, 100}},
        {"radial half, counter-clockwise from the top: the left half",
         ImageType::Filled,
         ImageFillMethod::Radial360,
         0,
         false,
         0.5f,
         0.5f,
         {100, 100, 100, 100}},
        {"radial quarter clockwise from the right: bottom-right",
         ImageType::Filled,
         ImageFillMethod::Radial360,
         1,
         true,
         0.25f,
         0.25f,
         {200, 100, 100, 50}},
        {"radial three quarters",
         ImageType::Filled,
         ImageFillMethod::Radial360,
         0,
         true,
         0.75f,
         0.75f,
         {100, 100, 200, 100}},
        {"over 1 is all", ImageType::Filled, ImageFillMethod::Horizontal, 0, true, 1.5f, 1.0f, {100, 100, 200, 100}},
    };
    for (const Case& c : cases) {
        UiWorld u;
        Canvas& canvas = u.AddCanvas("Canvas");
        UIImage& image = u.AddImage("Bar", canvas, {200, 150}, {200, 100});
        image.type = c.type;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.fill;
        u.Step();
        const OverlayDraw* d = DrawOf(u.Render().LastFrame().overlay, image);
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_NEAR(Area(*d), c.areaShare * 200.0f * 100.0f, 1.0f) << c.what;
        const UIRect b = Bounds(*d);
        EXPECT_NEAR(b.x, c.bounds.x, 1e-2f) << c.what;
        EXPECT_NEAR(b.y, c.bounds.y, 1e-2f) << c.what;
        EXPECT_NEAR(b.width, c.bounds.width, 1e-2f) << c.what;
        EXPECT_NEAR(b.height, c.bounds.height, 1e-2f) << c.what;
        // The rectangle reported is the whole image, whatever the fill.
        EXPECT_EQ(d->rectMin, Vector2(100, 100)) << c.what;
        EXPECT_EQ(d->rectMax, Vector2(300, 200)) << c.what;
    }
}

TEST(CanvasOverlay, AnEmptyFillDrawsNothingAndSpriteTextureCoordinatesFollowTheFill) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    UIImage& image = u.AddImage("Bar", canvas, {200, 150}, {200, 100});
    image.sprite = "textures/bar.png";
    image.type = ImageType::Filled;
    // No fill still yields a draw, with an empty vertex list, unlike alpha 0, which yields no draw
    // at all. Code that reads the overlay must therefore cope with draws without vertices.
    image.fillAmount = 0.0f;
    u.Step();
    const OverlayDraw* empty = DrawOf(u.Render().LastFrame().overlay, image);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->vertices.empty());
    image.fillAmount = 0.5f;
    u.Step();
    const OverlayDraw* half = DrawOf(u.Render().LastFrame().overlay, image);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->texture, "textures/bar.png");
    // u runs from 0 to 1 across the full picture, so a cut at half the width must stop at 0.5. A
    // value of 1 would mean the whole picture was squeezed into the filled part.
    float maxU = 0;
    for (const OverlayVertex& v : half->vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_FLOAT_EQ(maxU, 0.5f) << "the left half of the picture";
}

TEST(CanvasOverlay, RoundedCornersCutTheCornersOnly) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    UIImage& button = u.AddImage("Button", canvas, {270, 480}, {200, 100});
    button.cornerRadius = 20;
    u.Step();
    const OverlayDraw* d = DrawOf(u.Render().LastFrame().overlay, button);
    ASSERT_NE(d, nullptr);
    // Four corner squares of 20×20 lose (1 − π/4) of their area each (the arcs are
    // polygons of a few segments: within a tenth of a percent).
    const float expected = 200.0f * 100.0f - 4.0f * 400.0f * (1.0f - 3.14159265f / 4.0f);
    // The corners lose 4 × 400 × 0.2146 ≈ 343, leaving about 19657. The allowance of 20 covers the
    // segmented arcs but is far below 343, so square corners would fail. The bounds stay 200×100
    // because the straight edges still reach the sides.
    EXPECT_NEAR(Area(*d), expected, 20.0f);
    const UIRect b = Bounds(*d);
    EXPECT_NEAR(b.width, 200.0f, 1e-3f);
    EXPECT_NEAR(b.height, 100.0f, 1e-3f);
}

TEST(CanvasOverlay, GroupOpacityMultipliesDownTheTree) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    UIImage& panel = u.AddImage("Panel", canvas, {270, 480}, {200, 200}, Color(1, 0, 0, 0.8f));
    CanvasGroup& outer = panel.GetSceneObject().AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    UIImage& inner = u.AddImage("Inner", panel, {100, 100}, {20, 20}, Color(0, 1, 0, 1));
    CanvasGroup& innerGroup = inner.GetSceneObject().AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    UIText& label = u.world.Object("Label", &inner.GetTransform()).AddComponent<UIText>();
    label.GetSceneObject().AddComponent<RectTransform>();
    label.text = "Go";
    u.Step();
    const std::vector<OverlayDraw>& drawn = u.Render().LastFrame().overlay;
    ASSERT_NE(DrawOf(drawn, panel), nullptr);
    // An element's own alpha is multiplied by the groups on it and above it: 0.8 × 0.5 = 0.4 for
    // Panel and 1 × 0.5 × 0.5 = 0.25 for Inner. Panel's colour alpha does not pass down, or Inner
    // would have 0.2.
    EXPECT_FLOAT_EQ(DrawOf(drawn, panel)->color.a, 0.4f);
    EXPECT_FLOAT_EQ(DrawOf(drawn, inner)->color.a, 0.25f);
    ASSERT_NE(DrawOf(drawn, label), nullptr);
    EXPECT_FLOAT_EQ(DrawOf(drawn, label)->color.a, 0.25f);
    for (const OverlayVertex& v : DrawOf(drawn, inner)->vertices) EXPECT_FLOAT_EQ(v.color.a, 0.25f);

    // A fade tween on the group (the loading screen's 0 → 1) reaches everything below.
    outer.alpha = 0.0f;
    // At 60 steps a second the delay takes 60 frames and the fade 30. The steps 1 + 60 + 14 make
    // 75 frames, 15 into the fade, so outer is near 0.5 and Inner near 0.25. One frame moves Inner
    // by about 0.017, within the 0.02 allowed; 30 more frames pass the end and leave innerGroup's
    // 0.5 alone.
    u.world.Tweens().FadeTo(outer, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(1.0f);
    u.Step();
    EXPECT_EQ(DrawOf(u.Render().LastFrame().overlay, inner), nullptr) << "transparent during the delay";
    u.Step(60 + 14);
    const OverlayDraw* halfway = DrawOf(u.Render().LastFrame().overlay, inner);
    ASSERT_NE(halfway, nullptr);
    EXPECT_NEAR(halfway->color.a, 0.25f, 0.02f);
    u.Step(30);
    EXPECT_FLOAT_EQ(DrawOf(u.Render().LastFrame().overlay, inner)->color.a, 0.5f);
}

TEST(CanvasOverlay, ElementsScaledOrMovedDrawWhereTheirTransformIs) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    UIImage& coin = u.AddImage("Coin", canvas, {100, 100}, {40, 40});
    coin.GetTransform().SetLocalScale({1.5f, 1.5f, 1});
    u.Step();
    const OverlayDraw* d = DrawOf(u.Render().LastFrame().overlay, coin);
    ASSERT_NE(d, nullptr);
    // 40 × 1.5 = 60, and half of that to the left of 100 starts at 70. The scale still holds after
    // SetPosition, so the second rectangle starts at 400 − 30 = 370 and 800 − 30 = 770.
    EXPECT_EQ(Bounds(*d), (UIRect{70, 70, 60, 60})) << "scaled about the pivot";
    coin.GetTransform().SetPosition({400, 800, 0});
    u.Step();
    EXPECT_EQ(Bounds(*DrawOf(u.Render().LastFrame().overlay, coin)), (UIRect{370, 770, 60, 60}));
}

}  // namespace
}  // namespace platform

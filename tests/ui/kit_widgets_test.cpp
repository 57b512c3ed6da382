// The kit's small widgets outside the screens: the safe-area fitter, the alpha pulse of
// a material, and the world-space score popup.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/test_world.h"
#include "ui/protoui/alpha_pulse.h"
#include "ui/protoui/safe_area.h"
#include "ui/score_popup.h"

using platform::LogLevel;
using platform::Vector2;

namespace {

// A panel under a canvas on a 1000×2000 screen, fitted to the safe area.
struct SafePanel {
    // Both members are references, so a copy of this struct still names the components on the
    // panel. They are valid only while the TestWorld that owns the panel lives.
    platform::RectTransform& rect;
    QuorvikProtoUI::Core::SafeArea& safe;
};

// The screen size is set before the canvas and panel are built, so the anchors can be read as
// fractions of 1000 by 2000. No frame is run here; the caller steps the world once its own safe
// area is set.
SafePanel AddSafePanel(trike_test::TestWorld& w) {
    w.input.SetScreenSize(1000, 2000);
    platform::SceneObject& canvas = w.Object("Canvas");
    canvas.AddComponent<platform::Canvas>();
    platform::SceneObject& panel = w.Object("Panel", &canvas.GetTransform());
    auto& rect = panel.AddComponent<platform::RectTransform>();
    return {rect, panel.AddComponent<QuorvikProtoUI::Core::SafeArea>()};
}

TEST(KitSafeArea, FitsItsRectangleToTheSafeAreaWheneverItChanges) {
    trike_test::TestWorld w;
    auto [rect, safe] = AddSafePanel(w);
    auto& system = w.world.GetSystem<platform::CanvasSystem>();
    // The rectangle is x, y, width, height in pixels. Vertically it runs from 100/2000 = 0.05 to
    // (100 + 1700)/2000 = 0.9, and horizontally it covers the full width, 0 to 1.
    system.SetSafeArea({0, 100, 1000, 1700});
    w.Step();
    EXPECT_EQ(rect.anchorMin, Vector2(0, 0.05f));
    EXPECT_EQ(rect.anchorMax, Vector2(1, 0.9f));

    struct Case {
        platform::UIRect safeArea;
        bool ignoreHorizontal;
        bool ignoreVertical;
        Vector2 min, max;
    };
    // Left and right come to 50/1000 = 0.05 and (50 + 900)/1000 = 0.95. An ignored axis is
    // stretched over the whole screen, 0 to 1, while the other axis is still fitted.
    for (const Case& c : {Case{{50, 0, 900, 2000}, false, false, {0.05f, 0}, {0.95f, 1}},
                          Case{{50, 100, 900, 1700}, true, false, {0, 0.05f}, {1, 0.9f}},
                          Case{{50, 100, 900, 1700}, false, true, {0.05f, 0}, {0.95f, 1}},
                          Case{{50, 100, 900, 1700}, true, true, {0, 0}, {1, 1}}}) {
        safe.ignoreHorizontal = c.ignoreHorizontal;
        safe.ignoreVertical = c.ignoreVertical;
        // The fitter applies itself when the safe area changes (its flags alone do not).
        system.ClearSafeArea();
        // The frame with the safe area cleared is needed because the last three cases use the same
        // rectangle. Set straight after one another they would be no change, and the new flags
        // would not be applied.
        w.Step();
        system.SetSafeArea(c.safeArea);
        w.Step();
        EXPECT_NEAR(rect.anchorMin.x, c.min.x, 1e-6f);
        EXPECT_NEAR(rect.anchorMin.y, c.min.y, 1e-6f);
        EXPECT_NEAR(rect.anchorMax.x, c.max.x, 1e-6f);
        EXPECT_NEAR(rect.anchorMax.y, c.max.y, 1e-6f);
    }
}

TEST(KitSafeArea, ANewScreenSizeIsAppliedAtTheNextFrame) {
    trike_test::TestWorld w;
    platform::RectTransform& rect = AddSafePanel(w).rect;
    w.Step();
    EXPECT_EQ(rect.anchorMax, Vector2(1, 1));
    // Turned to landscape: the default safe area is the new whole screen.
    w.world.GetSystem<platform::CanvasSystem>().SetSafeArea({0, 0, 1900, 1000});
    w.input.SetScreenSize(2000, 1000);
    w.Step(2);
    // The fractions are taken of the new size: 1900/2000 = 0.95 and 1000/1000 = 1. Measured
    // against the old 1000 by 2000 they would be 1.9 and 0.5.
    EXPECT_NEAR(rect.anchorMax.x, 0.95f, 1e-6f);
    EXPECT_NEAR(rect.anchorMax.y, 1.0f, 1e-6f);
}

TEST(KitSafeArea, WithoutARectangleItSaysSoAndRemovesItsObject) {
    trike_test::TestWorld w;
    platform::SceneObject& plain = w.Object("Notch Panel");
    plain.AddComponent<QuorvikProtoUI::Core::SafeArea>();
    w.Step(2);
    // The whole list is compared after two frames, so an error repeated on the second frame would
    // fail here.
    EXPECT_EQ(w.log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Cannot apply safe area - no RectTransform found on Notch Panel"}));
    EXPECT_EQ(w.world.FindObjectOfType<QuorvikProtoUI::Core::SafeArea>(), nullptr);
}

TEST(AlphaPulse, FadesItsOwnCopyOfTheMaterialToAndFro) {
    trike_test::TestWorld w;
    auto shared = std::make_shared<platform::Material>();
    shared->color = platform::Color(0.2f, 0.4f, 0.6f, 1);
    platform::SceneObject& o = w.Object("Marker");
    // The test keeps its own pointer to the material, so it can later tell the renderer's copy
    // from the original and check that the original's alpha is untouched.
    o.AddComponent<platform::MeshRenderer>().materials = {shared};
    auto& pulse = o.AddComponent<AlphaPulse>();
    pulse.start = 1;
    pulse.end = 0;
    pulse.duration = 0.5f;
    pulse.ease = platform::Ease::Linear;
    // With a linear ease from 1 to 0 over 0.5 s, 0.125 s is a quarter of the way, so alpha is
    // 0.75.
    w.Step(1, 0.125f);
    const auto& own = o.GetComponent<platform::MeshRenderer>()->materials.front();
    ASSERT_NE(own, shared) << "the shared material stays as it was";
    EXPECT_EQ(shared->color.a, 1);
    EXPECT_TRUE(own->transparent);
    EXPECT_NEAR(own->color.a, 0.75f, 1e-5f);
    // Only the alpha is driven; the copy keeps the colour it was made from.
    EXPECT_EQ(own->color.r, 0.2f);
    w.Step(3, 0.125f);  // 0.5 s: at the end
    EXPECT_NEAR(own->color.a, 0.0f, 1e-5f);
    w.Step(2, 0.125f);  // and back
    EXPECT_NEAR(own->color.a, 0.5f, 1e-5f);
    // One full trip out and back takes 1 s, so 1.25 s is 0.25 s into the second fade and alpha is
    // 0.5 once more.
    w.Step(4, 0.125f);  // 1.25 s: out again
    EXPECT_NEAR(own->color.a, 0.5f, 1e-5f);
}

TEST(AlphaPulse, WithoutAMaterialItSaysSo) {
    trike_test::TestWorld w;
    w.Add<AlphaPulse>("Bare");
    w.Step();
    EXPECT_EQ(w.log.Messages(LogLevel::Error),
              (std::vector<std::string>{"AlphaPulse on 'Bare' has no mesh renderer with a material to fade"}));
}

TEST(ScorePopup, ShowsPlusAndTheValue) {
    trike_test::TestWorld w;
    platform::SceneObject& o = w.Object("Popup");
    auto& label = o.AddComponent<platform::TextLabel>();
    auto& popup = o.AddComponent<ScorePopup>();
    popup.textfield = &label;
    // Zero gets the plus sign too.
    for (const auto& [value, shown] : std::vector<std::pair<int, std::string>>{{25, "+25"}, {0, "+0"}}) {
        popup.SetScore(value);
        EXPECT_EQ(label.text, shown);
    }
}

TEST(ScorePopup, WithItsLabelGoneAScoreChangesNothing) {
    trike_test::TestWorld w;
    platform::SceneObject& labelObject = w.Object("Label");
    auto& popup = w.Add<ScorePopup>("Popup");
    popup.textfield = &labelObject.AddComponent<platform::TextLabel>();
    w.world.Destroy(labelObject);
    w.Step();
    // This makes sure the reference really reads as null after the destroy, so the first SetScore
    // below meets a destroyed label and the second one an unset reference.
    ASSERT_EQ(popup.textfield.Get(), nullptr);
    popup.SetScore(25);
    popup.textfield = nullptr;
    popup.SetScore(25);
    EXPECT_TRUE(w.log.Messages(LogLevel::Error).empty());
}

}  // namespace

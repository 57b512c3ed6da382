// Canvas text: measured with the real font, markup taken out, glyphs from the atlas laid
// out by the alignment, and a missing font refused with its path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/tween/tweens.h"
#include "tests/platform/ui/ui_world.h"

namespace platform {
namespace {

using trike_test::UiWorld;

// A label on a new canvas, its box `size` units with its lower left corner at `position`,
// showing `text` at the label's own font size.
UIText& AddLabel(UiWorld& u, Vector2 position, Vector2 size, const std::string& text) {
    // Both anchors and the pivot are (0, 0), so the position runs from the canvas's lower left
    // corner to the label's own. A call makes a new canvas, so two labels from here do not share
    // one.
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& rt = u.AddRect("Label", canvas, {0, 0}, {0, 0}, {0, 0}, position, size);
    UIText& label = rt.GetSceneObject().AddComponent<UIText>();
    label.text = text;
    return label;
}

TEST(UITextMarkup, TagsAreTakenOutAndOtherAngleBracketsKept) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Tags named color, b, i and size go, in opening and closing form. An unknown name such as
    // colour, a tag that is never closed and a lone angle bracket stay as typed, so ordinary text
    // with comparisons is not lost.
    const Case cases[] = {
        {"<color=#FFD700><b>LEVEL 3</b></color>", "LEVEL 3"},
        {"<color=red>OFF</color> THE TRACK!", "OFF THE TRACK!"},
        {"<i>x</i><size=40>2</size>", "x2"},
        {"3 < 5 > 2", "3 < 5 > 2"},
        {"<colour=red>", "<colour=red>"},
        {"<b", "<b"},
        {"a<b>b</b>c<", "abc<"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UIText::StripMarkup(c.text), c.shown) << c.text;
}

TEST(UITextMeasure, WidthsComeFromTheRealFont) {
    UiWorld u;
    UIText& text = u.world.Add<UIText>("Label");
    text.fontSize = 40;
    // Sets all three fields on the one shared label, so an earlier call's size or style cannot
    // leak into the next. The last call leaves size 40 behind, and the three-line block measured
    // further down relies on it.
    const auto width = [&](const char* s, float size = 40, FontStyle style = FontStyle::Regular) {
        text.text = s;
        text.fontSize = size;
        text.fontStyle = style;
        return text.PreferredSize().x;
    };
    const float level = width("Level 12");
    EXPECT_GT(level, 100.0f);
    EXPECT_LT(level, 250.0f);
    EXPECT_NEAR(width("Level 12", 80), 2.0f * level, 0.01f * level) << "widths scale with the size";
    EXPECT_LT(width("iiii"), width("WWWW")) << "proportional glyphs";
    EXPECT_GT(width("Level 12", 40, FontStyle::Bold), level) << "bold is wider";
    EXPECT_FLOAT_EQ(width("<b>Level 12</b>"), level) << "markup takes no room";
    EXPECT_FLOAT_EQ(width(""), 0.0f);

    const Font* font = u.Canvases().GetFont(FontStyle::Regular);
    ASSERT_NE(font, nullptr);
    text.text = "1\n22\n333";
    text.fontStyle = FontStyle::Regular;
    const Vector2 block = text.PreferredSize();
    EXPECT_FLOAT_EQ(block.y, 3.0f * font->LineHeight(40));
    EXPECT_FLOAT_EQ(block.x, font->LineWidth("333", 40));
    // DejaVu's line is about 1.16 em.
    EXPECT_NEAR(font->LineHeight(40), 46.6f, 1.0f);
}

// The screen bounds of a text draw's glyph quads, pixels.
UIRect InkBounds(const OverlayDraw& d) {
    // The limits start inside out so that the first vertex replaces them all. With no vertices
    // they stay that way and the width comes out near −2e9, without an error.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const OverlayVertex& v : d.vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST(UITextDraw, GlyphsSitInTheRectangleByTheAlignment) {
    struct Case {
        TextAlignment alignment;
        VerticalAlignment vertical;
        // What this is compared with depends on the alignment: the ink's left edge for Left, its
        // right edge for Right (70 + 400 = 470) and its middle for Center (70 + 200 = 270).
        float expectedLeft;  // pixels: where the ink starts, near
        bool nearTop;
    };
    // The label box is 400×200 at (70, 380); "Go" is about 55 pixels wide at 40.
    const Case cases[] = {
        {TextAlignment::Left, VerticalAlignment::Top, 70, true},
        {TextAlignment::Right, VerticalAlignment::Bottom, 470, false},
        {TextAlignment::Center, VerticalAlignment::Middle, 270, false},
    };
    for (const Case& c : cases) {
        UiWorld u;
        UIText& text = AddLabel(u, {70, 380}, {400, 200}, "Go");
        text.fontSize = 40;
        text.alignment = c.alignment;
        text.verticalAlignment = c.vertical;
        u.Step();
        const OverlayDraw& d = u.Render().LastFrame().overlay.at(0);
        EXPECT_EQ(d.kind, OverlayKind::Text);
        ASSERT_EQ(d.pixels, &u.Canvases().Atlas().Pixels());
        ASSERT_EQ(d.vertices.size(), 12u) << "two glyphs, two triangles each";
        for (const OverlayVertex& v : d.vertices) {
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
        }
        const UIRect ink = InkBounds(d);
        const float x0 = ink.x, x1 = ink.x + ink.width, y0 = ink.y, y1 = ink.y + ink.height;
        const float inkWidth = ink.width;
        EXPECT_GT(inkWidth, 40.0f);
        EXPECT_LT(inkWidth, 70.0f);
        if (c.alignment == TextAlignment::Left) {
            EXPECT_NEAR(x0, c.expectedLeft, 6.0f);
        }
        if (c.alignment == TextAlignment::Right) {
            EXPECT_NEAR(x1, c.expectedLeft, 6.0f);
        }
        if (c.alignment == TextAlignment::Center) {
            EXPECT_NEAR((x0 + x1) * 0.5f, c.expectedLeft, 4.0f);
        }
        // The box spans 380 to 580 in y, so Top is checked against 580, Bottom against 380 and
        // Middle against 480. The allowances leave room for the space a font keeps above and below
        // its letters.
        if (c.nearTop) {
            EXPECT_NEAR(y1, 580.0f, 12.0f) << "cap height below the top edge";
        }
        if (c.vertical == VerticalAlignment::Bottom) {
            EXPECT_NEAR(y0, 380.0f, 14.0f) << "the descent above the bottom";
        }
        if (c.vertical == VerticalAlignment::Middle) {
            EXPECT_NEAR((y0 + y1) * 0.5f, 480.0f, 8.0f);
        }
        EXPECT_GT(u.Canvases().Atlas().GlyphCount(), 0);
    }
}

TEST(UITextDraw, GlyphsAreRasterisedOnceAndSharedAcrossLabels) {
    UiWorld u;
    Canvas& canvas = u.AddCanvas("Canvas");
    // Three labels show the same four digits in the same size and style, so sharing gives 4 glyphs
    // where a set for each label would give 12.
    for (int i = 0; i < 3; ++i) {
        RectTransform& rt =
            u.AddRect("L" + std::to_string(i), canvas, {0, 0}, {0, 0}, {0, 0}, {0, 100.0f * i}, {400, 100});
        rt.GetSceneObject().AddComponent<UIText>().text = "1234";
    }
    u.Step();
    const int glyphs = u.Canvases().Atlas().GlyphCount();
    const uint64_t version = u.Canvases().Atlas().Pixels().version;
    EXPECT_EQ(glyphs, 4);
    u.Step(3);
    EXPECT_EQ(u.Canvases().Atlas().GlyphCount(), glyphs);
    EXPECT_EQ(u.Canvases().Atlas().Pixels().version, version) << "no new upload while nothing new is shown";
}

TEST(UITextDraw, AScaleTweenedLabelAddsNoGlyphsAfterItsFirstFrame) {
    struct Case {
        const char* what;
        int width, height;  // screen pixels; the canvas's factor follows the width
    };
    const Case cases[] = {{"1 pixel a unit", 540, 960}, {"2 pixels a unit", 1080, 1920}};
    for (const Case& c : cases) {
        UiWorld u;
        u.input.SetScreenSize(c.width, c.height);
        Canvas& canvas = u.AddCanvas("Canvas");
        RectTransform& rt = u.AddRect("Score", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 80});
        UIText& text = rt.GetSceneObject().AddComponent<UIText>();
        text.text = "x25";
        text.fontSize = 40;
        text.alignment = TextAlignment::Center;
        text.verticalAlignment = VerticalAlignment::Middle;
        u.Step();
        // A reference, so later reads show the atlas as it is then, while glyphs and version are
        // copies from the first frame to compare with.
        const FontAtlas& atlas = u.Canvases().Atlas();
        const int glyphs = atlas.GlyphCount();
        const uint64_t version = atlas.Pixels().version;
        ASSERT_EQ(glyphs, 3) << c.what;
        const UIRect still = InkBounds(u.Render().LastFrame().overlay.at(0));

        // A bump: 1 → 1.7 and back, for ever, stepped through 120 frames of sizes.
        u.world.Tweens().ScaleTo(rt.GetTransform(), 1.7f, 0.35f).SetLoops(kInfiniteLoops, LoopType::Yoyo);
        // One way takes 0.35 s, 21 frames at 60 a second, so 120 frames cover several growths and
        // shrinkings. The peak of 1.7 may fall between two frames, hence the check against 1.6.
        float widest = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            u.Step();
            widest = std::max(widest, InkBounds(u.Render().LastFrame().overlay.at(0)).width);
            ASSERT_EQ(atlas.GlyphCount(), glyphs) << c.what << ": frame " << frame;
        }
        EXPECT_EQ(atlas.Pixels().version, version) << c.what << ": nothing new to upload";
        EXPECT_GT(widest, still.width * 1.6f) << c.what << ": the quads grow with the label";

        // The quads scale with the element about its pivot, the same glyphs stretched.
        u.world.Tweens().Kill(&rt.GetTransform());
        // The endless tween has to be killed first, or it would write over this scale in the next
        // Step.
        rt.GetTransform().SetLocalScale({2, 2, 1});
        u.Step();
        const UIRect doubled = InkBounds(u.Render().LastFrame().overlay.at(0));
        EXPECT_NEAR(doubled.width, still.width * 2.0f, 1e-2f) << c.what;
        EXPECT_NEAR(doubled.height, still.height * 2.0f, 1e-2f) << c.what;
        // The pivot is at the middle of the screen, so doubling also doubles the ink's distance
        // from it: at width 540, ink centred on 271 would move to 272. This catches scaling about
        // some other point, which the sizes alone would miss.
        const float pivotX = static_cast<float>(c.width) * 0.5f;
        EXPECT_NEAR(doubled.Center().x - pivotX, (still.Center().x - pivotX) * 2.0f, 1e-2f) << c.what;
        EXPECT_EQ(atlas.GlyphCount(), glyphs) << c.what;
    }
}

TEST(OverlayPixelsRows, ChangedRowsCoverWhatChangedSinceAVersion) {
    // Eight rows, last changed as a whole at version 10; then row 2 changed at 11 and rows 3 and 5
    // at 12, as two glyphs would do.
    OverlayPixels p;
    p.width = 4;
    p.height = 8;
    p.rgba.assign(4 * 8 * 4, 0);
    p.version = 10;
    p.wholeVersion = 10;
    p.rowVersions.assign(8, 10);
    p.rowVersions[2] = 11;
    p.rowVersions[3] = 12;
    p.rowVersions[5] = 12;
    p.version = 12;
    struct Case {
        const char* what;
        uint64_t since;
        int first, end;
    };
    // The answer is one span, with end not included: since 11, rows 3 and 5 are newer, giving 3 to
    // 6 with the unchanged row 4 inside. A version below wholeVersion, such as 9, gives all eight
    // rows.
    const Case cases[] = {
        {"up to date: nothing", 12, 0, 0},
        {"one version behind: the last glyph's rows", 11, 3, 6},
        {"two behind: both glyphs' rows", 10, 2, 6},
        {"older than the last clear: all", 9, 0, 8},
        {"never uploaded: all", 0, 0, 8},
    };
    for (const Case& c : cases) {
        int first = -1, end = -1;
        p.ChangedRows(c.since, first, end);
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
    // With row versions this copy would answer 3 to 6 for version 11; without them it must fall
    // back to all the rows.
    OverlayPixels untracked = p;
    untracked.rowVersions.clear();
    int first = -1, end = -1;
    untracked.ChangedRows(11, first, end);
    EXPECT_EQ(first, 0) << "rows not tracked: every change is whole";
    EXPECT_EQ(end, 8);
}

TEST(UITextDraw, ANewGlyphChangesOnlyTheAtlasRowsItLiesOn) {
    UiWorld u;
    UIText& text = AddLabel(u, {10, 10}, {400, 100}, "A");
    u.Step();
    const OverlayPixels& pixels = u.Canvases().Atlas().Pixels();
    const uint64_t uploaded = pixels.version;
    text.text = "AB";
    u.Step();
    int first = 0, end = 0;
    pixels.ChangedRows(uploaded, first, end);
    const OverlayDraw& d = u.Render().LastFrame().overlay.at(0);
    ASSERT_EQ(d.vertices.size(), 12u);
    // The second glyph's quad: its texture rows, v down from the top row.
    float v0 = 1.0f, v1 = 0.0f;
    // Vertices 0 to 5 are A's quad and 6 to 11 are B's, the new glyph. Its v range times the atlas
    // side gives its rows; the changed range may be wider but must contain them.
    for (size_t i = 6; i < 12; ++i) {
        v0 = std::min(v0, d.vertices[i].uv.y);
        v1 = std::max(v1, d.vertices[i].uv.y);
    }
    const float side = static_cast<float>(FontAtlas::kSide);
    EXPECT_LE(first, std::lround(v0 * side));
    EXPECT_GE(end, std::lround(v1 * side));
    EXPECT_LT(end - first, 100) << "a glyph's rows, not the whole " << FontAtlas::kSide;
    EXPECT_GT(end, first);
}

TEST(UITextDraw, AFontReadAgainFromAnotherFileGetsItsOwnGlyphs) {
    UiWorld u;
    UIText& text = AddLabel(u, {10, 10}, {400, 100}, "W");
    text.fontSize = 60;
    u.Step();
    const UIRect regular = InkBounds(u.Render().LastFrame().overlay.at(0));
    ASSERT_EQ(u.Canvases().Atlas().GlyphCount(), 1);
    // Style, text and size stay the same while the file changes. A glyph looked up by those three
    // alone would be found again and the count would stay 1; it becomes 2 because W is added for
    // the new font while the old glyph stays in the atlas.
    u.Canvases().SetFontPath(FontStyle::Regular, CanvasSystem::kBoldFontPath);
    u.Step();
    EXPECT_EQ(u.Canvases().Atlas().GlyphCount(), 2) << "the new font's glyph is rasterised, not the old one reused";
    const UIRect bold = InkBounds(u.Render().LastFrame().overlay.at(0));
    EXPECT_GT(bold.width, regular.width) << "drawn with the bold font's wider glyph";
}

TEST(UITextFont, EveryFontReadHasItsOwnSerial) {
    std::string why;
    // The same file is read twice, so a serial derived from the path would give equal numbers.
    // Differing serials let the glyphs of a replaced font be told from the new font's.
    const std::unique_ptr<Font> a = Font::Load(CanvasSystem::kRegularFontPath, why);
    const std::unique_ptr<Font> b = Font::Load(CanvasSystem::kRegularFontPath, why);
    ASSERT_TRUE(a && b) << why;
    EXPECT_NE(a->Serial(), b->Serial());
    EXPECT_NE(a->Serial(), 0u);
}

TEST(UITextDraw, AFontThatCannotBeReadIsReportedWithItsPathAndTextIsSkipped) {
    UiWorld u;
    u.Canvases().SetFontPath(FontStyle::Regular, "/nonexistent/fonts/Missing.ttf");
    Canvas& canvas = u.AddCanvas("Canvas");
    RectTransform& rt = u.AddRect("Label", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100});
    rt.GetSceneObject().AddComponent<UIText>().text = "Hi";
    u.AddImage("Still drawn", canvas, {100, 100}, {10, 10});
    // Two frames meet the missing font but one error is logged, so a broken path does not add a
    // message every frame. The image after the label is still drawn, and measuring the text gives
    // a zero size instead of failing.
    u.Step(2);
    EXPECT_EQ(u.world.log.Messages(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(u.world.log.Contains(LogLevel::Error, "/nonexistent/fonts/Missing.ttf"));
    EXPECT_EQ(u.Render().LastFrame().overlay.size(), 1u);
    EXPECT_EQ(rt.GetSceneObject().GetComponent<UIText>()->PreferredSize(), Vector2(0, 0));
}

TEST(UITextDecode, Utf8DecodesAndBadBytesShowAsTheReplacement) {
    // C3 A9 gives 3 × 64 + 41 = 233, which is E9, and E2 82 AC gives 2 × 4096 + 2 × 64 + 44 =
    // 8364, which is 20AC.
    EXPECT_EQ(Font::DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'A', 0xE9, 0x20AC}));
    // The literal is split because a hex escape takes in all the hex digits that follow, and a is
    // one. FF cannot start a character, so it becomes one replacement and decoding resumes at the
    // next byte.
    EXPECT_EQ(Font::DecodeUtf8("\xFF"
                               "a"),
              (std::vector<uint32_t>{0xFFFD, 'a'}));
    EXPECT_EQ(Font::DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
    // C0 AF would decode to 2F, a slash, in two bytes where one is enough; such forms are refused
    // with a replacement for each byte.
    EXPECT_EQ(Font::DecodeUtf8("\xC0\xAF"), (std::vector<uint32_t>{0xFFFD, 0xFFFD})) << "overlong";
}

}  // namespace
}  // namespace platform

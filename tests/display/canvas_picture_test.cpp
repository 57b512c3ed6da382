// The canvas drawn by the GL renderer over the 3D picture (run under Xvfb with Mesa's
// software rasteriser by the test command): a rounded button with a label, a bar filled
// to half its width and a line of text, on a 270×480 window laid out for 540×960, checked
// by the colours of known regions of the picture; a pressed button is drawn darker, and
// text first shown in a later frame is drawn from the atlas rows uploaded for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app/screenshot.h"
#include "platform/app/window.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/display/picture.h"
#include "tests/support/test_world.h"

namespace platform {
namespace {

using trike_test::Picture;
using trike_test::Rgb;

constexpr int kWidth = 270;
constexpr int kHeight = 480;
constexpr Color kSky = Color(0.1f, 0.15f, 0.3f, 1.0f);

bool Sky(Rgb c) {
    return std::abs(c.r - 0.1f) < 0.02f && std::abs(c.g - 0.15f) < 0.02f && std::abs(c.b - 0.3f) < 0.02f;
}
// The button's green (0.9) and the same tinted by the pressed colour (0.78 × 0.9 = 0.7).
bool Green(Rgb c) { return c.g > 0.85f && c.r < 0.2f && c.b < 0.3f; }
bool DarkGreen(Rgb c) { return c.g > 0.65f && c.g < 0.75f && c.r < 0.2f; }
bool Red(Rgb c) { return c.r > 0.8f && c.g < 0.15f && c.b < 0.15f; }
bool White(Rgb c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool Yellow(Rgb c) { return c.r > 0.8f && c.g > 0.7f && c.b < 0.3f; }

struct CanvasScene {
    CanvasScene() : window(WindowOptions{.width = kWidth, .height = kHeight, .vsync = false}) {
        w.input.SetScreenSize(window.PixelWidth(), window.PixelHeight());
        w.world.GetSystem<RenderSystem>().SetBackend(std::make_unique<GlBackend>(TRIKE_ASSET_DIR, kDefaultFontPath));
        SceneObject& cam = w.Object("Main Camera");
        cam.SetTag(Camera::kMainCameraTag);
        Camera& camera = cam.AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = kSky;

        Canvas& canvas = w.Add<Canvas>("Canvas");
        root = &canvas;
        // The button: 300×120 canvas units, bottom centre, rounded, green, labelled in white.
        button = &Element(canvas, "Play", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {300, 120})
                      .GetSceneObject()
                      .AddComponent<Button>();
        UIImage& face = button->GetSceneObject().AddComponent<UIImage>();
        face.color = Color(0.1f, 0.9f, 0.2f, 1);
        face.cornerRadius = 30;
        UIText& label = Element(*button, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                            .GetSceneObject()
                            .AddComponent<UIText>();
        label.text = "PLAY";
        label.fontSize = 64;
        label.fontStyle = FontStyle::Bold;
        // The bar: 400×60 in the middle, red, filled from the left to half.
        UIImage& bar = Element(canvas, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60})
                           .GetSceneObject()
                           .AddComponent<UIImage>();
        bar.color = Color(0.95f, 0.05f, 0.05f, 1);
        bar.type = ImageType::Filled;
        bar.fillAmount = 0.5f;
        // A line of yellow text across the top.
        UIText& score = Element(canvas, "Score", {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {0, 100})
                            .GetSceneObject()
                            .AddComponent<UIText>();
        score.text = "<b>SCORE 1234</b>";
        score.fontSize = 80;
        score.color = Color(1, 0.85f, 0.1f, 1);
    }

    RectTransform& Element(Component& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 pivot, Vector2 position, Vector2 size) {
        auto& rt = w.Object(name, &parent.GetTransform()).AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(position);
        return rt;
    }

    // Draws a frame and reads it back as a PNG file, as the game's screenshots are.
    Picture Draw(const std::string& name) {
        window.Poll();
        w.Step();
        Image image;
        EXPECT_TRUE(w.world.GetSystem<RenderSystem>().Backend().ReadPixels(image));
        window.Swap();
        const char* dir = std::getenv("TRIKE_SCREENSHOT_DIR");
        const std::filesystem::path out =
            dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "trike_canvas_picture";
        std::filesystem::create_directories(out);
        const std::string path = (out / (name + ".png")).string();
        WritePng(image, path);
        Picture picture(path);
        if (!dir) std::filesystem::remove_all(out);
        return picture;
    }

    // The window first: the world's GL objects go before its context.
    Window window;
    trike_test::TestWorld w;
    Canvas* root = nullptr;
    Button* button = nullptr;
};

TEST(CanvasPicture, ButtonFilledBarAndTextAreDrawnOverTheWorld) {
    CanvasScene s;
    const Picture p = s.Draw("canvas");
    ASSERT_TRUE(p.Ok());
    ASSERT_EQ(p.Width(), kWidth);
    // Shares of the picture, y from the top. At half the reference size the button is
    // 150×60 pixels from x 60 to 210, y 370 to 430 (rows from the top).
    EXPECT_GT(p.Share(0.25f, 0.775f, 0.3f, 0.885f, Green), 0.95f) << "the button's left end";
    EXPECT_GT(p.Share(0.3f, 0.78f, 0.7f, 0.88f, White), 0.05f) << "its label";
    EXPECT_TRUE(Sky(p.At(61, 371))) << "the rounded corner leaves the sky";
    EXPECT_TRUE(Green(p.At(75, 400)));
    // The bar: 200×30 pixels around the centre, x 35 to 235, y 225 to 255; half filled.
    EXPECT_GT(p.Share(0.14f, 0.475f, 0.48f, 0.525f, Red), 0.98f) << "the filled half";
    EXPECT_GT(p.Share(0.52f, 0.475f, 0.86f, 0.525f, Sky), 0.98f) << "the empty half shows the world";
    // The text across the top: yellow ink among the sky, markup not drawn.
    const float ink = p.Share(0.05f, 0.04f, 0.95f, 0.13f, Yellow);
    EXPECT_GT(ink, 0.08f);
    EXPECT_LT(ink, 0.7f);
    // Away from every element: the sky.
    EXPECT_GT(p.Share(0.0f, 0.6f, 1.0f, 0.7f, Sky), 0.99f);
}

TEST(CanvasPicture, APressedButtonIsDrawnDarker) {
    CanvasScene s;
    s.w.input.SetPointerPosition({135, 80});
    s.w.input.Press();
    const Picture p = s.Draw("canvas_pressed");
    ASSERT_TRUE(p.Ok());
    EXPECT_TRUE(s.button->IsPressed());
    EXPECT_GT(p.Share(0.25f, 0.775f, 0.3f, 0.885f, DarkGreen), 0.95f);
}

TEST(CanvasPicture, TextFirstShownInALaterFrameIsDrawnFromTheRowsUploadedSince) {
    CanvasScene s;
    const Picture before = s.Draw("canvas_before_label");
    ASSERT_TRUE(before.Ok());
    ASSERT_GT(before.Share(0.0f, 0.6f, 1.0f, 0.7f, Sky), 0.99f);
    ASSERT_LT(before.Share(0.3f, 0.6f, 0.7f, 0.7f, White), 0.001f);
    // Letters the first frame did not use: the atlas gains only their rows.
    UIText& late = s.Element(*s.root, "Late", {0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {0, 80})
                       .GetSceneObject()
                       .AddComponent<UIText>();
    late.text = "wxyz";
    late.fontSize = 60;
    const Picture after = s.Draw("canvas_late_label");
    ASSERT_TRUE(after.Ok());
    EXPECT_GT(after.Share(0.3f, 0.6f, 0.7f, 0.7f, White), 0.02f) << "the new glyphs show";
    EXPECT_GT(after.Share(0.05f, 0.04f, 0.95f, 0.13f, Yellow), 0.08f) << "the glyphs uploaded before still show";
}

}  // namespace
}  // namespace platform

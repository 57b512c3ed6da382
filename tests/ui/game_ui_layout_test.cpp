// The shipped screens' layout on phones in portrait: at the reference 540×960 and on a
// tall phone with a notch and a home bar, every text and button of every screen lies
// inside the safe area, buttons are at least 44 points high on the phone and type is
// readable.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "tests/ui/game_ui_fixture.h"

namespace ui_test {
namespace {

// Smallest button height, in points of the phone's screen (a fingertip's size).
constexpr float kMinButtonPoints = 44.0f;
// Smallest font size, canvas units (16 points on a phone 360 points across, where the
// 540-unit-wide canvas makes a unit 2/3 of a point).
constexpr float kMinFontUnits = 24.0f;

struct Phone {
    const char* name;
    int width;
    int height;
    platform::UIRect safe;  // pixels, origin bottom-left
    // The screen's width in points: its width in pixels over its pixels per point.
    float widthPoints = 0;
};

class GameUiLayoutTest : public GameUiTest, public ::testing::WithParamInterface<Phone> {
protected:
    GameUiLayoutTest() {
        const Phone& phone = GetParam();
        w.input.SetScreenSize(phone.width, phone.height);
        Canvases().SetSafeArea(phone.safe);
        w.Step(2);
    }

    // Checks every active text and button: inside the safe area (texts by the lines they
    // show), buttons tall enough, type large enough.
    void CheckShown(const std::string& what) {
        const platform::UIRect safe = Canvases().SafeArea();
        const float scale = root->GetComponentInChildren<platform::Canvas>()->ScaleFactor();
        // Points per screen pixel: the screen is widthPoints points across its width in
        // pixels (on a 1080-pixel phone 393 points across, 44 points are 121 pixels, 60.5
        // canvas units).
        const float pointsPerPixel = GetParam().widthPoints / static_cast<float>(GetParam().width);
        const auto inside = [&](const platform::UIRect& r) {
            return r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f && r.x + r.width <= safe.x + safe.width + 0.5f &&
                   r.y + r.height <= safe.y + safe.height + 0.5f;
        };
        int texts = 0;
        for (platform::UIText* text : root->GetComponentsInChildren<platform::UIText>()) {
            if (!text->Enabled() || text->ShownText().empty()) continue;
            ++texts;
            const std::string where = what + ": " + platform::ObjectPath(text->GetSceneObject());
            EXPECT_GE(text->fontSize, kMinFontUnits) << where;
            // The lines as drawn: the measured text centred in its rectangle.
            const platform::UIRect box = text->Rect()->ScreenRect();
            const platform::Vector2 size = text->PreferredSize() * scale;
            const platform::UIRect lines{box.Center().x - size.x / 2, box.Center().y - size.y / 2, size.x, size.y};
            EXPECT_TRUE(inside(lines)) << where << " at " << lines.x << ", " << lines.y << " size " << lines.width
                                       << " × " << lines.height;
        }
        EXPECT_GT(texts, 0) << what;
        for (platform::Button* button : root->GetComponentsInChildren<platform::Button>()) {
            const std::string where = what + ": " + platform::ObjectPath(button->GetSceneObject());
            const platform::UIRect r = button->GetSceneObject().GetComponent<platform::RectTransform>()->ScreenRect();
            EXPECT_TRUE(inside(r)) << where;
            EXPECT_GE(r.height * pointsPerPixel, kMinButtonPoints)
                << where << " is " << r.height * pointsPerPixel << " points high";
            const auto* image = button->GetSceneObject().GetComponent<platform::UIImage>();
            ASSERT_NE(image, nullptr) << where;
            EXPECT_GE(image->cornerRadius, r.height / scale / 2 - 0.5f) << where << " is a rounded pill";
        }
    }
};

TEST_P(GameUiLayoutTest, EveryScreenFitsTheSafeArea) {
    display->StartLevel();
    display->SetTime(75.5f);
    display->SetScore(12345);
    ui->Coins()->SetValue(1234567);
    ui->Progress()->SetLevel(128);
    w.Step();
    CheckShown("race");

    const std::vector<std::pair<std::string, std::function<void()>>> screens = {
        {"success",
         [&] {
             ui->ShowLevelCompletedScreen(128);
             display->FinishLevel();
             display->SetCoinMultiplier(3);
         }},
        {"fail", [&] { ui->ShowLevelFailedScreen("OFF THE TRACK!"); }},
        {"slide hint",
         [&] {
             ui->HideLevelResultScreen();
             ui->ShowSlideTutorial();
         }},
        {"swipe hint", [&] { ui->ShowSwipeTutorial(); }},
        {"message",
         [&] {
             ui->HideTutorial();
             ui->ShowMessage("KNOCKED OUT", 1, 0.2f);
         }},
        {"left turn", [&] { overlay->ShowLeftTurn(); }},
        {"right turn", [&] { overlay->ShowRightTurn(); }},
    };
    for (const auto& [name, show] : screens) {
        show();
        w.Step(40);
        CheckShown(name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, GameUiLayoutTest,
                         // 540 × 960 at 1.5 pixels per point: 360 points across.
                         ::testing::Values(Phone{"reference", 540, 960, {0, 0, 540, 960}, 360},
                                           // 1080 × 2340 with a 132-pixel notch and a 102-pixel home bar,
                                           // at 2.75 pixels per point: 393 points across.
                                           Phone{"tall", 1080, 2340, {0, 102, 1080, 2340 - 102 - 132}, 393},
                                           // A small old phone, 720 × 1280, with a status bar, at 2
                                           // pixels per point: 360 points across.
                                           Phone{"small", 720, 1280, {0, 0, 720, 1280 - 48}, 360}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui_test

// The game's screens drawn by the GL renderer over the demo drive (run under Xvfb with
// Mesa's software rasteriser by the test command): the in-race display with its time,
// score, coins and progress; the success screen with confetti and coins flying into the
// counter; the fail screen with "OFF THE TRACK!". Each picture is written as a PNG
// (success_screen.png, fail_screen.png, race_display.png in the directory named by
// TRIKE_SCREENSHOT_DIR, else a temporary one) and checked by the colours of the regions
// where the layout puts each element at 540×960.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/item_data.h"
#include "game/unlock_popup.h"

#include "platform/app/screenshot.h"
#include "platform/app/window.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "tests/display/picture.h"
#include "tests/support/test_world.h"
#include "ui/in_game_ui.h"
#include "ui/movement_tutorial_screen.h"
#include "ui/protoui/proto_ui_manager.h"

namespace {

using trike_test::Expect;
using trike_test::ExpectRegions;
using trike_test::Picture;
using trike_test::Rgb;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

bool Yellow(Rgb c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.35f; }
bool White(Rgb c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool Green(Rgb c) { return c.g > 0.6f && c.r < 0.35f && c.b < 0.5f; }
bool Orange(Rgb c) { return c.r > 0.85f && c.g > 0.3f && c.g < 0.6f && c.b < 0.25f; }
bool FailRed(Rgb c) { return c.r > 0.8f && c.g < 0.45f && c.b < 0.4f; }
bool Cyan(Rgb c) { return c.b > 0.8f && c.g > 0.7f && c.r < 0.45f; }
// The panels' deep blue-black (three quarters opaque over the sky).
bool Panel(Rgb c) { return c.Brightness() < 0.4f && c.b > c.r; }
// Confetti that is not part of the screens' own colours: blue and pink pieces.
bool ConfettiBluePink(Rgb c) {
    const bool blue = c.b > 0.65f && c.r < 0.4f && c.g < 0.7f && c.g > 0.35f;
    const bool pink = c.r > 0.7f && c.b > 0.55f && c.g < 0.55f;
    return blue || pink;
}
bool Sky(Rgb c) { return c.b > 0.8f && c.b > c.r + 0.2f; }
// The popup's backdrop: the game darkened by a 60 % black.
bool Dim(Rgb c) { return c.Brightness() < 0.45f; }

// The game scene's object `name` alone, written as a template file under `dir`, so a test
// can run it without the rest of the game scene (its trike, camera and controllers).
std::string GameSceneObjectTemplate(const std::string& name, const std::filesystem::path& dir) {
    std::ifstream in(std::string(TRIKE_ASSET_DIR) + "/scenes/Game.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const nlohmann::json& object : scene.at("objects")) {
        if (object.value("name", "") != name) continue;
        std::filesystem::create_directories(dir);
        std::string path = (dir / (name + ".json")).string();
        std::ofstream(path) << nlohmann::json{{"objects", nlohmann::json::array({object})}}.dump();
        return path;
    }
    ADD_FAILURE() << "the game scene has no object " << name;
    return {};
}

class ScreensPicture : public ::testing::Test {
protected:
    ScreensPicture() : window(platform::WindowOptions{.width = kWidth, .height = kHeight, .vsync = false}) {
        w.input.SetScreenSize(window.PixelWidth(), window.PixelHeight());
        w.world.GetSystem<platform::RenderSystem>().SetBackend(
            std::make_unique<platform::GlBackend>(TRIKE_ASSET_DIR, platform::kDefaultFontPath));
        w.world.LoadSceneFile(std::string(TRIKE_ASSET_DIR) + "/scenes/demo_drive.json");
        platform::SceneObject& templ = w.world.LoadTemplate(std::string(TRIKE_ASSET_DIR) + "/templates/game_ui.json");
        platform::SceneObject& root = w.world.Instantiate(templ);
        ui = root.GetComponent<QuorvikProtoUI::Core::ProtoUIManager>();
        display = root.GetComponentInChildren<InGameUI>(true);
        // A first level: the movement tutorial overlay stays hidden.
        root.GetComponentInChildren<MovementTutorialScreen>(true)->GetSceneObject().SetActive(false);
        display->StartLevel();
        ui->Coins()->SetValue(1234);
        ui->Progress()->SetLevel(5);
        // Full throttle down the start straight: the pointer held low on the screen.
        w.input.SetPointerPosition({270, 200});
        w.input.Press();
    }

    // Runs frames of the race, keeping the display's clock and score going.
    void Race(int frames, float score) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            display->SetTime(w.Time().GameTime());
            display->SetScore(score);
            ui->Progress()->SetProgress01(0.1f + 0.006f * static_cast<float>(i));
        }
    }
    void Frame() {
        window.Poll();
        w.Step(1, 1.0f / 60);
        window.Swap();
    }
    // Draws one more frame and writes it as name.png; returns the picture read back.
    Picture Shot(const std::string& name) {
        window.Poll();
        w.Step(1, 1.0f / 60);
        platform::Image image;
        EXPECT_TRUE(w.world.GetSystem<platform::RenderSystem>().Backend().ReadPixels(image));
        window.Swap();
        const char* dir = std::getenv("TRIKE_SCREENSHOT_DIR");
        const std::string path = trike_test::FreshPicturePath(
            dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "trike_screens", name);
        platform::WritePng(image, path);
        return Picture(path);
    }

public:
    // The world and what the tests read.
    // The window first: the world's GL objects go before its context.
    platform::Window window;
    trike_test::TestWorld w;
    QuorvikProtoUI::Core::ProtoUIManager* ui = nullptr;
    InGameUI* display = nullptr;
};

// The regions below are shares of the picture (x from the left, y from the top) of the
// layout at 540×960 (scripts/make-game-ui): the time panel at the top left, the coin
// counter at the top right, the level progress on a row below them, then the score.

TEST_F(ScreensPicture, TheRaceDisplayShowsTimeScoreCoinsAndProgressOverTheDrive) {
    Race(90, 2.5f);
    const Picture shot = Shot("race_display");
    ASSERT_TRUE(shot.Ok());
    EXPECT_EQ(shot.Width(), kWidth);
    // Level progress, a row below the panels: of its bar (63 % done) the first segment full,
    // the last one empty.
    ExpectRegions(
        shot,
        {
            {"the drive's sky under the time panel, beside the level progress", 0.02f, 0.10f, 0.24f, 0.16f, Sky,
             Expect::Over, 0.8f},
            {"the time panel's dark", 0.04f, 0.02f, 0.30f, 0.08f, Panel, Expect::Over, 0.5f},
            {"the time panel's white digits", 0.04f, 0.02f, 0.30f, 0.08f, White, Expect::Over, 0.05f},
            {"the counter's yellow coin", 0.645f, 0.038f, 0.675f, 0.058f, Yellow, Expect::Over, 0.8f},
            {"the counter's white digits", 0.72f, 0.02f, 0.95f, 0.08f, White, Expect::Over, 0.05f},
            {"\"Level 5\" in white", 0.35f, 0.095f, 0.65f, 0.125f, White, Expect::Over, 0.05f},
            {"the progress bar's first segment full", 0.29f, 0.145f, 0.40f, 0.155f, Cyan, Expect::Over, 0.7f},
            {"the progress bar's last segment empty", 0.60f, 0.145f, 0.71f, 0.155f, Cyan, Expect::Under, 0.1f},
            {"the score, large and yellow, under the top bar", 0.3f, 0.19f, 0.7f, 0.29f, Yellow, Expect::Over, 0.08f},
        });
}

TEST_F(ScreensPicture, TheSuccessScreenShowsTheLevelConfettiAndCoinsFlyingToTheCounter) {
    Race(60, 1.0f);
    // Past the finish: the trike rolls on without throttle.
    w.input.Release();
    display->FinishLevel();
    ui->Coins()->SetValue(1264, true);
    display->SetCoinMultiplier(3);
    ui->ShowLevelCompletedScreen(5);
    for (int i = 0; i < 35; ++i) Frame();
    const Picture shot = Shot("success_screen");
    ASSERT_TRUE(shot.Ok());
    ExpectRegions(shot, {
                            {"\"LEVEL COMPLETE!\" in yellow above the middle", 0.1f, 0.25f, 0.9f, 0.33f, Yellow,
                             Expect::Over, 0.1f},
                            {"\"Level 5\" in white under it", 0.3f, 0.335f, 0.7f, 0.385f, White, Expect::Over, 0.1f},
                            {"the green NEXT pill", 0.2f, 0.625f, 0.3f, 0.71f, Green, Expect::Over, 0.8f},
                            {"its white caption in the middle", 0.4f, 0.64f, 0.6f, 0.7f, White, Expect::Over, 0.1f},
                            {"confetti in colours the screens do not use, over the middle", 0.0f, 0.1f, 1.0f, 0.9f,
                             ConfettiBluePink, Expect::Over, 0.0005f},
                            {"the counter's coin", 0.645f, 0.038f, 0.675f, 0.058f, Yellow, Expect::Over, 0.8f},
                            {"coins on their way between the multiplier and the counter", 0.45f, 0.05f, 0.8f, 0.4f,
                             Yellow, Expect::Over, 0.002f},
                        });
}

TEST_F(ScreensPicture, TheFailScreenShowsTheReasonAndTheRetryButton) {
    Race(60, 0.0f);
    display->FinishLevel();
    ui->ShowLevelFailedScreen("OFF THE TRACK!");
    const Picture shot = Shot("fail_screen");
    ASSERT_TRUE(shot.Ok());
    ExpectRegions(shot, {
                            {"the reason, red, large, above the middle", 0.05f, 0.285f, 0.95f, 0.36f, FailRed,
                             Expect::Over, 0.1f},
                            {"the orange RETRY pill", 0.2f, 0.625f, 0.3f, 0.71f, Orange, Expect::Over, 0.8f},
                            {"its white caption", 0.4f, 0.64f, 0.6f, 0.7f, White, Expect::Over, 0.1f},
                            {"no bright sky left at the top under the darkening backdrop", 0.05f, 0.10f, 0.95f, 0.14f,
                             Sky, Expect::Under, 0.05f},
                        });
}

// The popup at 540×960 (scripts/make-game-scene): "NEW ITEM!" across 20–28 % from the top,
// the item's 200 px picture around 400 px down, its name across 56–64 %, the green 320 px
// wide OK at 72–83 %.
TEST_F(ScreensPicture, TheUnlockPopupAnnouncesAnItemByNameWithItsOkButtonOverTheGame) {
    Race(60, 1.0f);
    w.input.Release();
    display->FinishLevel();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trike_unlock_popup";
    const std::string canvasFile = GameSceneObjectTemplate("Canvas", dir);
    ASSERT_FALSE(canvasFile.empty());
    platform::SceneObject& canvas = w.world.Instantiate(w.world.LoadTemplate(canvasFile));
    std::filesystem::remove_all(dir);
    UnlockPopup* popup = canvas.GetComponentInChildren<UnlockPopup>(true);
    ASSERT_NE(popup, nullptr);
    const ItemData* item =
        w.world.LoadTemplate(std::string(TRIKE_ASSET_DIR) + "/items/helmet_red.json").GetComponent<ItemData>();
    ASSERT_NE(item, nullptr);
    popup->Show(*item);
    // Past the 0.3 s grow-in.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(popup->nameTextfield->text, "Red Helmet");
    const Picture shot = Shot("unlock_popup");
    ASSERT_TRUE(shot.Ok());
    ExpectRegions(
        shot, {
                  {"the backdrop darkening the sky at the top", 0.02f, 0.10f, 0.24f, 0.16f, Dim, Expect::Over, 0.9f},
                  {"no bright sky left beside the popup", 0.0f, 0.3f, 0.25f, 0.5f, Sky, Expect::Under, 0.01f},
                  {"\"NEW ITEM!\" in white", 0.1f, 0.2f, 0.9f, 0.28f, White, Expect::Over, 0.1f},
                  {"the item's white picture panel", 0.34f, 0.33f, 0.66f, 0.5f, White, Expect::Over, 0.9f},
                  {"the darkened game beside the picture", 0.05f, 0.35f, 0.28f, 0.5f, White, Expect::Under, 0.05f},
                  {"the item's name in white", 0.2f, 0.57f, 0.8f, 0.63f, White, Expect::Over, 0.08f},
                  {"no name text beyond its centred width", 0.0f, 0.57f, 0.1f, 0.63f, White, Expect::Under, 0.01f},
                  {"the green OK pill", 0.25f, 0.74f, 0.33f, 0.81f, Green, Expect::Over, 0.8f},
                  {"its white caption in the middle", 0.42f, 0.74f, 0.58f, 0.81f, White, Expect::Over, 0.08f},
                  {"nothing green outside the pill", 0.0f, 0.74f, 0.15f, 0.81f, Green, Expect::Under, 0.01f},
              });
}

}  // namespace

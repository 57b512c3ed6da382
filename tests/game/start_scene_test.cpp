/*
 * Checks, frame by frame with scripted input, that the start gate keeps the vehicles disabled and
 * the scene camera on until a new press, and that the loading screen fades in late. The gate tests
 * run each case, a touch and a key, after a Restart(), so they build their objects again in each
 * pass. The gate is handed only the camera, yet the car and the trike have to stop and start with
 * it. The fade test uses a world of its own and counts frames of 1/60 s.
 */
#include "game/start_scene.h"

#include <gtest/gtest.h>

#include "game/loading_screen.h"
#include "platform/input/key_code.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "tests/game/game_test_env.h"
#include "track/racetrack_car_controller.h"
#include "vehicles/trike_vehicle.h"

namespace game_test {
namespace {

class StartGateTest : public GameTest {
protected:
    // Assigned again after each Restart(), so a pointer from the pass before must not be used. The
    // second test leaves camera and car null.
    platform::SceneObject* camera = nullptr;
    RacetrackCarController* car = nullptr;
    TrikeVehicle* trike = nullptr;
    StartScene* gate = nullptr;
};

TEST_F(StartGateTest, EverythingWaitsForTheFirstKeyOrTouchThenGoesOnce) {
    const struct {
        const char* label;
        void (*press)(platform::ScriptedInput&);
    } cases[] = {
        {"a touch", [](platform::ScriptedInput& in) { in.Press(); }},
        {"a key", [](platform::ScriptedInput& in) { in.PressKey(platform::KeyCode::Space); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Restart();
        camera = &world->Object("Scene Camera");
        car = &world->Add<RacetrackCarController>("Car");
        trike = &world->Add<TrikeVehicle>("Trike");
        gate = &world->Add<StartScene>("Gate");
        gate->sceneCamera = camera;
        world->Step(30);
        EXPECT_FALSE(car->Enabled());
        EXPECT_FALSE(trike->Enabled());
        EXPECT_TRUE(camera->ActiveSelf());

        c.press(world->input);
        world->Step();
        EXPECT_TRUE(car->Enabled());
        EXPECT_TRUE(trike->Enabled());
        EXPECT_FALSE(camera->ActiveSelf());
        EXPECT_FALSE(gate->Enabled()) << "it acts once";

        // Held by someone else later, they stay held: the gate does not act again.
        world->input.Release();
        // Both are let go whatever the case pressed, so the Press() below counts as a new one; a
        // touch still held would not test a second opening.
        world->input.ReleaseKey(platform::KeyCode::Space);
        world->Step();
        trike->SetEnabled(false);
        world->input.Press();
        world->Step();
        EXPECT_FALSE(trike->Enabled());
    }
}

TEST_F(StartGateTest, AKeyOrTouchHeldFromBeforeTheGateDoesNotOpenIt) {
    const struct {
        const char* label;
        void (*press)(platform::ScriptedInput&);
        void (*release)(platform::ScriptedInput&);
    } cases[] = {
        {"a touch", [](platform::ScriptedInput& in) { in.Press(); }, [](platform::ScriptedInput& in) { in.Release(); }},
        {"a key", [](platform::ScriptedInput& in) { in.PressKey(platform::KeyCode::Space); },
         [](platform::ScriptedInput& in) { in.ReleaseKey(platform::KeyCode::Space); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Restart();
        // The press that came before the gate (the tap that started the game).
        c.press(world->input);
        // This frame uses up the moment of going down, so the gate added next meets only a press
        // that is held.
        world->Step();
        trike = &world->Add<TrikeVehicle>("Trike");
        gate = &world->Add<StartScene>("Gate");
        world->Step(30);
        EXPECT_FALSE(trike->Enabled()) << "still held down, but it went down before the gate";
        EXPECT_TRUE(gate->Enabled());

        c.release(world->input);
        world->Step();
        EXPECT_FALSE(trike->Enabled()) << "letting go does not open it";
        c.press(world->input);
        world->Step();
        EXPECT_TRUE(trike->Enabled()) << "a new press does";
        EXPECT_FALSE(gate->Enabled());
    }
}

TEST(LoadingScreenFade, StartsTransparentAndFadesInAfterASecond) {
    trike_test::TestWorld w;
    platform::SceneObject& screen = w.Object("Loading");
    screen.AddComponent<platform::Canvas>();
    auto& group = screen.AddComponent<platform::CanvasGroup>();
    // Kept inactive until its group is set, so the fader does not run without one.
    platform::SceneObject& fader = InactiveObject(w, "Fader", &screen.GetTransform());
    fader.AddComponent<LoadingScreen>().screenBase = &group;
    fader.SetActive(true);
    w.Step();
    EXPECT_EQ(group.alpha, 0.0f);
    w.Step(58);  // 59 frames: just under a second
    EXPECT_EQ(group.alpha, 0.0f) << "a load under a second never shows the screen";
    w.Step(16);  // 1.25 s
    EXPECT_GT(group.alpha, 0.0f);
    EXPECT_LT(group.alpha, 1.0f);
    // 59 + 16 + 20 = 95 frames, about 1.58 s; the fade must then rest at exactly 1, not pass it.
    w.Step(20);  // past 1.5 s
    EXPECT_EQ(group.alpha, 1.0f);
}

}  // namespace
}  // namespace game_test

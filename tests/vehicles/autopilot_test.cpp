// The autopilot drives the demo drive's trike through the pointer alone, in both drag
// schemes, from the start to the end of its kilometre of bends, banks, a climb and a drop;
// and taps a button the screen shows, as a player would.
#include "vehicles/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/rigid_body.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "tests/platform/ui/ui_world.h"
#include "tests/support/test_world.h"
#include "track/racetrack.h"

using platform::Vector3;

namespace {

struct DriveResult {
    bool reachedEnd = false;
    float seconds = 0;
    float farthestFromPath = 0;  // metres, from the nearest path segment
};

// Loads the demo drive, lets the autopilot drive the trike in `inputMethod`, and watches
// it until it passes the last 20 m of the path or `limit` seconds are over.
DriveResult Drive(int inputMethod, float limit) {
    trike_test::TestWorld w;
    w.world.LoadSceneFile(std::string(TRIKE_ASSET_DIR) + "/scenes/demo_drive.json");
    Racetrack* track = Racetrack::Instance();
    TrikeVehicle* trike = w.world.FindObjectOfType<TrikeVehicle>();
    EXPECT_TRUE(track != nullptr && trike != nullptr);
    DriveResult result;
    if (track == nullptr || trike == nullptr) return result;
    trike->InputMethod = inputMethod;

    Autopilot autopilot(w.world);
    w.Input().SetSource(&autopilot);
    const auto path = track->Path();
    const float endZ = path->TotalLength() - 20.0f;
    for (int frame = 0; frame < static_cast<int>(limit * 60.0f); ++frame) {
        w.Step();
        const Vector3 p = trike->Sphere->Position();
        float nearestSqr = 1e30f;
        float nearestZ = 0;
        for (size_t i = 0; i < path->Segments.size(); ++i) {
            const float d2 = (path->Segments[i]->Position - p).SqrMagnitude();
            if (d2 < nearestSqr) {
                nearestSqr = d2;
                nearestZ = static_cast<float>(i) * path->Params.SegmentLength;
            }
        }
        result.farthestFromPath = std::max(result.farthestFromPath, std::sqrt(nearestSqr));
        if (nearestZ >= endZ) {
            result.reachedEnd = true;
            result.seconds = static_cast<float>(frame + 1) / 60.0f;
            break;
        }
    }
    w.Input().SetSource(&w.input);
    return result;
}

TEST(Autopilot, DrivesTheDemoDriveToItsEndInBothDragSchemes) {
    for (const int scheme : {0, 1}) {
        SCOPED_TRACE("input scheme " + std::to_string(scheme));
        const DriveResult r = Drive(scheme, 60.0f);
        EXPECT_TRUE(r.reachedEnd);
        // A kilometre at up to 30 m/s takes the bot about 34 s; a driver that brakes into
        // the walls or loses the line takes far longer.
        EXPECT_LT(r.seconds, 45.0f);
        // The road is 12 m wide: the trike keeps well inside it (about 3 m off the centre
        // line at most in the hairpin).
        EXPECT_LT(r.farthestFromPath, 5.0f);
    }
}

TEST(Autopilot, HoldsThePointerForOtherSchemesAndSaysSoOnce) {
    trike_test::TestWorld w;
    w.world.LoadSceneFile(std::string(TRIKE_ASSET_DIR) + "/scenes/demo_drive.json");
    TrikeVehicle* trike = w.world.FindObjectOfType<TrikeVehicle>();
    ASSERT_NE(trike, nullptr);
    trike->InputMethod = 4;
    Autopilot autopilot(w.world);
    const platform::InputFrame first = autopilot.Poll();
    EXPECT_TRUE(first.pointerWentDown && first.pointerHeld);
    for (int i = 0; i < 10; ++i) {
        const platform::InputFrame f = autopilot.Poll();
        EXPECT_TRUE(f.pointerHeld && !f.pointerWentDown && !f.pointerWentUp);
        EXPECT_EQ(f.pointerPosition.x, 0.5f * platform::kDefaultScreenWidth);
    }
    const auto warnings = w.log.Messages(platform::LogLevel::Warning);
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& m) {
                                return m.find("the autopilot steers the drag schemes 0 and 1") != std::string::npos;
                            }),
              1);
}

// A button shown over the drive, in a state of the case; the autopilot taps it about a second
// after it shows when a tap there would press it, and never otherwise.
struct TapCase {
    const char* name;
    bool active = true;
    bool interactable = true;
    bool covered = false;  // an image on a canvas above takes the pointer there
    bool tapped = true;
};

class AutopilotTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(AutopilotTap, TapsAShownButtonAboutASecondAfterItShows) {
    const TapCase& c = GetParam();
    trike_test::UiWorld u;
    u.world.world.LoadSceneFile(std::string(TRIKE_ASSET_DIR) + "/scenes/demo_drive.json");
    TrikeVehicle* trike = u.world.world.FindObjectOfType<TrikeVehicle>();
    ASSERT_NE(trike, nullptr);
    Autopilot autopilot(u.world.world, &u.input);
    u.world.Input().SetSource(&autopilot);
    u.Step(60);
    ASSERT_GT(trike->Sphere->Velocity().Magnitude(), 5.0f) << "driving before the button shows";

    platform::Canvas& canvas = u.AddCanvas("Result", 10);
    platform::Button& button = u.AddButton("Next", canvas, {270, 200}, {320, 110});
    button.interactable = c.interactable;
    button.GetSceneObject().SetActive(c.active);
    if (c.covered) u.AddImage("Cover", u.AddCanvas("Popup", 20), {270, 200}, {400, 200}).raycastTarget = true;
    int frame = 0;
    int clickedAt = -1;
    button.AddListener([&] {
        clickedAt = frame;
        button.GetSceneObject().SetActive(false);
    });
    for (; frame < 180; ++frame) u.Step();
    if (!c.tapped) {
        EXPECT_EQ(clickedAt, -1);
        EXPECT_EQ(autopilot.Taps(), 0);
        EXPECT_GT(trike->Sphere->Velocity().Magnitude(), 10.0f) << "it drives on";
        return;
    }
    EXPECT_EQ(autopilot.Taps(), 1);
    // One frame to lift the finger off the steering, a second (60 frames), then down and up.
    EXPECT_GE(clickedAt, 60);
    EXPECT_LE(clickedAt, 64);
    // The button gone, the steering gets a fresh press and the trike drives on.
    u.Step(120);
    EXPECT_GT(trike->Sphere->Velocity().Magnitude(), 10.0f);
    EXPECT_NE(autopilot.WantedSteer(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotTap,
                         ::testing::Values(TapCase{"Shown"}, TapCase{"Inactive", false, true, false, false},
                                           TapCase{"NotInteractable", true, false, false, false},
                                           TapCase{"Covered", true, true, true, false}),
                         [](const ::testing::TestParamInfo<TapCase>& i) { return std::string(i.param.name); });

}  // namespace

// PointerDrive: every frame it runs its trike's pointer input, so holding the pointer
// drives the trike forward and a sideways drag turns it; without it (or with its trike
// gone or not controllable) the pointer moves nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene_object.h"
#include "tests/vehicles/trike_scene.h"
#include "vehicles/pointer_drive.h"

namespace trike_test {
namespace {

struct DriveCase {
    const char* name;
    bool withDrive;
    bool controllable;
    float dragShare;  // sideways drag after the press, shares of the screen width
    bool moves;
    int turn;  // sign of the heading's yaw change
};

class PointerDriveCases : public testing::TestWithParam<DriveCase> {};

TEST_P(PointerDriveCases, HoldAndDrag) {
    const DriveCase& c = GetParam();
    TrikeScene s;
    s.Straight(400);
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 10}, 0);
    trike.Controlable = c.controllable;
    if (c.withDrive) trike.GetSceneObject().AddComponent<PointerDrive>();
    s.w.Step(10);
    const platform::Vector3 start = trike.Sphere->Position();
    const float width = static_cast<float>(s.w.Input().ScreenWidth());
    const float height = static_cast<float>(s.w.Input().ScreenHeight());
    s.w.input.SetPointerPosition({width * 0.5f, height * 0.3f});
    s.w.input.Press();
    s.w.Step(30);
    s.w.input.SetPointerPosition({width * (0.5f + c.dragShare), height * 0.3f});
    s.w.Step(60);
    const platform::Vector3 moved = trike.Sphere->Position() - start;
    if (c.moves) {
        EXPECT_GT(moved.z, 10.0f);
    } else {
        EXPECT_LT(moved.Magnitude(), 0.5f);
    }
    const float yaw = trike.Vehicle->EulerAngles().y;
    const float signedYaw = yaw > 180.0f ? yaw - 360.0f : yaw;
    if (c.turn == 0) EXPECT_NEAR(signedYaw, 0.0f, 1.0f);
    else EXPECT_GT(signedYaw * static_cast<float>(c.turn), 3.0f) << signedYaw;
}

// Input scheme 0 (the trike's default): dragging to the right steers left.
INSTANTIATE_TEST_SUITE_P(Drive, PointerDriveCases,
                         testing::Values(DriveCase{"hold", true, true, 0.0f, true, 0},
                                         DriveCase{"drag_left_turns_right", true, true, -0.1f, true, 1},
                                         DriveCase{"drag_right_turns_left", true, true, 0.1f, true, -1},
                                         DriveCase{"no_drive", false, true, 0.1f, false, 0},
                                         DriveCase{"not_controllable", true, false, 0.1f, false, 0}),
                         [](const testing::TestParamInfo<DriveCase>& info) { return std::string(info.param.name); });

TEST(PointerDrive, NamesAnotherTrikeAndOutlivesIt) {
    TrikeScene s;
    s.Straight(400);
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 10}, 0);
    auto& drive = s.w.Object("Driver").AddComponent<PointerDrive>();
    drive.Trike = &trike;
    s.w.input.Press();
    s.w.Step(60);
    EXPECT_EQ(trike.throttle, 1.0f);
    s.w.world.Destroy(trike.GetSceneObject());
    s.w.Step(5);  // no trike left to drive: nothing happens
    EXPECT_FALSE(drive.Trike);
}

// Neither named nor on its object: one warning naming the object, not one a frame.
TEST(PointerDrive, WithoutATrikeSaysSoOnceNamingItsObject) {
    TrikeScene s;
    s.Straight(400);
    s.w.Object("Lonely Drive").AddComponent<PointerDrive>();
    s.w.Step(5);
    std::vector<std::string> warnings;
    for (const std::string& m : s.w.log.Messages(platform::LogLevel::Warning))
        if (m.find("PointerDrive") != std::string::npos) warnings.push_back(m);
    ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("PointerDrive on 'Lonely Drive'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("no TrikeVehicle on the object"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace trike_test

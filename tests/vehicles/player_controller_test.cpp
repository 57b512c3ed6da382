// PlayerController: the pointer drives the trike; the drift time picks the effects and the
// score; the off-track loss with its distance bounds and the two 20 m sweeps; after the
// finish only the brakes; the progress share; the knock-out message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "tests/race/race_world.h"
#include "tests/vehicles/trike_scene.h"
#include "vehicles/player_controller.h"

namespace race_test {
namespace {

// ---- The pointer drives the trike ----

struct DriveCase {
    const char* name;
    bool withControl;
    bool controllable;
    float dragShare;  // sideways drag after the press, shares of the screen width
    bool moves;
    int turn;  // sign of the heading's yaw change
};

class PlayerDriveCases : public testing::TestWithParam<DriveCase> {};

// Input scheme 0 (the trike's default): dragging to the right steers left.
TEST_P(PlayerDriveCases, HoldAndDrag) {
    const DriveCase& c = GetParam();
    trike_test::TrikeScene s;
    s.Straight(400);
    TrikeVehicle& trike = s.SpawnTrike({0, 0, 10}, 0);
    trike.Controlable = c.controllable;
    if (c.withControl) trike.GetSceneObject().AddComponent<PlayerController>();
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

INSTANTIATE_TEST_SUITE_P(Drive, PlayerDriveCases,
                         testing::Values(DriveCase{"hold", true, true, 0.0f, true, 0},
                                         DriveCase{"drag_left_turns_right", true, true, -0.1f, true, 1},
                                         DriveCase{"drag_right_turns_left", true, true, 0.1f, true, -1},
                                         DriveCase{"no_control", false, true, 0.1f, false, 0},
                                         DriveCase{"not_controllable", true, false, 0.1f, false, 0}),
                         [](const testing::TestParamInfo<DriveCase>& info) { return std::string(info.param.name); });

// ---- Drift effects and score ----

struct DriftCase {
    const char* name;
    float driftSeconds;
    bool smoke;
    bool fire;
    float score;  // per frame
};

class DriftCases : public RaceWorld, public testing::WithParamInterface<DriftCase> {};

// The drift time is held where the case puts it (the trike stands still and its grace time
// does not run out), so every frame scores the same whole number.
TEST_P(DriftCases, EffectsAndScoreFollowTheDriftTime) {
    const DriftCase& c = GetParam();
    Track({{200, {}}});
    BuildGame();
    PlayerController& p = SpawnPlayer({0, 0, 10}, 0);
    AddProgress();
    Step(5);
    TrikeVehicle& trike = PlayerTrike();
    for (int i = 0; i < 10; ++i) {
        trike.driftTimeLeft = 100;
        trike.totalDriftTime = c.driftSeconds;
        display->scores.clear();
        Step();
    }
    ASSERT_EQ(display->scores.size(), 1u);
    EXPECT_EQ(display->scores[0], c.score);
    for (platform::ParticleSystem* ps : {p.SmokeLeft.Get(), p.SmokeRight.Get()}) {
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->emissionEnabled, c.smoke);
        EXPECT_EQ(ps->rateOverTimeMultiplier, 0.1f);
    }
    for (platform::ParticleSystem* ps : {p.FireLeft.Get(), p.FireRight.Get()}) {
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->emissionEnabled, c.fire);
        EXPECT_EQ(ps->rateOverTimeMultiplier, 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drift, DriftCases,
    testing::Values(DriftCase{"none", 0.0f, false, false, 0}, DriftCase{"below_smoke", 0.9f, false, false, 0},
                    DriftCase{"exactly_smoke_time", 1.0f, false, false, 1}, DriftCase{"smoke", 1.2f, true, false, 1},
                    DriftCase{"exactly_fire_time", 2.0f, true, false, 3}, DriftCase{"fire", 2.5f, false, true, 5}),
    [](const testing::TestParamInfo<DriftCase>& info) { return std::string(info.param.name); });

class PlayerControl : public RaceWorld {};

// A real drift: full throttle and a hard turn at speed slide the rear out; the smoke comes
// on once the drift has lasted a second, and the score grows.
TEST_F(PlayerControl, ARealDriftShowsSmokeAndScores) {
    Track({{600, {}}});
    BuildGame();
    PlayerController& p = SpawnPlayer({0, 0, 10}, 0);
    TrikeVehicle& trike = PlayerTrike();
    trike.Drift = 1;  // no sideways grip: the trike slides as soon as it turns
    AddProgress();
    HoldPointer();
    Step(120);
    MovePointer(0.2f);
    bool smoke = false;
    for (int i = 0; i < 120 && !smoke; ++i) {
        Step();
        smoke = p.SmokeLeft->emissionEnabled;
        if (smoke) {
            EXPECT_GT(trike.TotalDriftTime(), 1.0f);
        }
    }
    EXPECT_TRUE(smoke) << "drift " << trike.TotalDriftTime();
    float total = 0;
    for (float s : display->scores) total += s;
    EXPECT_GT(total, 0.0f);
}

// After the finish the race controller locks the input: the effects go off at once and the
// speed falls by 8 % a frame; nothing is scored.
TEST_F(PlayerControl, LockedInputOnlyBrakes) {
    Track({{600, {}}});
    BuildGame();
    PlayerController& p = SpawnPlayer({0, 0, 10}, 0);
    AddProgress();
    HoldPointer();
    Step(90);
    TrikeVehicle& trike = PlayerTrike();
    trike.driftTimeLeft = 100;
    trike.totalDriftTime = 2.5f;
    Step();
    ASSERT_TRUE(p.FireLeft->emissionEnabled);
    p.SetUserInputLock(true);
    display->scores.clear();
    const float before = trike.Sphere->Velocity().Magnitude();
    ASSERT_GT(before, 10.0f);
    Step();
    for (platform::ParticleSystem* ps : {p.SmokeLeft.Get(), p.SmokeRight.Get(), p.FireLeft.Get(), p.FireRight.Get()})
        EXPECT_FALSE(ps->emissionEnabled);
    EXPECT_TRUE(display->scores.empty());
    // One frame: one Stop (× 0.92) and whatever the physics step took or added.
    EXPECT_NEAR(trike.Sphere->Velocity().Magnitude(), before * 0.92f, before * 0.03f);
    Step(60);
    EXPECT_LT(trike.Sphere->Velocity().Magnitude(), 0.5f);
    EXPECT_EQ(trike.throttle, 0.0f);
}

// The share of the track: the racer's track distance over the path's length.
TEST_F(PlayerControl, RaceProgressIsTheShareOfThePath) {
    Track({{200, {}}});
    BuildGame();
    PlayerController& p = SpawnPlayer({0, 0, 50}, 0);
    EXPECT_EQ(p.GetRaceProgress(), 0.0f);  // not ranked yet
    AddProgress();
    Step(2);
    EXPECT_FLOAT_EQ(p.GetRaceProgress(), 50.0f / track->Path()->TotalLength());
}

// ---- Off the track ----

// A track with a path but no road: nothing for the sweeps to hit. The trike floats where it
// is put (no gravity), at a distance from the path's sampled point at z = 40.
class OffTrack : public RaceWorld {
protected:
    PlayerController& Floating(float distance) {
        Track({{200, {}}});
        // The road is taken away: only the path remains.
        for (platform::Collider* c : W().FindObjectsOfType<platform::Collider>())
            if (!c->GetComponentInParent<TrikeVehicle>()) c->SetEnabled(false);
        BuildGame();
        PlayerController& p = SpawnPlayer({0, 0, 0}, 0);
        AddProgress();
        Step();
        Place(distance);
        return p;
    }
    void Place(float distance) {
        TrikeVehicle& trike = PlayerTrike();
        trike.Sphere->useGravity = false;
        trike.Gravity = 0;
        trike.Sphere->SetPosition({distance, 0, 40});
        trike.Sphere->SetVelocity(platform::Vector3::Zero());
    }
    int Failures() const { return static_cast<int>(screens->Calls("failed(").size()); }
};

TEST_F(OffTrack, FifteenMetresFromThePathLosesAfterMoreThanASecond) {
    PlayerController& p = Floating(15);
    Step(60);  // 1 s: not yet more than maxOffRoadTime
    EXPECT_EQ(Failures(), 0);
    EXPECT_GT(p.OffRoadTime(), 0.9f);
    Step(3);
    EXPECT_EQ(screens->Calls("failed("), std::vector<std::string>{"failed(OFF THE TRACK!)"});
    EXPECT_FALSE(controller->RaceIsActive());
    Step(120);
    EXPECT_EQ(Failures(), 1) << "the loss is taken once";
}

TEST_F(OffTrack, FourteenMetresFromThePathPausesTheTime) {
    PlayerController& p = Floating(16);
    Step(30);
    const float accumulated = p.OffRoadTime();
    EXPECT_GT(accumulated, 0.4f);
    EXPECT_LT(accumulated, 0.6f);
    Place(14);
    // The ranking of this frame runs after the player control: the next frame sees 14 m.
    Step();
    const float paused = p.OffRoadTime();
    EXPECT_LT(paused - accumulated, 0.02f);
    Step(120);
    EXPECT_EQ(p.OffRoadTime(), paused);
    EXPECT_EQ(Failures(), 0);
}

struct SweepCase {
    const char* name;
    platform::Vector3 blockOffset;  // from the trike's heading, metres
    platform::Vector3 velocity;     // of the trike's sphere, m/s
    bool clears;
};

class SweepCases : public OffTrack, public testing::WithParamInterface<SweepCase> {};

// Something within the 20 m sphere swept below (or ahead, along the velocity) keeps the
// time at 0; just outside the sphere's radius it does not.
TEST_P(SweepCases, GroundWithinTheSweepsClearsTheTime) {
    const SweepCase& c = GetParam();
    PlayerController& p = Floating(40);
    platform::SceneObject& block = world->Object("Block");
    block.AddComponent<platform::BoxCollider>().size = {2, 2, 2};
    block.GetTransform().SetPosition(PlayerTrike().Sphere->Position() + platform::Vector3(0, -1, 0) + c.blockOffset);
    Step();
    PlayerTrike().Sphere->SetVelocity(c.velocity);
    for (int i = 0; i < 30; ++i) {
        // The trike hangs where it is: only its velocity points the second sweep.
        PlayerTrike().Sphere->SetPosition({40, 0, 40});
        PlayerTrike().Sphere->SetVelocity(c.velocity);
        Step();
    }
    if (c.clears) {
        EXPECT_EQ(p.OffRoadTime(), 0.0f);
    } else {
        EXPECT_GT(p.OffRoadTime(), 0.4f);
    }
}

// The block is 2 m wide: its near face lies 1 m closer than its centre. The sweeps reach
// 500 m with their centre, so the sphere's 20 m radius reaches 520 m down; a block 15 m
// above the trike is out of reach below but within the sphere swept sideways.
INSTANTIATE_TEST_SUITE_P(Sweeps, SweepCases,
                         testing::Values(SweepCase{"far_below", {0, -300, 0}, {}, true},
                                         SweepCase{"below_inside_radius", {20.5f, -100, 0}, {}, true},
                                         SweepCase{"below_outside_radius", {21.5f, -100, 0}, {}, false},
                                         SweepCase{"beyond_reach_below", {0, -525, 0}, {}, false},
                                         SweepCase{"ahead", {100, 15, 0}, {10, 0, 0}, true},
                                         SweepCase{"behind", {-100, 15, 0}, {10, 0, 0}, false},
                                         SweepCase{"ahead_but_standing_still", {100, 15, 0}, {}, false}),
                         [](const testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

// A locked trike (after the finish) is never lost off the track.
TEST_F(OffTrack, NoCheckOnceLocked) {
    PlayerController& p = Floating(40);
    p.SetUserInputLock(true);
    Step(120);
    EXPECT_EQ(p.OffRoadTime(), 0.0f);
    EXPECT_EQ(Failures(), 0);
}

// ---- The knock-out message ----

TEST_F(PlayerControl, KnockOutMessageUnlessFinished) {
    Track({{200, {}}});
    BuildGame();
    PlayerController& p = SpawnPlayer({0, 0, 10}, 0);
    Step();
    p.EnemyKickedOff();
    EXPECT_EQ(screens->Calls("message("), std::vector<std::string>{"message(KNOCKED OUT, 1, 0.2)"});
    PlayerRacer().isFinished = true;
    p.EnemyKickedOff();
    EXPECT_EQ(screens->Calls("message(").size(), 1u);
}

// A scene without the screens kit shows nothing; each controller says so once, by name.
TEST(PlayerControlWithoutScreens, KnockOutWarnsOncePerController) {
    trike_test::TrikeScene s;
    s.Straight(200);
    std::vector<PlayerController*> players;
    for (const char* name : {"First Player", "Second Player"}) {
        TrikeVehicle& trike = s.SpawnTrike({0, 0, 10}, 0);
        trike.GetSceneObject().SetName(name);
        players.push_back(&trike.GetSceneObject().AddComponent<PlayerController>());
    }
    s.w.Step();
    platform::LogCapture log;
    for (int i = 0; i < 3; ++i)
        for (PlayerController* p : players) p->EnemyKickedOff();
    const std::vector<std::string> warnings = log.Messages(platform::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("'First Player'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("'Second Player'"), std::string::npos) << warnings[1];
    for (const std::string& w : warnings) EXPECT_NE(w.find("ProtoUIManager"), std::string::npos) << w;
    EXPECT_TRUE(log.Messages(platform::LogLevel::Error).empty());
}

}  // namespace
}  // namespace race_test

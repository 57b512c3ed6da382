// VehicleTrigger: an opponent that enters the player's kick trigger is pushed away with a
// velocity change of kickPower / mass (at most 50 m/s), with one camera shake and one heavy
// haptic pulse; within two seconds the first frame it is found off the ground shows one
// "KNOCKED OUT"; anything else entering the trigger is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/services/haptics.h"
#include "platform/services/services.h"
#include "tests/race/race_world.h"
#include "ui/virtual_camera_shake.h"
#include "vehicles/vehicle_trigger.h"

namespace race_test {
namespace {

/// Counts the physics steps.
class StepCounter : public platform::Behaviour {
public:
    void FixedUpdate() override { ++count; }
    int count = 0;
};

class Kick : public RaceWorld {
protected:
    /// A straight road 12 m wide (walls of wallHeight metres, 0 for none), the race
    /// controller and its screens, the player at x = playerX and an opponent placed beside it after both have
    /// settled on the road.
    void Build(float wallHeight, float playerX = 0) {
        Track({{300, {}}}, wallHeight);
        BuildGame();
        shake = &world->Add<VirtualCameraShake>("Shake");
        steps = &world->Add<StepCounter>("Steps");
        SpawnPlayer({playerX, 0, 20}, 0);
        opponent = &SpawnOpponent({0, 0, 60}, 0);
        Step(30);
        trigger = PlayerTrike().GetComponentInChildren<VehicleTrigger>();
        ASSERT_NE(trigger, nullptr);
    }
    /// Moves the opponent's sphere to an offset from the player's sphere, at rest, and
    /// runs frames until a physics step has seen it there (a 1/60 s frame may run no
    /// 0.02 s physics step, and the trigger is met in the physics step).
    void PlaceOpponent(platform::Vector3 offset) {
        opponent->Sphere->SetPosition(PlayerTrike().Sphere->Position() + offset);
        opponent->Sphere->SetVelocity(platform::Vector3::Zero());
        const int start = steps->count;
        while (steps->count == start) Step();
    }
    int Pulses(platform::HapticPulse kind) const {
        auto* haptics = dynamic_cast<platform::HapticsStandIn*>(&platform::Services::Haptics());
        if (!haptics) return -1;
        return static_cast<int>(std::count(haptics->Pulses().begin(), haptics->Pulses().end(), kind));
    }
    /// The impulse of a kick reaches the body in the next physics step (a frame is shorter
    /// than a step, so that may be a frame or two later).
    void StepUntilPushed() {
        for (int i = 0; i < 3 && opponent->Sphere->Velocity().Magnitude() < 1.0f; ++i) Step();
    }
    std::vector<std::string> Messages() const { return screens->Calls("message("); }

public:
    VirtualCameraShake* shake = nullptr;
    StepCounter* steps = nullptr;
    TrikeVehicle* opponent = nullptr;
    VehicleTrigger* trigger = nullptr;
};

const std::vector<std::string> kKnockedOut{"message(KNOCKED OUT, 1, 0.2)"};

// Beside the player between walls: the kick pushes the opponent 15 m/s sideways (1500 N·s on
// 100 kg), the walls keep it on the road, and after 2 s it is no longer watched, silently.
TEST_F(Kick, OnAWalledRoadNoMessageAndTheWatchRunsOut) {
    Build(2.0f);
    EXPECT_EQ(Pulses(platform::HapticPulse::HeavyImpact), 0) << "the player's own trike is never kicked";
    PlaceOpponent({2.1f, 0, 0});
    Step();
    ASSERT_TRUE(trigger->IsWatched(*opponent));
    EXPECT_EQ(Pulses(platform::HapticPulse::HeavyImpact), 1);
    EXPECT_GT(shake->Shake(), 0.9f);
    StepUntilPushed();
    const platform::Vector3 v = opponent->Sphere->Velocity();
    EXPECT_GT(v.x, 8.0f) << "pushed away from the player";
    EXPECT_LE(v.Magnitude(), 15.5f) << "no more than kickPower / mass";
    Step(115);
    EXPECT_TRUE(trigger->IsWatched(*opponent));
    Step(10);
    EXPECT_FALSE(trigger->IsWatched(*opponent));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(opponent->onGround);
}

// Near the edge of a road without walls (the opponent 0.9 m from it): the trike's grip
// takes 10 % of the sideways speed each physics step, so the 15 m/s kick carries it about
// 3 m sideways: off the road, and the first frame its
// ground ray misses shows one "KNOCKED OUT"; it falls on below the road.
TEST_F(Kick, OverTheEdgeExactlyOneKnockedOut) {
    Build(0.0f, 3.0f);
    PlaceOpponent({2.1f, 0, 0});
    int frames = 0;
    while (opponent->onGround && frames < 60) {
        Step();
        ++frames;
        if (opponent->onGround) {
            EXPECT_TRUE(Messages().empty()) << "frame " << frames;
        }
    }
    ASSERT_FALSE(opponent->onGround);
    Step();  // the watch of this frame sees it off the ground
    EXPECT_EQ(Messages(), kKnockedOut);
    EXPECT_FALSE(trigger->IsWatched(*opponent));
    Step(120);
    EXPECT_EQ(Messages(), kKnockedOut);
    EXPECT_LT(opponent->Sphere->Position().y, -5.0f) << "it left the road";
    EXPECT_EQ(Pulses(platform::HapticPulse::HeavyImpact), 1);
}

// An opponent that comes into the trigger from the air is kicked and reported at once.
TEST_F(Kick, AlreadyInTheAirReportedInTheNextFrame) {
    Build(2.0f);
    PlaceOpponent({0, 2.8f, 0});
    Step();
    EXPECT_EQ(Pulses(platform::HapticPulse::HeavyImpact), 1);
    Step();
    EXPECT_EQ(Messages(), kKnockedOut);
}

// No message once the player has finished.
TEST_F(Kick, NoMessageAfterThePlayerFinished) {
    Build(0.0f, 3.0f);
    PlayerRacer().isFinished = true;
    PlaceOpponent({2.1f, 0, 0});
    Step(60);
    EXPECT_FALSE(opponent->onGround);
    EXPECT_TRUE(Messages().empty());
}

// A body much lighter than a trike is not thrown faster than 50 m/s.
TEST_F(Kick, ALightBodyIsThrownNoFasterThanThePhysicsHolds) {
    Build(0.0f);
    opponent->Sphere->SetMass(1);
    PlaceOpponent({2.1f, 0, 0});
    Step();
    StepUntilPushed();
    EXPECT_GT(opponent->Sphere->Velocity().Magnitude(), 40.0f);
    EXPECT_LE(opponent->Sphere->Velocity().Magnitude(), 50.5f);
}

struct IgnoredCase {
    const char* name;
    bool taggedVehicle;
    bool withTrike;
    bool triggerEnabled;
};

class Ignored : public Kick, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(Ignored, NothingHappens) {
    const IgnoredCase& c = GetParam();
    Build(2.0f);
    trigger->SetEnabled(c.triggerEnabled);
    if (c.withTrike) {
        if (!c.taggedVehicle) opponent->Sphere->GetSceneObject().SetTag("Untagged");
        PlaceOpponent({2.1f, 0, 0});
    } else {
        // A body tagged "Vehicle" with no trike above it.
        platform::SceneObject& box = world->Object("Crate");
        box.SetTag("Vehicle");
        box.AddComponent<platform::RigidBody>().isKinematic = true;
        box.AddComponent<platform::BoxCollider>();
        box.GetTransform().SetPosition(PlayerTrike().Sphere->Position() + platform::Vector3(2, 0, 0));
    }
    Step(30);
    EXPECT_EQ(Pulses(platform::HapticPulse::HeavyImpact), 0);
    EXPECT_EQ(trigger->WatchedCount(), 0u);
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Kick, Ignored,
                         testing::Values(IgnoredCase{"no_trike_above", true, false, true},
                                         IgnoredCase{"not_tagged_vehicle", false, true, true},
                                         IgnoredCase{"trigger_disabled", true, true, false}),
                         [](const testing::TestParamInfo<IgnoredCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace race_test

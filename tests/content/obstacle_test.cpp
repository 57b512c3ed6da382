// Solid and breakable obstacles through real physics: the player's trike crashing into an
// obstacle ends the race; a crate breaks above its threshold into pieces of a tenth of its
// mass on layer 2, blown along the hit; a drive-through, the obstacle destroyer, and the
// faults a break must not have (a zero impulse, a negative threshold).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/destroyable_obstacle.h"
#include "content/obstacle.h"
#include "content/obstacle_destroyer.h"
#include "content/power_up.h"
#include "content/vibrate_on_collide.h"
#include "platform/render/particle_system.h"
#include "tests/content/content_scene.h"

namespace content_test {
namespace {

using game_test::g_journal;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Keeps the impulse of every collision its object starts.
class ImpulseProbe : public platform::Behaviour {
public:
    void OnCollisionEnter(const platform::Collision& collision) override { impulses.push_back(collision.impulse); }
    std::vector<platform::Vector3> impulses;
};

/// The crate's own obstacle, keeping the impulse of each hit before it handles it (a probe
/// beside it would miss the hit that breaks it: the break takes the colliders out of the
/// world before the probe's turn).
class ProbedObstacle : public DestroyableObstacle {
public:
    void OnCollisionEnter(const platform::Collision& collision) override {
        impulses.push_back(collision.impulse);
        DestroyableObstacle::OnCollisionEnter(collision);
    }
    std::vector<platform::Vector3> impulses;
};

/// Puts a ProbedObstacle with the same settings in place of the crate's obstacle.
ProbedObstacle& Probe(platform::SceneObject& crate) {
    auto* original = crate.GetComponent<DestroyableObstacle>();
    const float threshold = original->destroyThreshold;
    crate.GetWorld().DestroyImmediate(*original);
    auto& probed = crate.AddComponent<ProbedObstacle>();
    probed.destroyThreshold = threshold;
    return probed;
}

int HeavyPulses() {
    return static_cast<int>(std::count(Pulses().begin(), Pulses().end(), platform::HapticPulse::HeavyImpact));
}

bool Finite(platform::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class ObstacleTest : public ContentRace {
protected:
    void SetUp() override {
        BuildContentRace(0, 0);
        Road(300);
    }
};

TEST_F(ObstacleTest, ThePlayersTrikeRunningIntoASolidObstacleEndsTheRaceOffTheTrack) {
    struct Case {
        const char* tag;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Player", {"player.WreckBody", "screens.ShowLevelFailedScreen(OFF THE TRACK!)", "ui.FinishLevel"}},
        {"Vehicle", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        RebuildContentRace(0, 0);
        Road(300);
        TrikeVehicle& trike = SpawnPlayer(0, c.tag);
        Place(kObstacleTemplate, {0, 0, 25});
        g_journal.clear();
        trike.Throttle(1);
        StepSeconds(4);
        EXPECT_LT(trike.Sphere->Position().z, 25) << "the obstacle stopped the trike";
        EXPECT_EQ(g_journal, c.calls) << "the crash is reported once, however often the trike hits";
    }
}

// Through physics: the first hit's impulse J is the same in every fresh run, so a run with
// the threshold at J and one just below it tell "above" from "equal".
TEST_F(ObstacleTest, ACrateBreaksOnlyWhenTheHitIsAboveItsThreshold) {
    struct Hit {
        float impulse = 0;
        bool broken = false;
        int pulses = 0;
    };
    auto hitCrate = [&](float threshold) {
        RebuildContentRace(0, 0);
        Road(300);
        TrikeVehicle& trike = SpawnPlayer(0);
        ProbedObstacle& obstacle = Probe(Place(kCrateTemplate, {0, 0, 25}));
        obstacle.destroyThreshold = threshold;
        const int pulsesBefore = HeavyPulses();
        trike.Throttle(1);
        EXPECT_TRUE(StepUntil([&] { return !obstacle.impulses.empty(); }));
        trike.Throttle(0);
        world->Step(5);
        return Hit{obstacle.impulses.empty() ? 0.0f : obstacle.impulses.front().Magnitude(), obstacle.GotHit(),
                   HeavyPulses() - pulsesBefore};
    };
    const Hit measured = hitCrate(1e9f);
    ASSERT_GT(measured.impulse, 300.0f) << "a hit at speed";
    EXPECT_FALSE(measured.broken);

    struct Case {
        const char* what;
        float threshold;
        bool broken;
    };
    for (const Case c :
         {Case{"equal", measured.impulse, false}, Case{"just below", std::nextafter(measured.impulse, 0.0f), true},
          Case{"the template's", 300.0f, true}, Case{"negative", -1.0f, true}}) {
        SCOPED_TRACE(c.what);
        const Hit hit = hitCrate(c.threshold);
        EXPECT_EQ(hit.impulse, measured.impulse) << "the same hit in every run";
        EXPECT_EQ(hit.broken, c.broken);
        EXPECT_EQ(hit.pulses, c.broken ? 1 : 0) << "one heavy pulse when it breaks";
    }
}

TEST_F(ObstacleTest, ABrokenCrateIsEightLoosePiecesOfATenthOfItsMassBlownAlongTheHit) {
    TrikeVehicle& trike = SpawnPlayer(0);
    platform::SceneObject& crate = Place(kCrateTemplate, {0, 0, 25});
    ProbedObstacle* obstacle = &Probe(crate);
    const float crateMass = crate.GetComponent<platform::RigidBody>()->Mass();
    trike.Throttle(1);
    ASSERT_TRUE(StepUntil([&] { return obstacle->GotHit(); }));
    ASSERT_EQ(obstacle->impulses.size(), 1u);
    const platform::Vector3 j = obstacle->impulses.front();

    EXPECT_EQ(crate.GetComponent<platform::RigidBody>(), nullptr) << "the crate's own body is gone";
    EXPECT_FALSE(crate.GetComponent<platform::BoxCollider>()->Enabled());
    const std::vector<platform::RigidBody*> pieces = obstacle->Debris();
    ASSERT_EQ(pieces.size(), 8u) << "every leaf renderer";
    for (platform::RigidBody* piece : pieces) {
        SCOPED_TRACE(piece->Name());
        EXPECT_EQ(piece->GetSceneObject().Layer(), platform::kIgnoreRaycastLayer);
        EXPECT_FLOAT_EQ(piece->Mass(), crateMass * 0.1f);
        EXPECT_EQ(piece->Drag(), 0);
        auto* hull = piece->GetSceneObject().GetComponent<platform::MeshCollider>();
        ASSERT_NE(hull, nullptr);
        EXPECT_TRUE(hull->convex);
        EXPECT_NE(hull->sharedMesh, nullptr);
        EXPECT_TRUE(piece->GetTransform().IsChildOf(crate.GetTransform())) << "the pieces stay children";
    }
    for (const char* group : {"Bottom", "Top"})
        EXPECT_EQ(crate.GetTransform().Find(group)->GetSceneObject().GetComponent<platform::RigidBody>(), nullptr)
            << group << " holds pieces and gets no body";

    // J is what the trike received from the crate; the crate received −J, along the trike's
    // travel. After the next physics step each piece has moved off with the blow's velocity
    // change (−J / |J| + (0, 0.5, 0)) × |J| / 170 / mass, gravity and contacts aside.
    const float pieceMass = crateMass * 0.1f;
    const platform::Vector3 expected =
        (-j / j.Magnitude() + platform::Vector3(0, 0.5f, 0)) * j.Magnitude() / 170.0f / pieceMass;
    world->Step(2);
    platform::Vector3 mean;
    for (platform::RigidBody* piece : pieces) {
        EXPECT_TRUE(Finite(piece->Velocity()));
        mean += piece->Velocity() / static_cast<float>(pieces.size());
    }
    EXPECT_GT(platform::Vector3::Dot(mean, expected.Normalized()), 0.5f * expected.Magnitude())
        << "blown along the hit";
    // The trike drove along +z: the pieces fly on ahead of it, not back into it.
    EXPECT_GT(mean.z, 0.5f * j.Magnitude() / 170.0f / pieceMass) << "blown the way the trike drove";
    EXPECT_EQ(HeavyPulses(), 1);
}

// A touch without impulse, accepted by a negative threshold, has no direction: the pieces
// must not get the NaN of normalising a zero vector.
TEST_F(ObstacleTest, AHitWithoutImpulseBreaksWithoutNaNs) {
    struct Case {
        const char* what;
        float threshold;
        platform::Vector3 impulse;
        bool broken;
        platform::Vector3 pieceVelocityChange;  // x and z (gravity changes y)
    };
    const Case cases[] = {
        {"zero impulse, negative threshold", -1, {0, 0, 0}, true, {0, 0, 0}},
        {"zero impulse, zero threshold", 0, {0, 0, 0}, false, {}},
        // The trike pushed back along −z: it drove along +z, and so do the pieces.
        {"a head-on hit, negative threshold", -1, {0, 0, -340}, true, {0, 0, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SceneObject& crate = Place(kCrateTemplate, {50, 20, 0});
        auto* obstacle = crate.GetComponent<DestroyableObstacle>();
        obstacle->destroyThreshold = c.threshold;
        platform::SceneObject& player = world->Object("Player");
        player.SetTag("Player");
        platform::Collision touch;
        touch.gameObject = &player;
        touch.impulse = c.impulse;
        obstacle->OnCollisionEnter(touch);
        EXPECT_EQ(obstacle->GotHit(), c.broken);
        world->Step(2);
        for (platform::RigidBody* piece : obstacle->Debris()) {
            const platform::Vector3 v = piece->Velocity();
            ASSERT_TRUE(Finite(v)) << v.x << " " << v.y << " " << v.z;
            EXPECT_NEAR(v.x, c.pieceVelocityChange.x, 1e-4f);
            EXPECT_NEAR(v.z, c.pieceVelocityChange.z, 1e-4f);
        }
        W().Destroy(crate);
        W().Destroy(player);
        world->Step();
    }
}

TEST_F(ObstacleTest, DrivingThroughATriggerVolumeBreaksTheCrateAndBlowsThePiecesSlightlyDown) {
    TrikeVehicle& trike = SpawnPlayer(0);
    platform::SceneObject& crate = Place(kCrateTemplate, {0, 0, 25});
    crate.GetComponent<platform::BoxCollider>()->isTrigger = true;
    auto* obstacle = crate.GetComponent<DestroyableObstacle>();
    trike.Throttle(1);
    ASSERT_TRUE(StepUntil([&] { return obstacle->GotHit(); }));
    EXPECT_EQ(obstacle->Debris().size(), 8u);
    EXPECT_EQ(HeavyPulses(), 1);
    // The blow (0, −0.5, 0) × 200 / 170 N·s on 5 kg pieces, with gravity: falling at once.
    world->Step(2);
    for (platform::RigidBody* piece : obstacle->Debris()) EXPECT_LT(piece->Velocity().y, -0.1f);
    StepSeconds(2);
    EXPECT_GT(trike.Sphere->Position().z, 30) << "the trike drove on through";
}

// The pieces' mass comes from the obstacle's rigid body; one built without a body still
// breaks (into pieces of 0.1 kg) but says so, naming the object.
TEST_F(ObstacleTest, AnObstacleWithoutARigidBodyBreaksAndIsReportedOnce) {
    platform::SceneObject& crate = Place(kCrateTemplate, {50, 20, 0});
    crate.SetName("Crate 7");
    W().DestroyImmediate(*crate.GetComponent<platform::RigidBody>());
    auto* obstacle = crate.GetComponent<DestroyableObstacle>();
    obstacle->Disassemble();
    obstacle->Disassemble();
    const std::vector<platform::RigidBody*> pieces = obstacle->Debris();
    ASSERT_EQ(pieces.size(), 8u);
    for (platform::RigidBody* piece : pieces) EXPECT_FLOAT_EQ(piece->Mass(), 0.1f);
    EXPECT_THAT(world->log.Messages(platform::LogLevel::Warning),
                ElementsAre("DestroyableObstacle on 'Crate 7' has no rigid body: its pieces weigh 0.1 kg each "
                            "(a tenth of 1 kg)"));
}

TEST_F(ObstacleTest, ACrateBreaksOnceButABlowAfterwardsPushesThePiecesAgain) {
    platform::SceneObject& crate = Place(kCrateTemplate, {50, 20, 0});
    auto* obstacle = crate.GetComponent<DestroyableObstacle>();
    obstacle->Disassemble();
    obstacle->Disassemble();
    const std::vector<platform::RigidBody*> pieces = obstacle->Debris();
    ASSERT_EQ(pieces.size(), 8u);
    for (platform::RigidBody* piece : pieces)
        EXPECT_EQ(piece->GetSceneObject().GetComponents<platform::RigidBody>().size(), 1u);
    obstacle->Explode({0, 0, -1}, 170);  // (0, 0.5, 1) N·s each: 0.2 m/s forward on 5 kg
    obstacle->Explode({0, 0, -1}, 170);
    world->Step(2);
    for (platform::RigidBody* piece : pieces) EXPECT_NEAR(piece->Velocity().z, 0.4f, 1e-4f);
    EXPECT_EQ(HeavyPulses(), 2) << "one pulse per blow";
}

TEST_F(ObstacleTest, BreakingStopsTheObstaclesPickupAnimationAndItsParticles) {
    platform::SceneObject& crate = Place(kCrateTemplate, {50, 20, 0});
    auto& bob = crate.AddComponent<PowerUp>();
    platform::SceneObject& smoke = world->Object("Smoke", &crate.GetTransform().Find("Top")->GetTransform());
    auto& particles = smoke.AddComponent<platform::ParticleSystem>();
    platform::SceneObject& spare = world->Object("Spare smoke", &crate.GetTransform());
    auto& spareParticles = spare.AddComponent<platform::ParticleSystem>();
    spare.SetActive(false);
    world->Step(10);
    auto* obstacle = crate.GetComponent<DestroyableObstacle>();
    obstacle->Disassemble();
    EXPECT_FALSE(bob.Enabled());
    EXPECT_FALSE(particles.emissionEnabled);
    EXPECT_TRUE(spareParticles.emissionEnabled) << "inactive descendants are left alone";
    EXPECT_EQ(obstacle->Debris().size(), 9u) << "the smoke is a leaf renderer as well";
    // The crate's own object stays where it is: its children fall, it does not bob.
    const float y = crate.GetTransform().Position().y;
    world->Step(20);
    EXPECT_EQ(crate.GetTransform().Position().y, y);
}

TEST_F(ObstacleTest, AnObstacleWithoutChildRenderersOnlyLosesItsBodyAndColliders) {
    platform::SceneObject& wall = world->Object("Wall");
    wall.GetTransform().SetPosition({50, 20, 0});
    auto& body = wall.AddComponent<platform::RigidBody>();
    body.isKinematic = true;
    auto& box = wall.AddComponent<platform::BoxCollider>();
    auto& obstacle = wall.AddComponent<DestroyableObstacle>();
    world->Object("Empty", &wall.GetTransform());
    world->Step();
    obstacle.Disassemble();
    world->Step();
    EXPECT_THAT(obstacle.Debris(), IsEmpty());
    EXPECT_EQ(wall.GetComponent<platform::RigidBody>(), nullptr);
    EXPECT_FALSE(box.Enabled());
}

TEST_F(ObstacleTest, TheObstacleDestroyerBreaksWhatItTouchesAndSaysItsName) {
    platform::SceneObject& crate = Place(kCrateTemplate, {50, 0, 0});
    platform::SceneObject& sweeper = world->Object("Sweeper");
    sweeper.GetTransform().SetPosition({50, 30, 0});
    auto& trigger = sweeper.AddComponent<platform::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {4, 4, 4};
    sweeper.AddComponent<ObstacleDestroyer>();
    world->Step();
    sweeper.GetTransform().SetPosition({50, 1, 0});
    world->Step();
    auto* obstacle = crate.GetComponent<DestroyableObstacle>();
    ASSERT_TRUE(obstacle->GotHit());
    EXPECT_TRUE(world->log.Contains(platform::LogLevel::Info, "Sweeper"));
    // Each piece: (0, 0.5, −1) × 50 / 170 N·s on 5 kg.
    world->Step(2);
    for (platform::RigidBody* piece : obstacle->Debris())
        EXPECT_NEAR(piece->Velocity().z, -50.0f / 170.0f / 5.0f, 1e-4f);
}

TEST_F(ObstacleTest, AnOpponentRunningIntoAShakingObjectGivesAHeavyPulsePerCollision) {
    for (const char* tag : {"Vehicle", "Player"}) {
        SCOPED_TRACE(tag);
        RebuildContentRace(0, 0);
        Road(300);
        TrikeVehicle& trike = SpawnPlayer(0, tag);
        platform::SceneObject& barrier = Place(kObstacleTemplate, {0, 0, 25});
        W().DestroyImmediate(*barrier.GetComponent<Obstacle>());
        barrier.AddComponent<VibrateOnCollide>();
        auto& hits = barrier.AddComponent<ImpulseProbe>();
        const int before = HeavyPulses();
        trike.Throttle(1);
        StepSeconds(3);
        ASSERT_FALSE(hits.impulses.empty());
        const int expected = std::string(tag) == "Vehicle" ? static_cast<int>(hits.impulses.size()) : 0;
        EXPECT_EQ(HeavyPulses() - before, expected) << "one pulse per collision with an opponent";
    }
}

}  // namespace
}  // namespace content_test

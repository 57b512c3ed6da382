// Coins collected by the player's trike through real physics: both ways of showing the
// collection, the counter's bump, a disabled collector, and the faults a coin must not
// have (paid twice, a missing handler).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/collectible.h"
#include "content/power_up.h"
#include "game/globals.h"
#include "game/main_controller.h"
#include "tests/content/content_scene.h"

namespace content_test {
namespace {

using game_test::g_journal;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CollectionTest : public ContentRace {
protected:
    static constexpr int kStartCoins = 10;

    void SetUp() override {
        BuildContentRace(0, kStartCoins);
        Road(300);
        DisplayAndCamera();
    }
    int Coins() const { return Globals::Instance().coins; }
    int LevelCoins() const { return MainController::Instance()->LevelCoins(); }
    int MediumPulses() const {
        return static_cast<int>(std::count(Pulses().begin(), Pulses().end(), platform::HapticPulse::MediumImpact));
    }
    /// Drives the trike at full throttle until the coin total changes; false if it never does.
    bool DriveUntilPaid(TrikeVehicle& trike) {
        const int before = Coins();
        trike.Throttle(1);
        return StepUntil([&] { return Coins() != before; });
    }
};

TEST_F(CollectionTest, AFlyingCoinPaysAtTheTouchAndTheCounterShowsItWhenTheCopyArrives) {
    TrikeVehicle& trike = SpawnPlayer(0);
    platform::Ref<platform::SceneObject> coin(Place(kCoinTemplate, {0, 0, 20}));
    world->Step();
    g_journal.clear();

    ASSERT_TRUE(DriveUntilPaid(trike));
    EXPECT_EQ(Coins(), kStartCoins + 1) << "the currency is added at the touch";
    EXPECT_EQ(LevelCoins(), 1) << "and so is the race's coin count";
    EXPECT_EQ(MediumPulses(), 1);
    EXPECT_FALSE(coin) << "the coin left the track in the frame of the touch";
    EXPECT_THAT(g_journal, IsEmpty()) << "the counter is not refreshed before the copy arrives";
    // The copy flies in the camera's space.
    ASSERT_EQ(camera->GetTransform().ChildCount(), 1);
    platform::Ref<platform::SceneObject> copy(camera->GetTransform().GetChild(0)->GetSceneObject());
    EXPECT_FALSE(copy->GetComponent<PowerUp>()->Enabled());
    EXPECT_FALSE(copy->GetComponent<platform::SphereCollider>()->Enabled());

    StepSeconds(0.45f);
    EXPECT_THAT(g_journal, IsEmpty());
    ASSERT_TRUE(copy);
    // Nearly there: where the camera sees the counter, 15 m in front of it.
    const platform::Vector3 onScreen = camera->WorldToScreenPoint(copy->GetTransform().Position());
    EXPECT_NEAR(onScreen.x, kCounterOnScreen.x, 1.0f);
    EXPECT_NEAR(onScreen.y, kCounterOnScreen.y, 1.0f);
    EXPECT_NEAR(onScreen.z, 15.0f, 0.05f);
    ASSERT_TRUE(StepUntil([&] { return !g_journal.empty(); }, 10));
    EXPECT_THAT(g_journal, ElementsAre(fmt::format("coins.SetValue({})", kStartCoins + 1)));
    EXPECT_FALSE(copy) << "the copy goes when it arrives";
    world->Step();  // the bump starts with the next frame's tweens
    EXPECT_GT(counterIcon->LocalScale().x, 1.0f) << "the counter bumps when the copy arrives";
    StepSeconds(0.25f);
    EXPECT_EQ(counterIcon->LocalScale(), platform::Vector3::One());
    EXPECT_EQ(Coins(), kStartCoins + 1);
    EXPECT_EQ(LevelCoins(), 1);
}

// The counter's element may go while a copy is on its way (the display is torn down, a
// new race starts): the copy still arrives, refreshes the counter and goes, rather than
// riding along with the camera for ever.
TEST_F(CollectionTest, ACopyInFlightWhenItsTargetGoesStillArrivesAndGoes) {
    struct Case {
        const char* what;
        bool wholeObject;  // the WorldToUi's object, else the component alone
    };
    for (const Case c : {Case{"the component", false}, Case{"its object", true}}) {
        SCOPED_TRACE(c.what);
        RebuildContentRace(0, kStartCoins);
        Road(300);
        DisplayAndCamera();
        TrikeVehicle& trike = SpawnPlayer(0);
        Place(kCoinTemplate, {0, 0, 20});
        world->Step();
        g_journal.clear();
        ASSERT_TRUE(DriveUntilPaid(trike));
        ASSERT_EQ(camera->GetTransform().ChildCount(), 1);
        platform::Ref<platform::SceneObject> copy(camera->GetTransform().GetChild(0)->GetSceneObject());
        if (c.wholeObject) W().Destroy(handler->GetSceneObject());
        else W().Destroy(*handler);
        handler = nullptr;
        StepSeconds(0.6f);
        EXPECT_FALSE(copy) << "the copy goes when it arrives";
        EXPECT_EQ(camera->GetTransform().ChildCount(), 0);
        EXPECT_THAT(g_journal, ElementsAre(fmt::format("coins.SetValue({})", kStartCoins + 1)));
        EXPECT_EQ(counterIcon->LocalScale(), platform::Vector3::One()) << "no bump without its WorldToUi";
    }
}

// Before the game scene's camera exists (or once it is gone) a flight has nowhere to go:
// it ends at once rather than failing.
TEST_F(CollectionTest, WithoutACameraAFlyingCoinArrivesAtOnce) {
    RebuildContentRace(0, kStartCoins);
    Road(300);
    DisplayAndCamera(/*withCamera=*/false);
    TrikeVehicle& trike = SpawnPlayer(0);
    platform::Ref<platform::SceneObject> coin(Place(kCoinTemplate, {0, 0, 20}));
    world->Step();
    g_journal.clear();
    ASSERT_TRUE(DriveUntilPaid(trike));
    EXPECT_THAT(g_journal, ElementsAre(fmt::format("coins.SetValue({})", kStartCoins + 1)));
    EXPECT_FALSE(coin);
    EXPECT_THAT(W().FindObjectsOfType<Collectible>(), IsEmpty()) << "neither the coin nor a copy is left";
    world->Step();
    EXPECT_GT(counterIcon->LocalScale().x, 1.0f) << "the counter bumps";
}

TEST_F(CollectionTest, AHoppingCoinRefreshesAndBumpsAtOnceAndItsCopyHopsDownIntoTheTrike) {
    TrikeVehicle& trike = SpawnPlayer(0);
    platform::SceneObject& coin = Place(kCoinTemplate, {0, 0, 20});
    coin.GetComponent<Collectible>()->collectMethod = CollectMethod::JumpToPlayer;
    world->Step();
    g_journal.clear();

    ASSERT_TRUE(DriveUntilPaid(trike));
    EXPECT_THAT(g_journal, ElementsAre(fmt::format("coins.SetValue({})", kStartCoins + 1)));
    EXPECT_GT(counterIcon->LocalScale().x, 1.0f) << "the bump starts at once";
    platform::Transform& holder = collector->GetTransform();
    ASSERT_EQ(holder.ChildCount(), 1);
    platform::Ref<platform::SceneObject> copy(holder.GetChild(0)->GetSceneObject());
    const platform::Vector3 start = copy->GetTransform().LocalPosition();
    EXPECT_NEAR(copy->GetTransform().Position().z, 20, 0.05f) << "the copy starts where the coin was";

    // Over the hop the copy goes to (0, y − 2, z) of its start, shrinking, and is gone at 0.3 s.
    float lowestScale = 1;
    int frames = 0;
    for (; frames < 30 && copy; ++frames) {
        lowestScale = std::min(lowestScale, copy->GetTransform().LocalScale().x);
        const platform::Vector3 at = copy->GetTransform().LocalPosition();
        EXPECT_LE(std::abs(at.x), std::abs(start.x) + 1e-4f);
        EXPECT_NEAR(at.z, start.z, 1e-4f);
        world->Step();
    }
    EXPECT_FALSE(copy);
    EXPECT_GE(frames, 17) << "gone 0.3 s after the touch";
    EXPECT_LE(frames, 18) << "gone 0.3 s after the touch";
    EXPECT_LT(lowestScale, 0.6f);
    EXPECT_GT(lowestScale, 0.0f) << "destroyed before it has shrunk fully";
    EXPECT_EQ(Coins(), kStartCoins + 1);
}

TEST_F(CollectionTest, TheHopsJumpLandsOnItsEndPointAfterAnArc) {
    // The hop's tween on an object that stays: (0.7, 1, 3) to (0, −1, 3) as the hop of a
    // copy that starts at (0.7, 1, 3) in the trike's space, 2 m high, 0.3 s, out-quart.
    platform::Transform& t = world->Object("Copy").GetTransform();
    t.SetLocalPosition({0.7f, 1, 3});
    platform::TweenHandle hop =
        world->Tweens()
            .LocalJump(t, platform::Vector3(0, -1, 3), Collectible::kHopHeight, 1, Collectible::kHopSeconds)
            .SetEase(platform::Ease::OutQuart);
    float highest = 1;
    for (int frame = 0; frame < 18; ++frame) {  // 0.3 s
        world->Step();
        highest = std::max(highest, t.LocalPosition().y);
    }
    EXPECT_FALSE(hop.IsActive());
    EXPECT_NEAR(t.LocalPosition().x, 0, 1e-6f);
    EXPECT_NEAR(t.LocalPosition().y, -1, 1e-6f);
    EXPECT_NEAR(t.LocalPosition().z, 3, 1e-6f);
    // Along the arc y = 1 − 2p + 2 · 4p(1 − p), whose top is 2.125 at p = 0.375.
    EXPECT_NEAR(highest, 2.125f, 0.02f);
}

TEST_F(CollectionTest, RapidBumpsRestartAndNeverGrowTheCounterBeyondAQuarter) {
    struct Case {
        float secondsApart;
    };
    for (const Case c : {Case{0.05f}, Case{0.1f}, Case{0.15f}, Case{0.3f}}) {
        SCOPED_TRACE(c.secondsApart);
        counterIcon->SetLocalScale({2, 2, 2});
        handler->Start();  // takes the new start scale
        float largest = 0;
        int risesToTheTop = 0;
        float previous = 2;
        handler->Bump();
        const int framesApart = static_cast<int>(std::lround(c.secondsApart * 60));
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == framesApart) handler->Bump();
            world->Step();
            const float s = counterIcon->LocalScale().x;
            largest = std::max(largest, s);
            if (s < previous && previous > 2.0f && frame > 0) ++risesToTheTop;
            previous = s;
        }
        EXPECT_LE(largest, 2.5f + 1e-5f);
        EXPECT_GT(largest, 2.4f);
        EXPECT_EQ(counterIcon->LocalScale(), platform::Vector3(2, 2, 2)) << "back to its size";
        EXPECT_GE(risesToTheTop, 2) << "two bumps";
    }
}

// A bump stops whatever else animates the element (not only an earlier bump), so that
// nothing pulls it away from its size or place while it bumps.
TEST_F(CollectionTest, ABumpStopsEveryTweenOnTheElement) {
    struct Case {
        const char* what;
        bool scale;  // a scale tween, else a move
    };
    for (const Case c : {Case{"a swell", true}, Case{"a slide", false}}) {
        SCOPED_TRACE(c.what);
        counterIcon->SetLocalScale(platform::Vector3::One());
        counterIcon->SetPosition(kCounterOnScreen);
        handler->Start();
        platform::TweenHandle other =
            c.scale ? world->Tweens().ScaleTo(*counterIcon, 3.0f, 1.0f)
                    : world->Tweens().LocalMoveTo(*counterIcon, kCounterOnScreen + platform::Vector3(-200, 0, 0), 1.0f);
        world->Step(6);
        const platform::Vector3 at = counterIcon->Position();
        handler->Bump();
        EXPECT_FALSE(other.IsActive());
        EXPECT_EQ(counterIcon->LocalScale(), platform::Vector3::One()) << "the bump starts from the start scale";
        float largest = 0;
        for (int frame = 0; frame < 30; ++frame) {
            world->Step();
            largest = std::max(largest, counterIcon->LocalScale().x);
        }
        EXPECT_NEAR(largest, WorldToUi::kBumpScale, 0.05f);
        EXPECT_EQ(counterIcon->LocalScale(), platform::Vector3::One()) << "back to its size";
        EXPECT_EQ(counterIcon->Position(), at) << "left where the bump found it";
    }
}

TEST_F(CollectionTest, ADisabledCollectorCollectsNothing) {
    TrikeVehicle& trike = SpawnPlayer(0);
    platform::Ref<platform::SceneObject> coin(Place(kCoinTemplate, {0, 0, 20}));
    collector->SetEnabled(false);
    trike.Throttle(1);
    StepSeconds(3);
    ASSERT_GT(trike.Sphere->Position().z, 30) << "the trike went past the coin";
    EXPECT_TRUE(coin);
    EXPECT_EQ(Coins(), kStartCoins);
    EXPECT_THAT(Pulses(), IsEmpty());
}

TEST_F(CollectionTest, OnlyObjectsTaggedCollectibleWithACollectibleAreCollected) {
    struct Case {
        const char* tag;
        bool withCollectible;
        int paid;
    };
    for (const Case c : {Case{"Collectible", true, 1}, Case{"Untagged", true, 0}, Case{"Collectible", false, 0}}) {
        SCOPED_TRACE(fmt::format("{} {}", c.tag, c.withCollectible));
        const int before = Coins();
        platform::SceneObject& coin = Place(kCoinTemplate, {20, 0, 0});
        coin.SetTag(c.tag);
        if (!c.withCollectible) W().DestroyImmediate(*coin.GetComponent<Collectible>());
        platform::Ref<platform::SceneObject> coinLeft(coin);
        platform::SceneObject& probe = world->Object("Probe");
        probe.GetTransform().SetPosition({20, 5, 0});
        auto& body = probe.AddComponent<platform::RigidBody>();
        body.isKinematic = true;
        auto& trigger = probe.AddComponent<platform::SphereCollider>();
        trigger.isTrigger = true;
        probe.AddComponent<Collector>().handlers.push_back(handler);
        world->Step();
        probe.GetTransform().SetPosition({20, 1, 0});
        world->Step(3);
        EXPECT_EQ(Coins() - before, c.paid);
        W().Destroy(probe);
        if (coinLeft) W().Destroy(*coinLeft);
        world->Step();
    }
}

// Two collector spheres reach the coin in the same physics step: both touches arrive
// before the coin's object goes at the end of the frame.
TEST_F(CollectionTest, ACoinTouchedTwiceInOneStepPaysOnce) {
    struct Case {
        const char* what;
        bool twoCollectors;  // two trikes' collectors, else one collector with two spheres
        CollectMethod method;
        const char* id = "coins";
    };
    for (const Case c : {Case{"two spheres, flight", false, CollectMethod::WorldToUI},
                         Case{"two spheres, hop", false, CollectMethod::JumpToPlayer},
                         Case{"two spheres, no handler", false, CollectMethod::WorldToUI, "gems"},
                         Case{"two racers, flight", true, CollectMethod::WorldToUI},
                         Case{"two racers, hop", true, CollectMethod::JumpToPlayer},
                         Case{"two racers, no handler", true, CollectMethod::JumpToPlayer, "gems"}}) {
        SCOPED_TRACE(c.what);
        const int before = Coins();
        const int pulsesBefore = MediumPulses();
        platform::SceneObject& coin = Place(kCoinTemplate, {20, 0, 0});
        coin.GetComponent<Collectible>()->collectMethod = c.method;
        coin.GetComponent<Collectible>()->id = c.id;
        platform::Ref<platform::SceneObject> coinLeft(coin);
        std::vector<platform::SceneObject*> probes;
        for (int i = 0; i < (c.twoCollectors ? 2 : 1); ++i) {
            platform::SceneObject& probe = world->Object("Probe");
            probe.GetTransform().SetPosition({20, 10, 0});
            auto& body = probe.AddComponent<platform::RigidBody>();
            body.isKinematic = true;
            probe.AddComponent<Collector>().handlers.push_back(handler);
            for (int k = 0; k < (c.twoCollectors ? 1 : 2); ++k) {
                platform::SceneObject& sphere = world->Object("Sphere", &probe.GetTransform());
                auto& trigger = sphere.AddComponent<platform::SphereCollider>();
                trigger.isTrigger = true;
                sphere.GetTransform().SetLocalPosition({0.2f * static_cast<float>(k), 0, 0});
            }
            probes.push_back(&probe);
        }
        world->Step();
        for (platform::SceneObject* probe : probes) probe->GetTransform().SetPosition({20, 1, 0});
        world->Step(40);
        EXPECT_EQ(Coins() - before, 1);
        EXPECT_EQ(MediumPulses() - pulsesBefore, 1);
        for (platform::SceneObject* probe : probes) W().Destroy(*probe);
        if (coinLeft) W().Destroy(*coinLeft);
        world->Step();
    }
}

TEST_F(CollectionTest, ACoinWithoutAHandlerIsPaidOnceStaysAndIsReportedOncePerId) {
    TrikeVehicle& trike = SpawnPlayer(0);
    platform::Ref<platform::SceneObject> first(Place(kCoinTemplate, {0, 0, 20}));
    platform::Ref<platform::SceneObject> second(Place(kCoinTemplate, {0, 0, 40}));
    first->GetComponent<Collectible>()->id = "gems";
    second->GetComponent<Collectible>()->id = "gems";
    trike.Throttle(1);
    StepSeconds(4);
    ASSERT_GT(trike.Sphere->Position().z, 50) << "the trike went past both coins";

    EXPECT_EQ(Coins(), kStartCoins + 2) << "each pays once";
    EXPECT_TRUE(first) << "a coin without a handler stays where it is";
    EXPECT_TRUE(second);
    EXPECT_THAT(world->log.Messages(platform::LogLevel::Warning),
                ElementsAre("Collector on 'Collector': no handler for the collectible id 'gems' "
                            "(coin 'Coin')"));

    // Touched again (the trike comes back over it): no second payment.
    trike.Sphere->SetPosition({0, 1, 10});
    trike.Sphere->SetVelocity({});
    world->Step();
    StepSeconds(2);
    EXPECT_EQ(Coins(), kStartCoins + 2);
    EXPECT_EQ(world->log.Messages(platform::LogLevel::Warning).size(), 1u);
}

}  // namespace
}  // namespace content_test

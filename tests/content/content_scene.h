// A race for the content's tests: the race controller's game scene with its recording
// collaborators (tests/game/race_scene.h), plus a straight road, the player's trike from
// the shipped template with a collector, the main camera, a coin counter element with its
// WorldToUi, and coins, obstacles and crates from the shipped templates.
//
//   ContentRace race;  (as a fixture)
//   BuildContentRace(0, 10);
//   Road(200);
//   TrikeVehicle& trike = SpawnPlayer(0);
//   platform::SceneObject& coin = Place(kCoinTemplate, {0, 0, 20});
//   trike.Throttle(1);
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/collector.h"
#include "content/world_to_ui.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"
#include "platform/services/haptics.h"
#include "platform/services/services.h"
#include "tests/game/race_scene.h"
#include "track/racetrack.h"
#include "track/racetrack_road_strip.h"
#include "vehicles/trike_vehicle.h"

namespace content_test {

inline const std::string kAssets = TRIKE_ASSET_DIR;
inline const std::string kTrikeTemplate = kAssets + "/templates/test_trike.json";
inline const std::string kCoinTemplate = kAssets + "/templates/coin.json";
inline const std::string kObstacleTemplate = kAssets + "/templates/obstacle.json";
inline const std::string kCrateTemplate = kAssets + "/templates/crate.json";
inline const std::string kPickupTemplate = kAssets + "/templates/pickup.json";

/// Where the coin counter's icon sits on the 540×960 screen (pixels, origin bottom-left).
inline const platform::Vector3 kCounterOnScreen = {480, 900, 0};

/// The haptic pulses played so far.
inline const std::vector<platform::HapticPulse>& Pulses() {
    return dynamic_cast<platform::HapticsStandIn&>(platform::Services::Haptics()).Pulses();
}

class ContentRace : public game_test::RaceTest {
protected:
    platform::World& W() { return world->world; }

    /// The race controller's game scene (BuildRace), then the shipped assets for the
    /// templates (the boot scene lives in the test's data directory).
    void BuildContentRace(int levelsPassed, int coins) {
        BuildRace(levelsPassed, coins);
        W().SetAssetDirectory(kAssets);
    }

    /// A fresh run (Restart) with the same race.
    void RebuildContentRace(int levelsPassed, int coins) {
        Restart();
        world->Input().SetSource(&input);
        BuildContentRace(levelsPassed, coins);
    }

    /// A straight flat road of that length (metres) from the origin along +z.
    Racetrack& Road(float length) {
        platform::SceneObject& object = world->Object("Track");
        object.SetActive(false);
        Racetrack& track = object.AddComponent<Racetrack>();
        auto& child = world->Object("Curve 0", &object.GetTransform());
        auto& curve = child.AddComponent<RacetrackCurve>();
        curve.Index = 0;
        curve.Length = length;
        object.SetActive(true);
        RacetrackRoadStrip::Build(track, {});
        return track;
    }

    /// A copy of a template at a world position, facing +z.
    platform::SceneObject& Place(const std::string& templatePath, platform::Vector3 position) {
        platform::SceneObject& root = W().LoadTemplate(templatePath);
        return W().Instantiate(root, position + root.GetTransform().LocalPosition(), root.GetTransform().Rotation());
    }

    /// The player's trike on the road at z, heading +z: its body's object is tagged
    /// "Player", and a collector (a trigger sphere of radius 1.2 m) rides on the body.
    TrikeVehicle& SpawnPlayer(float z, const std::string& tag = "Player") {
        platform::SceneObject& root = W().LoadTemplate(kTrikeTemplate);
        platform::SceneObject& copy = W().Instantiate(root, {0, 0, z}, platform::Quaternion::Identity());
        TrikeVehicle* trike = copy.GetComponent<TrikeVehicle>();
        EXPECT_NE(trike, nullptr);
        platform::SceneObject& body = trike->Sphere->GetSceneObject();
        body.SetTag(tag);
        platform::SceneObject& pickup = world->Object("Collector", &body.GetTransform());
        pickup.SetLayer(platform::kIgnoreRaycastLayer);
        auto& trigger = pickup.AddComponent<platform::SphereCollider>();
        trigger.isTrigger = true;
        trigger.radius = 1.2f;
        collector = &pickup.AddComponent<Collector>();
        if (handler) collector->handlers.push_back(handler);
        return *trike;
    }

    /// The main camera 10 m behind and 5 m above the origin, looking along +z, and the coin
    /// counter's icon with the WorldToUi of the id "coins" (it starts in the next frame).
    /// Made before the trike, whose collector then hands coins to it.
    void DisplayAndCamera(bool withCamera = true) {
        if (withCamera) {
            platform::SceneObject& cam = world->Object("Main Camera");
            cam.SetTag(platform::Camera::kMainCameraTag);
            cam.GetTransform().SetPosition({0, 5, -10});
            camera = &cam.AddComponent<platform::Camera>();
        }
        platform::SceneObject& icon = world->Object("Coin Icon");
        icon.GetTransform().SetPosition(kCounterOnScreen);
        counterIcon = &icon.GetTransform();
        handler = &world->Add<WorldToUi>("Coin Target");
        handler->id = "coins";
        handler->uiElement = counterIcon;
    }

    /// Steps frames until pred holds (checked after each), at most maxFrames; true if it held.
    template <class Pred> bool StepUntil(Pred pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            world->Step();
            if (pred()) return true;
        }
        return false;
    }

public:
    // What the helpers made, for the tests to reach.
    platform::Camera* camera = nullptr;
    platform::Transform* counterIcon = nullptr;
    WorldToUi* handler = nullptr;
    Collector* collector = nullptr;
};

}  // namespace content_test

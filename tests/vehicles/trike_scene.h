// A headless world with a track, a road of triangles laid along its path (with optional
// walls) and test trikes made from the shipped template, for the driving tests.
//
//   TrikeScene s;
//   s.Straight(400);                       // a flat straight track and its road
//   TrikeVehicle& trike = s.SpawnTrike({0, 0, 0}, 0);
//   trike.Throttle(1);
//   s.w.Step(300);
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/world.h"
#include "tests/support/test_world.h"
#include "track/racetrack.h"
#include "track/racetrack_road_strip.h"
#include "vehicles/trike_vehicle.h"

namespace trike_test {

inline const std::string kTrikeTemplate = std::string(TRIKE_ASSET_DIR) + "/templates/test_trike.json";

/// One curve of a test track: an arc of length (metres) and angles (pitch, yaw change, bank).
struct ArcSpec {
    float length = 0;
    platform::Vector3 angles;
};

class TrikeScene {
public:
    TestWorld w;
    Racetrack* track = nullptr;
    /// The road's pieces laid by Track (its walls are children of them).
    std::vector<platform::SceneObject*> road;

    /// A track of arcs from the origin heading +z, and its road (walls of wallHeight metres, 0 for none).
    Racetrack& Track(std::initializer_list<ArcSpec> arcs, float wallHeight = 0) {
        platform::SceneObject& object = w.Object("Track");
        object.SetActive(false);
        track = &object.AddComponent<Racetrack>();
        int index = 0;
        for (const ArcSpec& arc : arcs) {
            auto& child = w.Object("Curve " + std::to_string(index), &object.GetTransform());
            auto& curve = child.AddComponent<RacetrackCurve>();
            curve.Index = index++;
            curve.Length = arc.length;
            curve.Angles = arc.angles;
        }
        object.SetActive(true);
        RacetrackRoadStrip::Options options;
        options.WallHeight = wallHeight;
        road = RacetrackRoadStrip::Build(*track, options);
        return *track;
    }
    Racetrack& Straight(float length) { return Track({{length, {}}}); }

    /// A trike from the template, its heading at position (on the road: the sphere rests on it)
    /// facing a yaw of degrees.
    TrikeVehicle& SpawnTrike(platform::Vector3 position, float yawDegrees) {
        platform::SceneObject& templateRoot = w.world.LoadTemplate(kTrikeTemplate);
        platform::SceneObject& copy =
            w.world.Instantiate(templateRoot, position, platform::Quaternion::Euler(0, yawDegrees, 0));
        TrikeVehicle* trike = copy.GetComponent<TrikeVehicle>();
        EXPECT_NE(trike, nullptr);
        return *trike;
    }
};

/// The velocity in the trike's heading frame (x right, y up, z forward).
inline platform::Vector3 LocalVelocity(const TrikeVehicle& trike) {
    return trike.Vehicle->InverseTransformDirection(trike.Sphere->Velocity());
}

}  // namespace trike_test

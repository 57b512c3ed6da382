// Builds small tracks for the track tests: the track object stays inactive while its
// curves are added, so the track sees all of them when it is created (activated).
//
//   trike_test::TestWorld w;
//   TrackBuilder b(w);
//   b.Arc(10, {0, 90, 0});
//   Racetrack& track = b.Build();
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_world.h"
#include "track/racetrack.h"

class TrackBuilder {
public:
    explicit TrackBuilder(trike_test::TestWorld& w, const std::string& name = "Track")
        : world(w), object(w.Object(name)) {
        object.SetActive(false);
        track = &object.AddComponent<Racetrack>();
    }

    RacetrackCurve& Arc(float length, platform::Vector3 angles = {}) {
        RacetrackCurve& curve = NewCurve();
        curve.Length = length;
        curve.Angles = angles;
        return curve;
    }
    RacetrackCurve& Bezier(platform::Vector3 endPosition, platform::Vector3 angles = {}) {
        RacetrackCurve& curve = NewCurve();
        curve.Type = RacetrackCurveType::Bezier;
        curve.EndPosition = endPosition;
        curve.Angles = angles;
        return curve;
    }
    /// Activates the track object: the track is created and generates its path.
    Racetrack& Build() {
        object.SetActive(true);
        return *track;
    }

    trike_test::TestWorld& world;
    platform::SceneObject& object;
    Racetrack* track = nullptr;

private:
    RacetrackCurve& NewCurve() {
        const int index = object.GetTransform().ChildCount();
        auto& child = world.Object("Curve " + std::to_string(index), &object.GetTransform());
        RacetrackCurve& curve = child.AddComponent<RacetrackCurve>();
        curve.Index = index;
        return curve;
    }
};

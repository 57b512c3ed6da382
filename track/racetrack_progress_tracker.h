// Keeps a car on the track: every physics step it casts rays down from the car towards
// the road of the curve it is on and of the next curves, finds out which curve it is
// over, counts laps with their times, and when the car has been off the road too long it
// puts the car back at the respawn point of its curve (or of the nearest earlier curve
// that allows respawning), at rest. Sits on a car with a rigid body; the road colliders
// carry a RacetrackSurface naming their curves.
#pragma once

#include "platform/core/vector3.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"

class Racetrack;

class RacetrackProgressTracker : public platform::Behaviour {
public:
    // ---- Configuration ----
    /// The track to follow; when none, the track found in the scene (searched once).
    platform::Ref<Racetrack> racetrack;
    /// How many curves are tested per step, starting with the current one.
    int CurveSearchAhead = 2;
    /// Off-road time after which the car is put back, seconds.
    float OffRoadTimeout = 10;
    /// Whether the car is put back automatically.
    bool AutoReset = true;
    /// Origin of the rays in the car body's local space, metres.
    platform::Vector3 RayOffset;

    template <class V> void Fields(V& v) {
        v("racetrack", racetrack);
        v("CurveSearchAhead", CurveSearchAhead);
        v("OffRoadTimeout", OffRoadTimeout);
        v("AutoReset", AutoReset);
        v("RayOffset", RayOffset);
    }

    // ---- State ----
    /// The rigid body on the same object, taken before the first frame.
    platform::Ref<platform::RigidBody> carBody;
    /// The track found by scene search when racetrack is not set.
    platform::Ref<Racetrack> racetrackInstance;
    /// Index of the curve the car was last found over; must be a valid curve index when
    /// tracking starts (PutCarOnRoad clamps it, tracking does not).
    int currentCurve = 0;
    /// Completed laps.
    int lapCount = 0;
    /// Time spent off the road, seconds.
    float offRoadTimer = 0;
    /// Whether the last step found road of a tested curve below the car.
    bool isAboveRoad = false;
    /// Lap times, seconds; a best time of 0 means none yet.
    float LastLapTime = 0;
    float BestLapTime = 0;
    float CurrentLapTime = 0;

    void Start() override;
    void FixedUpdate() override;

    /// Puts the car at its curve's respawn point now, at rest. Logs an error and leaves the
    /// car where it is without a track, or when the track's curve information is missing
    /// or empty.
    void PutCarOnRoad();
    /// The routine started when the car has been off the road too long: PutCarOnRoad, at
    /// once, in a routine that lasts a frame. Cars that need more (a fade) replace it.
    virtual platform::Routine PutCarOnRoadCoroutine();

private:
    // racetrack if set, else the track found in the scene on the first call without one.
    Racetrack* FindTrack();
    // The lap just completed: counts it and keeps its time.
    void CompleteLap();

    bool _searchedForTrack = false;
};

// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: TrikeVehicle, the one driving model of every trike, the player's and the
// opponents'. A trike is a sphere rigid body that rolls on the road and carries all of the
// physics, plus transforms that follow it: the heading (pure yaw, one metre below the
// sphere's centre), the visible model (tilted to the ground), the steered front wheel, the
// rear kit, the holder of the trail effects and the two rear wheel points.
//
// It is driven by two numbers, steer in [−1, 1] (positive turns right, towards a larger yaw)
// and throttle in [0, 1]: the player control feeds them from the pointer through
// ControlInput, the opponents set them with Steer and Throttle. Every frame the trike turns
// its heading, poses its parts, tracks drifting and lays skid marks; every physics step it
// casts its three ground rays, tilts the model, pushes the sphere, adds its own gravity and
// rewrites the sphere's velocity in the heading frame (sideways grip, forward speed cap).
// Metres, seconds, degrees.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/curve.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/fields/codec.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"
#include "track/racetrack.h"
#include "track/racetrack_path.h"
#include "vehicles/skidmarks.h"

class TrikeVehicle : public platform::Behaviour {
public:
    /// Bounds of the values a scene file may give where another value would break the
    /// model: the speed cap divides the steering speed factor, the sampling step divides
    /// segment indices.
    static constexpr platform::FieldRange kMaxVelocityRange{0.001, 1000.0, "a speed cap", "m/s"};
    static constexpr platform::FieldRange kSegmentSamplingRange{1.0, 1000000.0, "a sampling step", "segments"};

    // ---- Scene references ----
    /// The physical body (with a sphere collider); all forces go to it.
    platform::Ref<platform::RigidBody> Sphere;
    /// The heading: pure yaw, placed every physics step one metre below the sphere's centre.
    platform::Ref<platform::Transform> Vehicle;
    /// The visible trike: its up axis follows the ground, its yaw is the heading's.
    platform::Ref<platform::Transform> Model;
    /// Front wheel and fork, turned with the steering angle.
    platform::Ref<platform::Transform> Wheel;
    /// Rear part of the body, yawed with the steering angle; its forward axis is the
    /// reference of drift detection.
    platform::Ref<platform::Transform> RearKit;
    /// Holder of the trail effects, tilted about its local x axis with the steering.
    platform::Ref<platform::Transform> TrailContainer;
    /// Points at the rear wheels: origins of the wheel rays and places of the skid marks.
    platform::Ref<platform::Transform> WheelRearLeftPos;
    platform::Ref<platform::Transform> WheelRearRightPos;
    /// Material of the skid marks.
    std::shared_ptr<platform::Material> TrailMat;

    // ---- Configuration ----
    /// Length of the ground ray, cast from 0.5 m above the heading's origin, metres.
    float GroundDistance = 0.2f;
    /// Length of each rear wheel ray, metres.
    float WheelGroundDistance = 0.2f;
    /// False: ControlInput does nothing and the steering angle always moves at SteerCenterSpeed.
    bool Controlable = true;
    /// Drive acceleration at full throttle, m/s².
    float Acceleration = 20;
    /// Rate of the smooth step of the drive acceleration towards its target, per second.
    float AccelerationSpeed = 12;
    /// Sideways grip: the share of the sideways velocity kept per physics step is 0.9 + 0.1 × Drift.
    float Drift = 0;
    /// Angle between the velocity and the rear kit's forward axis above which the trike slides, degrees.
    float DriftThreshold = 10;
    /// Grace time of the drift state after the last sliding frame, seconds of ground time.
    float DriftTime = 1;
    /// Extra downward acceleration added every physics step, m/s².
    float Gravity = 20;
    /// Change of steer per second in input scheme 2.
    float WheelTurnSpeed = 4;
    /// Steering angle at full steer and full speed, degrees.
    float MaxSteerAngle = 35;
    /// Rate at which the steering angle approaches its target while steering, per second.
    float SteerSpeed = 4;
    /// Rate at which it approaches its target when steer is 0 or the trike is not controllable.
    float SteerCenterSpeed = 8;
    /// Factor on SteerSpeed, sampled at abs(steer). A new trike steers at the full rate.
    platform::Curve SteerCurve = platform::Curve::Constant(0.0f, 1.0f, 1.0f);
    /// Interpolation rate of the heading turn, per second.
    float VehicleRotationSpeed = 2;
    /// Front wheel yaw per degree of steering angle (applied with the opposite sign).
    float WheelTurnMul = 1.5f;
    /// Rear kit yaw per degree of steering angle.
    float BodyTurnMul = 1.5f;
    /// Forward speed cap, m/s; also the scale of the steering speed factor and of the drift speed test.
    float MaxVelocity = 30;
    /// Forward speed cap while drifting, m/s.
    float MaxDriftVelocity = 30;
    /// Base drag sensitivity of input schemes 0 and 1.
    float Sens = 1;
    /// Additional drag sensitivity, sampled at the drag size (empty: none).
    platform::Curve SensCurve;
    /// Pointer input scheme, 0 to 4 (any other value works as 0).
    int InputMethod = 0;
    /// Input scheme 3 keeps every n-th segment of the track's path.
    int segmentSampling = 4;
    /// Search radius of input scheme 3, metres.
    float maxDistanceToCheck = 20;

    template <class V> void Fields(V& v) {
        v("Sphere", Sphere);
        v("Vehicle", Vehicle);
        v("Model", Model);
        v("Wheel", Wheel);
        v("RearKit", RearKit);
        v("TrailContainer", TrailContainer);
        v("WheelRearLeftPos", WheelRearLeftPos);
        v("WheelRearRightPos", WheelRearRightPos);
        v("TrailMat", TrailMat);
        v("GroundDistance", GroundDistance);
        v("WheelGroundDistance", WheelGroundDistance);
        v("Controlable", Controlable);
        v("Acceleration", Acceleration);
        v("AccelerationSpeed", AccelerationSpeed);
        v("Drift", Drift);
        v("DriftThreshold", DriftThreshold);
        v("DriftTime", DriftTime);
        v("Gravity", Gravity);
        v("WheelTurnSpeed", WheelTurnSpeed);
        v("MaxSteerAngle", MaxSteerAngle);
        v("SteerSpeed", SteerSpeed);
        v("SteerCenterSpeed", SteerCenterSpeed);
        v("SteerCurve", SteerCurve);
        v("VehicleRotationSpeed", VehicleRotationSpeed);
        v("WheelTurnMul", WheelTurnMul);
        v("BodyTurnMul", BodyTurnMul);
        v("MaxVelocity", MaxVelocity, kMaxVelocityRange);
        v("MaxDriftVelocity", MaxDriftVelocity);
        v("Sens", Sens);
        v("SensCurve", SensCurve);
        v("InputMethod", InputMethod);
        v("segmentSampling", segmentSampling, kSegmentSamplingRange);
        v("maxDistanceToCheck", maxDistanceToCheck);
    }

    // ---- State (read by the player control, the kick, the race progress and tests) ----
    /// Results of the ground ray and the two wheel rays of the last physics step.
    bool onGround = false;
    bool wheelLeftGround = false;
    bool wheelRightGround = false;
    /// Their hit records; a ray that hits nothing leaves an all-zero record.
    platform::RaycastHit hitOn;
    platform::RaycastHit hitOnWheelLeft;
    platform::RaycastHit hitOnWheelRight;
    /// The driving inputs.
    float steer = 0;
    float throttle = 0;
    /// The current drive acceleration, m/s².
    float speedTarget = 0;
    /// The current steering angle, degrees.
    float rotateTarget = 0;
    /// The drift state: drifting now, grace time left (seconds), length of the current drift (seconds).
    bool isDrift = false;
    float driftTimeLeft = 0;
    float totalDriftTime = 0;
    /// The two skid-mark renderers made at start.
    platform::Ref<Skidmarks> skidmarksLeft;
    platform::Ref<Skidmarks> skidmarksRight;
    /// The last mark section of each rear wheel's open strip; −1 for none.
    int lastSkidLeft = -1;
    int lastSkidRight = -1;
    /// The front wheel's local rotation at start.
    platform::Quaternion frontWheelStartRotation;
    /// The normalised pointer position at the last press.
    platform::Vector3 lastMousePos;
    /// Input scheme 3: the scene's track, its thinned path, and the last search's result.
    platform::Ref<Racetrack> track;
    std::vector<RacetrackSegmentPtr> points;
    float minDistanceToSegmentSqr = 0;
    int bestIndex = 0;
    RacetrackSegmentPtr lastSegment;

    // ---- Read-only properties ----
    bool OnGround() const { return onGround; }
    float TotalDriftTime() const { return totalDriftTime; }
    /// The front wheel's local yaw as Euler angles report it, degrees in [0, 360).
    float KitAngleOffsetToDirection() const;

    // ---- Operations ----
    void Start() override;
    /// The frame step: heading, poses, low-speed stop, drift state, skid marks.
    void Update() override;
    /// The physics step: rays, model tilt, drive, gravity, velocity rewrite, heading position.
    void FixedUpdate() override;

    /// throttle = value clamped to [0, 1].
    void Throttle(float value);
    /// steer = value clamped to [−1, 1].
    void Steer(float value);
    float GetSteer() const { return steer; }
    /// Runs the input scheme InputMethod selects, when Controlable.
    void ControlInput();
    /// No steer, no throttle, and the sphere's velocity × 0.92 (called every frame to brake).
    void Stop();
    /// Brakes the sphere for good: linear drag 1, its collider's friction 1.
    void Finish();
    /// Zeroes the motion, faces the yaw (degrees) with neutral poses and blinks five times.
    void ResetTransform(float angle);
    /// Zeroes the motion and sets the heading and poses to a yaw of y degrees.
    void SetRotation(float y);
    /// Starts Blink(5).
    void Blink();
    /// Hides and shows the trike's enabled renderers times times (0.06 s off, 0.1 s on).
    platform::Routine Blink(int times);

private:
    // The input schemes of ControlInput.
    void getInput();
    void getInput1();
    void getInput2();
    void getInput3();
    void getInput4();
    // Schemes 0 and 1: drag steering with the given sign.
    void DragSteering(float sign);
    void initSkids();
    platform::Ref<Skidmarks> MakeSkids(const char* name);
    void UpdateDriftState(platform::Vector3 v, float dt);
    void skids();
    // Casts one ray of the default layer selection; the record is all zero on a miss.
    bool CastDown(const platform::Physics& physics, platform::Vector3 origin, float length,
                  platform::RaycastHit& hit) const;
};

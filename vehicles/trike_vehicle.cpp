/*
 * Turns steer and throttle into the motion of a sphere body and the poses of the parts that follow
 * it. ControlInput or an outside caller sets the two inputs, and Update smooths them into
 * rotateTarget and speedTarget, turns the heading and decides the drift state. FixedUpdate then
 * pushes the sphere with speedTarget along the heading Update left, and its ground flags go back
 * to the drift test and skid marks of later frames. Start has to run before either, since the
 * wheel poses build on the rotation it records. Optional parts are tested before use, so a trike
 * lacking one skips that pose.
 */
#include "vehicles/trike_vehicle.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/mathf.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "track/racetrack_curve.h"
#include "track/racetrack_segment.h"
#include "util/input_ex.h"

using platform::Mathf;
using platform::Quaternion;
using platform::Vector3;

TRIKE_COMPONENT(TrikeVehicle);

namespace {

// Layer of the skid-mark objects: the one default casts skip.
constexpr int kSkidLayer = 2;
// Below this speed (m/s), with no throttle, the trike is brought to rest.
constexpr float kStopSpeed = 4.0f;
// Rate of the low-speed stop of the frame step, per second.
constexpr float kStopRate = 15.0f;
// Rate of the trail holder's tilt, per second, and its tilt at full steering angle, degrees.
constexpr float kTrailTiltRate = 6.0f;
constexpr float kTrailTiltMax = 1.7f;
// Rate of the model's tilt towards the ground normal, per second of physics time.
constexpr float kTiltRate = 8.0f;
// The velocity kept by Stop, per call.
constexpr float kStopFactor = 0.92f;
// Share of MaxVelocity above which sliding counts as a drift.
constexpr float kDriftSpeedShare = 0.2f;
// The heading sits this far below the sphere's centre, metres.
constexpr Vector3 kHeadingOffset{0.0f, -1.0f, 0.0f};
// The ground ray starts this far above the heading, metres.
constexpr Vector3 kGroundRayLift{0.0f, 0.5f, 0.0f};

// a + (b − a) × s with s = 3t² − 2t³, t clamped to [0, 1].
float SmoothStep(float a, float b, float t) {
    // Callers pass time step × rate, which exceeds 1 on a long frame; unclamped, the cubic would
    // fall back past a. With a = 0, b = 20 and t = 0.2, s is 0.12 − 0.016 = 0.104 and the result
    // 2.08.
    t = Mathf::Clamp01(t);
    const float s = 3.0f * t * t - 2.0f * t * t * t;
    return a + (b - a) * s;
}

Quaternion Yaw(float degrees) { return Quaternion::Euler(0.0f, degrees, 0.0f); }

}  // namespace

// The yaw includes the wheel's start rotation. With a start rotation of identity and a steering
// angle of 10 degrees, Update poses the wheel at −15, which reads back here as 345.
float TrikeVehicle::KitAngleOffsetToDirection() const { return Wheel ? Wheel->LocalEulerAngles().y : 0.0f; }

void TrikeVehicle::Start() {
    if (Wheel) frontWheelStartRotation = Wheel->LocalRotation();
    // Made before the track search, because that search can return early and the trike still needs
    // its skid marks.
    initSkids();
    Racetrack* found = GetWorld().FindObjectOfType<Racetrack>();
    if (found == nullptr) {
        platform::Log::Error("Racetrack is not found");
        return;
    }
    track = found;
    points.clear();
    // A step of at least 1 keeps the loop below advancing. With a step of 4, ten segments leave
    // numbers 0, 4 and 8 in points.
    const int step = std::max(1, segmentSampling);
    const std::vector<RacetrackSegmentPtr>& segments = found->Segments();
    for (size_t i = 0; i < segments.size(); i += static_cast<size_t>(step)) points.push_back(segments[i]);
}

platform::Ref<Skidmarks> TrikeVehicle::MakeSkids(const char* name) {
    platform::SceneObject& object = GetWorld().CreateObject(name);
    // Keeps the marks out of the rays of CastDown, which use the default layer selection.
    object.SetLayer(kSkidLayer);
    Skidmarks& marks = object.AddComponent<Skidmarks>();
    marks.skidmarksMaterial = TrailMat;
    return marks;
}

void TrikeVehicle::initSkids() {
    skidmarksLeft = MakeSkids("Skid Left");
    skidmarksRight = MakeSkids("Skid Right");
}

// ---- Driving inputs ----

void TrikeVehicle::Throttle(float value) { throttle = Mathf::Clamp(value, 0.0f, 1.0f); }

void TrikeVehicle::Steer(float value) { steer = Mathf::Clamp(value, -1.0f, 1.0f); }

void TrikeVehicle::ControlInput() {
    // The inputs keep their last values here, so a trike that loses control goes on with the steer
    // and throttle it had until something sets them.
    if (!Controlable) return;
    switch (InputMethod) {
        case 1: getInput1(); break;
        case 2: getInput2(); break;
        case 3: getInput3(); break;
        case 4: getInput4(); break;
        default: getInput(); break;
    }
    // The schemes write the fields directly and may leave the range, so both are clamped before
    // anyone else reads them.
    Steer(steer);
    Throttle(throttle);
}

// Steer follows the pointer's offset from the press point and is computed afresh on each call, so
// a release drops both inputs to 0. Recording the press before the held test makes the offset 0 on
// the first frame of a drag.
void TrikeVehicle::DragSteering(float sign) {
    const platform::Input& input = GetWorld().GetSystem<platform::Input>();
    steer = 0;
    throttle = 0;
    if (input.PointerWentDown()) lastMousePos = InputEx::GetMousePos();
    if (input.PointerHeld()) {
        throttle = 1;
        // The drag since the press, in normalised units (the screen is 2 wide).
        const float dx = InputEx::GetMousePos().x - lastMousePos.x;
        // The curve is sampled no further than 1, though a drag can be up to 2 wide. With Sens 1
        // and a curve value of 0.5, a drag of 0.4 gives 0.4 × 1.5 = 0.6.
        const float k = SensCurve.Evaluate(std::min(std::fabs(dx), 1.0f)) + Sens;
        steer = sign * dx * k;
    }
}

// Drag steering with the sign inverted: dragging right steers left.
void TrikeVehicle::getInput() { DragSteering(-1.0f); }

void TrikeVehicle::getInput1() { DragSteering(1.0f); }

// Steer builds up over frames while the pointer is held on one half of the screen, and only a
// release returns it to 0. At WheelTurnSpeed 4 it goes from 0 to full in 0.25 s; the clamp in
// ControlInput stops it from winding up beyond that.
void TrikeVehicle::getInput2() {
    const platform::Input& input = GetWorld().GetSystem<platform::Input>();
    throttle = 1;
    if (input.PointerWentDown()) lastMousePos = InputEx::GetMousePos();
    if (input.PointerHeld()) {
        const float turn = WheelTurnSpeed * GetWorld().GetTime().DeltaTime();
        steer += InputEx::GetMousePos().x >= 0.0f ? turn : -turn;
    }
    if (input.PointerWentUp()) steer = 0;
}

// Steers fully in the turning direction of the nearest curved segment within the search radius,
// and straight on when there is none. Straight segments are passed over even when they are closer.
void TrikeVehicle::getInput3() {
    const platform::Input& input = GetWorld().GetSystem<platform::Input>();
    steer = 0;
    throttle = 1;
    if (!input.PointerHeld()) return;
    // Distances are compared squared, so a radius of 20 starts the search at 400. Each match
    // lowers the limit, which leaves the nearest one at the end.
    minDistanceToSegmentSqr = maxDistanceToCheck * maxDistanceToCheck;
    float a = 0;
    const Vector3 position = Sphere ? Sphere->Position() : GetTransform().Position();
    for (size_t i = 0; i < points.size(); ++i) {
        const RacetrackSegmentPtr& segment = points[i];
        const float d2 = (position - segment->Position).SqrMagnitude();
        const RacetrackCurve* curve = segment->Curve.Get();
        if (d2 < minDistanceToSegmentSqr && curve != nullptr && curve->Angles.y != 0.0f) {
            minDistanceToSegmentSqr = d2;
            // An index into the thinned points, not into the track's segments. It and lastSegment
            // keep their former values when a search finds nothing.
            bestIndex = static_cast<int>(i);
            lastSegment = segment;
            a = curve->Angles.y > 0.0f ? 1.0f : -1.0f;
        }
    }
    steer = a;
    platform::Log::Info(fmt::format("{}", a));
}

void TrikeVehicle::getInput4() {
    const platform::Input& input = GetWorld().GetSystem<platform::Input>();
    throttle = 1;
    if (input.PointerWentDown()) {
        // A steer of 0 has no sign to flip, so it is seeded with 1 first. The first press
        // therefore gives −1, the next 1, and so on.
        if (steer == 0.0f) steer = 1;
        steer = -steer;
    }
}

// ---- Frame step ----

void TrikeVehicle::Update() {
    const float dt = GetWorld().GetTime().DeltaTime();
    Steer(steer);
    Throttle(throttle);

    // The step starts from the current value each frame, so the drive closes a share of the
    // remaining gap and nears its target gradually, both when throttle rises and when it falls.
    speedTarget = SmoothStep(speedTarget, throttle * Acceleration, dt * AccelerationSpeed);

    Vector3 v = Sphere ? Sphere->Velocity() : Vector3::Zero();
    // The lower bound leaves half of the steering at a standstill: with MaxSteerAngle 35 and full
    // steer, the target is 17.5 degrees up to 15 m/s and 35 from 30 m/s.
    const float f = Mathf::Clamp(v.Magnitude() / MaxVelocity, 0.5f, 1.0f);
    const float targetAngle = f * MaxSteerAngle * steer;
    const float rate =
        steer != 0.0f && Controlable ? dt * SteerSpeed * SteerCurve.Evaluate(std::fabs(steer)) : dt * SteerCenterSpeed;
    // The clamp lets a long frame land on the target instead of swinging past it.
    rotateTarget = rotateTarget + (targetAngle - rotateTarget) * Mathf::Clamp01(rate);

    if (Vehicle) {
        const Quaternion current = Vehicle->Rotation();
        // The target is set relative to the present yaw, so the steering angle acts as a turning
        // rate, not as a final heading. At 35 degrees, VehicleRotationSpeed 2 and a frame of 0.02
        // s, the heading turns 35 × 0.04 = 1.4 degrees.
        const Quaternion target = Yaw(current.EulerAngles().y + rotateTarget);
        Vehicle->SetRotation(Quaternion::Slerp(current, target, dt * VehicleRotationSpeed));
    }
    if (Wheel) Wheel->SetLocalRotation(frontWheelStartRotation * Yaw(-rotateTarget * WheelTurnMul));
    if (RearKit) RearKit->SetLocalRotation(Yaw(rotateTarget * BodyTurnMul));
    if (TrailContainer) {
        // A trike set never to steer (MaxSteerAngle 0) keeps its trails level.
        const float tilt = MaxSteerAngle != 0.0f ? std::fabs(targetAngle) / MaxSteerAngle * kTrailTiltMax : 0.0f;
        // The tilt comes from the target angle, speed factor included: at full steer it is 0.85
        // degrees up to half of MaxVelocity and 1.7 at full speed.
        TrailContainer->SetLocalRotation(Quaternion::Slerp(TrailContainer->LocalRotation(),
                                                           Quaternion::Euler(tilt, 0.0f, 0.0f), dt * kTrailTiltRate));
    }

    if (throttle == 0.0f && v.Magnitude() < kStopSpeed && Sphere) {
        // A frame of 0.02 s removes 30 % of the velocity. The clamp makes frames longer than 1/15
        // s stop the sphere rather than reverse it.
        v = v * (1.0f - Mathf::Clamp01(dt * kStopRate));
        Sphere->SetVelocity(v);
    }

    // The drift state comes first because skids reads isDrift; v is the velocity after any slowing
    // above.
    UpdateDriftState(v, dt);
    skids();
}

// A slide needs ground contact, an angle above DriftThreshold and, at MaxVelocity 30, more than 6
// m/s. Every sliding frame refills the grace time. The total grows only in sliding frames but
// survives the grace time, so two slides 0.3 s apart count as one drift when DriftTime is 1.
void TrikeVehicle::UpdateDriftState(Vector3 v, float dt) {
    const Vector3 kitForward = RearKit ? RearKit->Forward() : Vector3::Forward();
    const bool slides = onGround && Vector3::Angle(v, kitForward) > DriftThreshold;
    isDrift = slides && v.Magnitude() > kDriftSpeedShare * MaxVelocity;
    float left = driftTimeLeft;
    if (isDrift) {
        driftTimeLeft = DriftTime;
        left = DriftTime;
    }
    if (isDrift && left > 0.0f) totalDriftTime += dt;
    if (left <= 0.0f) totalDriftTime = 0;
    // Time in the air does not use up the grace time, so a drift can continue after a jump. On the
    // ground the value runs on below zero, which readers must treat as expired.
    if (onGround) driftTimeLeft = left - dt;
}

// Each wheel passes its last section's index back to AddSkidMark to extend the same strip, and −1
// starts a new one. A wheel that leaves the ground by itself breaks only its own strip.
void TrikeVehicle::skids() {
    if (!onGround || !isDrift) {
        lastSkidLeft = -1;
        lastSkidRight = -1;
        return;
    }
    if (wheelLeftGround && skidmarksLeft && WheelRearLeftPos)
        lastSkidLeft = skidmarksLeft->AddSkidMark(WheelRearLeftPos->Position(), Vector3::Down(),
                                                  platform::Color::Black(), lastSkidLeft);
    else lastSkidLeft = -1;
    if (wheelRightGround && skidmarksRight && WheelRearRightPos)
        lastSkidRight = skidmarksRight->AddSkidMark(WheelRearRightPos->Position(), Vector3::Down(),
                                                    platform::Color::Black(), lastSkidRight);
    else lastSkidRight = -1;
}

// ---- Physics step ----

bool TrikeVehicle::CastDown(const platform::Physics& physics, Vector3 origin, float length,
                            platform::RaycastHit& hit) const {
    // The records are members reused each step. Clearing first means a miss cannot leave the
    // previous ground normal behind, on which the model tilt depends.
    hit = platform::RaycastHit{};
    return physics.Raycast(origin, Vector3::Down(), hit, length);
}

void TrikeVehicle::FixedUpdate() {
    if (!Sphere || !Vehicle) return;
    const float step = platform::Time::FixedDeltaTime();

    // The system is looked up once for the three rays.
    const platform::Physics& physics = GetWorld().GetSystem<platform::Physics>();
    // The heading still stands where the previous step put it. With GroundDistance 0.2 the ray
    // covers the stretch from 0.5 to 0.7 m below the sphere's centre of that step.
    onGround = CastDown(physics, Vehicle->Position() + kGroundRayLift, GroundDistance, hitOn);
    wheelLeftGround =
        WheelRearLeftPos && CastDown(physics, WheelRearLeftPos->Position(), WheelGroundDistance, hitOnWheelLeft);
    wheelRightGround =
        WheelRearRightPos && CastDown(physics, WheelRearRightPos->Position(), WheelGroundDistance, hitOnWheelRight);

    const float headingYaw = Vehicle->EulerAngles().y;
    if (Model) {
        // After a missed ray the normal is zero: u keeps the current up's direction.
        const Vector3 up = Model->Up();
        const Vector3 u = up + (hitOn.normal - up) * Mathf::Clamp01(step * kTiltRate);
        // The yaw is applied first and the tilt second, so the model turns about its own up axis
        // and leans with the slope whichever way it faces.
        Model->SetRotation(Quaternion::FromToRotation(Vector3::Up(), u) * Yaw(headingYaw));
    }

    platform::RigidBody& body = *Sphere;
    if (onGround && throttle > 0.0f && Model) {
        // Projecting onto the ground plane removes the part of the push that would press the trike
        // into the road or lift it off.
        const Vector3 drive = Vector3::ProjectOnPlane(Model->Forward() * speedTarget, hitOn.normal);
        body.AddForce(drive, platform::ForceMode::Acceleration);
    }
    body.AddForce(Vector3(0.0f, -Gravity, 0.0f), platform::ForceMode::Acceleration);

    // The forces above act in the integration after this step; the rewrite sees the
    // velocity as it stands now.
    const Vector3 v = body.Velocity();
    const Vector3 l = Vehicle->InverseTransformDirection(v);
    // The grace time counts as drifting here, so the cap does not jump when a slide is interrupted
    // for a moment.
    const float cap = isDrift || driftTimeLeft > 0.0f ? MaxDriftVelocity : MaxVelocity;
    if (throttle <= 0.0f && v.Magnitude() < kStopSpeed) {
        body.SetVelocity(Vector3::Zero());
    } else {
        // With Drift 0, MaxVelocity 30 and no drift, a local velocity of (4, −1, 35) becomes (3.6,
        // −1, 30). The lower bound of 0 rules out rolling backwards, and y is kept so that falling
        // and climbing are not damped. The sideways factor applies per step, so changing the
        // physics step changes the grip.
        const Vector3 local(l.x * (0.9f + 0.1f * Drift), l.y, Mathf::Clamp(l.z, 0.0f, cap));
        body.SetVelocity(Vehicle->TransformDirection(local));
    }

    // The heading takes its position from the sphere and its rotation from Update; nothing else
    // here moves it.
    Vehicle->SetPosition(body.Position() + kHeadingOffset);
}

// ---- Braking, finishing, respawn ----

void TrikeVehicle::Stop() {
    Steer(0);
    Throttle(0);
    // The factor works per call, not per second: ten calls leave about 43 % of the speed.
    if (Sphere) Sphere->SetVelocity(Sphere->Velocity() * kStopFactor);
}

void TrikeVehicle::Finish() {
    if (!Sphere) return;
    // Neither ResetTransform nor SetRotation takes these values back.
    Sphere->drag = 1;
    if (auto* collider = Sphere->GetComponent<platform::SphereCollider>()) {
        platform::PhysicsMaterial& material = collider->Material();
        material.staticFriction = 1;
        material.dynamicFriction = 1;
    }
}

// Resets motion and orientation only; the sphere stays where it is, so moving the trike is up to
// the caller.
void TrikeVehicle::ResetTransform(float angle) {
    Steer(0);
    Throttle(0);
    Stop();
    SetRotation(angle);
    StartRoutine(Blink(5));
}

void TrikeVehicle::SetRotation(float y) {
    if (Sphere) Sphere->SetVelocity(Vector3::Zero());
    speedTarget = 0;
    rotateTarget = y;
    if (Vehicle) Vehicle->SetRotation(Yaw(y));
    if (Wheel) Wheel->SetLocalRotation(frontWheelStartRotation);
    if (RearKit) RearKit->SetLocalRotation(Yaw(rotateTarget));
    if (TrailContainer) TrailContainer->SetLocalRotation(Quaternion::Identity());
    // Up along world up, then turned about its own up axis by the heading's yaw.
    if (Model) Model->SetRotation(Yaw(Vehicle ? Vehicle->EulerAngles().y : y));
    speedTarget = 0;
    // Left at y, the angle would make the next Update turn the heading further: after a reset to
    // 90 degrees it would aim at 180.
    rotateTarget = 0;
}

void TrikeVehicle::Blink() { StartRoutine(Blink(5)); }

// Runs alongside driving, as each wait hands control back. Five rounds of 0.06 + 0.1 s take about
// 0.8 s, and each round ends with the renderers shown. The references are tested again every time
// because a renderer may be gone after a wait.
platform::Routine TrikeVehicle::Blink(int times) {
    // The renderers enabled now; those already hidden are left alone.
    std::vector<platform::Ref<platform::Renderer>> shown;
    for (platform::Renderer* r : GetComponentsInChildren<platform::Renderer>())
        if (r->Enabled()) shown.emplace_back(r);
    for (int i = 0; i < times; ++i) {
        for (auto& r : shown)
            if (r) r->SetEnabled(false);
        co_await platform::WaitSeconds(0.06f);
        for (auto& r : shown)
            if (r) r->SetEnabled(true);
        co_await platform::WaitSeconds(0.1f);
    }
}

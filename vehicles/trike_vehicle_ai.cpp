/*
 * Steers a trike along a navigation path by writing only its steer and throttle; the trike's own
 * steps do the moving. Start looks up the trike, the agent and the finish line, and each physics
 * step then plans a path from the heading, picks a corner and turns its bearing into inputs. The
 * chosen target is carried over to the next step as a fallback.
 */
#include "vehicles/trike_vehicle_ai.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "race/finish_with_multiplier.h"

using platform::Vector3;

TRIKE_COMPONENT(TrikeVehicleAI);

void TrikeVehicleAI::Start() {
    vehicle = GetComponent<TrikeVehicle>();
    agent = GetComponent<platform::NavMeshAgent>();
    // Said once, here: otherwise the driver would silently steer nothing.
    if (!vehicle)
        platform::Log::Warning("TrikeVehicleAI on " + platform::Quoted(Name()) +
                               " drives nothing: there is no TrikeVehicle on the object");
    if (FinishZone* zone = GetWorld().FindObjectOfType<FinishZone>()) destination = zone->FinishLine;
    path.Clear();
    if (platform::NavMeshAgent* a = agent.Get(); a != nullptr && destination) {
        // The sphere's physics moves the trike, so the agent must not write the transform as well.
        a->updatePosition = false;
        a->updateRotation = false;
        a->SetDestination(destination->Position());
    }
}

float TrikeVehicleAI::SignedAngleAboutUp(Vector3 forward, Vector3 toTarget) {
    const Vector3 f = Vector3::ProjectOnPlane(forward, Vector3::Up());
    const Vector3 t = Vector3::ProjectOnPlane(toTarget, Vector3::Up());
    // Both lie in the ground plane, so the 3D angle between them is the angle seen from
    // above, and its sign is the side of up their cross product points to.
    return Vector3::SignedAngle(f, t, Vector3::Up());
}

// With a curve of constant 1, 22.5 degrees gives 0.5 and −90 gives −2, which TrikeVehicle::Steer
// clamps to −1.
float TrikeVehicleAI::SteerFor(float angle) const {
    const float h = angle / kFullSteerAngle;
    return h * SteerCurve.Evaluate(std::fabs(h));
}

void TrikeVehicleAI::HoldStill(const char* why) {
    if (!_holdLogged) {
        _holdLogged = true;
        platform::Log::Warning("TrikeVehicleAI on " + platform::Quoted(Name()) + " holds still: " + why);
    }
    if (TrikeVehicle* v = vehicle.Get()) {
        v->Steer(0);
        v->Throttle(0);
    }
}

void TrikeVehicleAI::FixedUpdate() {
    TrikeVehicle* v = vehicle.Get();
    if (v == nullptr) return;
    const platform::Navigation* navigation = GetWorld().FindSystem<platform::Navigation>();
    if (navigation == nullptr || !navigation->HasMesh()) return HoldStill("the level has no navigation mesh");
    if (!destination) return HoldStill("the scene has no finish line");

    const platform::Transform& pose = v->Vehicle ? *v->Vehicle : GetTransform();
    const Vector3 p = pose.Position();
    const bool complete = navigation->CalculatePath(p, destination->Position(), path);

    Vector3 target = _lastDestination;
    if (complete && path.corners.size() >= 2) target = path.corners[1];
    const float d = Vector3::Distance(p, target);
    // Throttle is set from the first target, before the look-ahead may replace it. With corner 1
    // at 2 m and a third corner, the trike rolls unpowered while already steering at corner 2.
    v->Throttle(d < kReleaseDistance ? 0.0f : d);
    if (d < kLookAheadDistance && path.corners.size() >= 3) target = path.corners[2];

    v->Steer(SteerFor(SignedAngleAboutUp(pose.Forward(), target - p)));
    _lastDestination = target;
}

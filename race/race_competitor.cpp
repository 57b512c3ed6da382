/*
 * Carries a racer from the finish trigger to the end of the level, and puts a trike back on the
 * road. Trigger events record the last zone's multiplier and set isFinished; from then on Update
 * either brakes an opponent or waits for the player's trike before handing that multiplier to the
 * main controller. ReturnToTrack is separate from this: it picks a segment and resets the physics
 * body and the vehicle to match it.
 */
#include "race/race_competitor.h"

#include <vector>

#include "game/main_controller.h"
#include "platform/core/quaternion.h"
#include "platform/core/time.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "race/multiplier_zone.h"
#include "race/race_position_indicator.h"
#include "track/racetrack.h"
#include "track/racetrack_curve.h"

TRIKE_COMPONENT(RaceCompetitor);
// Scene events (a button, a trigger's message) may put the racer back on the road; the
// registration takes the overload without a segment.
TRIKE_MESSAGE(RaceCompetitor, ReturnToTrack);

// The vehicle is looked up among the parents because this component sits on a child of the trike's
// sphere.
void RaceCompetitor::Start() { _vehicle = GetComponentInParent<TrikeVehicle>(); }

void RaceCompetitor::Update() {
    if (isFinished) UpdateFinished();
}

void RaceCompetitor::UpdateFinished() {
    TrikeVehicle* vehicle = _vehicle.Get();
    if (!isPlayer) {
        if (vehicle) vehicle->Stop();
        return;
    }
    _finishedSeconds += GetWorld().GetTime().DeltaTime();
    // Without a vehicle or a sphere there is nothing to wait for, so the racer counts as at rest
    // at once.
    const bool atRest = !vehicle || !vehicle->Sphere || vehicle->Sphere->Velocity().Magnitude() < kRestSpeed;
    if (!atRest && _finishedSeconds < kFinalizeAfterSeconds) return;
    MainController* controller = MainController::Instance();
    if (controller && _completedLevel) controller->FinalizeLevel(_lastMultiplier);
    // Disabling the component ends the per-frame check, so the level is finalised once.
    SetEnabled(false);
}

void RaceCompetitor::OnTriggerEnter(platform::Collider& other) {
    const platform::SceneObject& object = other.GetSceneObject();
    // Not tied to isFinished: zones entered after the crossing still replace the multiplier, which
    // is read when the level is finalised.
    if (isPlayer && object.CompareTag(kMultiplierZoneTag)) {
        if (const MultiplierZone* zone = other.GetComponentInParent<MultiplierZone>(true))
            _lastMultiplier = zone->Multiplier();
    }
    // Only the first crossing counts, so touching the finish again cannot overwrite
    // _completedLevel.
    if (!isFinished && object.CompareTag(kFinishTag)) {
        if (isPlayer) {
            if (MainController* controller = MainController::Instance()) {
                // CompleteLevel takes the crossing only while the race is on.
                _completedLevel = controller->RaceIsActive();
                controller->CompleteLevel(true);
            }
        }
        isFinished = true;
    }
}

void RaceCompetitor::SetPosition(int place, bool isLeader) {
    _place = place;
    if (RacePositionIndicator* indicator = position.Get()) {
        indicator->SetValue(place);
        indicator->SetIsLeader(isLeader);
    }
}

void RaceCompetitor::ReturnToTrack() {
    if (lastSegment) ReturnToTrack(lastSegment);
}

void RaceCompetitor::ReturnToTrack(const RacetrackSegmentPtr& segmentIn) {
    RacetrackSegmentPtr segment = segmentIn;
    if (!segment) return;
    RacetrackCurve* curve = segment->Curve.Get();
    if (curve && curve->IsJump) {
        Racetrack& track = curve->Track();
        const std::vector<RacetrackCurve*> curves = track.Curves();
        // Steps back over consecutive jump curves to the nearest ordinary one; the size check also
        // skips indices past the end of the list.
        int j = curve->Index - 1;
        while (j >= 0 && (j >= static_cast<int>(curves.size()) || curves[static_cast<std::size_t>(j)]->IsJump)) --j;
        // Adds up the lengths up to the end of curve j: with curves of 200 m and 150 m before the
        // jump, z is 350, and the run-up brings it to 250.
        float z = 0;
        for (int k = 0; k <= j && k < static_cast<int>(curves.size()); ++k)
            z += curves[static_cast<std::size_t>(k)]->Length;
        z -= kJumpRunUp;
        segment = track.Path()->GetSegmentAtZ(z);
    }
    TrikeVehicle* vehicle = _vehicle.Get();
    if (!vehicle || !vehicle->Sphere) return;
    platform::RigidBody& body = *vehicle->Sphere;
    body.SetVelocity(platform::Vector3::Zero());
    body.SetRotation(platform::Quaternion::Euler(segment->Direction));
    body.SetPosition(segment->Position + platform::Vector3(0, kReturnHeight, 0));
    const platform::Vector3 e = body.Rotation().EulerAngles();
    // Pitch and heading are kept, so the trike still follows the slope; only the roll is set to 0.
    body.SetRotation(platform::Quaternion::Euler(e.x, e.y, 0));
    vehicle->ResetTransform(e.y);
}

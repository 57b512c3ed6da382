#include "track/racetrack_progress_tracker.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "track/racetrack.h"
#include "track/racetrack_coroutine_util.h"
#include "track/racetrack_surface.h"

TRIKE_COMPONENT(RacetrackProgressTracker);

using platform::Vector3;

namespace {

// The curve after a, skipping jumps and wrapping round after the last one; a itself when
// every other curve is a jump.
int NextRoadCurve(const std::vector<Racetrack::CurveRuntimeInfo>& infos, int a) {
    const int n = static_cast<int>(infos.size());
    for (int b = (a + 1) % n; b != a; b = (b + 1) % n)
        if (!infos[static_cast<size_t>(b)].IsJump) return b;
    return a;
}

}  // namespace

void RacetrackProgressTracker::Start() { carBody = GetComponent<platform::RigidBody>(); }

Racetrack* RacetrackProgressTracker::FindTrack() {
    if (Racetrack* track = racetrack.Get()) return track;
    if (!racetrackInstance && !_searchedForTrack) {
        _searchedForTrack = true;
        racetrackInstance = GetWorld().FindObjectOfType<Racetrack>();
    }
    return racetrackInstance.Get();
}

void RacetrackProgressTracker::FixedUpdate() {
    Racetrack* track = FindTrack();
    if (!track || !track->CurveInfos || track->CurveInfos->empty()) return;
    const std::vector<Racetrack::CurveRuntimeInfo>& infos = *track->CurveInfos;
    const int n = static_cast<int>(infos.size());

    isAboveRoad = false;
    // A current curve outside the track (set by hand) finds no road: the car counts as off
    // the road until PutCarOnRoad brings it back to a valid curve.
    if (CurveSearchAhead > 0 && currentCurve >= 0 && currentCurve < n) {
        const platform::Physics& physics = platform::Physics::Of(GetWorld());
        const Vector3 origin = GetTransform().TransformPoint(RayOffset);
        int a = currentCurve;
        for (int i = 0; i < CurveSearchAhead; ++i) {
            const std::vector<platform::RaycastHit> hits =
                physics.RaycastAll(origin, -infos[static_cast<size_t>(a)].Normal, platform::kInfinity);
            const RacetrackSurface* surface = nullptr;
            for (const platform::RaycastHit& hit : hits)
                if ((surface = hit.Object()->GetComponent<RacetrackSurface>())) break;
            // Later curves in the search win: the car is over the last tested curve whose
            // road lies below it.
            if (surface && surface->ContainsCurveIndex(a)) {
                if (a < currentCurve) CompleteLap();
                currentCurve = a;
                isAboveRoad = true;
            }
            a = NextRoadCurve(infos, a);
        }
    }

    if (isAboveRoad) {
        offRoadTimer = 0;
    } else if (AutoReset) {
        offRoadTimer += platform::Time::FixedDeltaTime();
        // The routine puts the car back at once, which resets the timer in this same step.
        if (offRoadTimer > OffRoadTimeout) StartRoutine(PutCarOnRoadCoroutine());
    } else {
        offRoadTimer = 0;
    }
    CurrentLapTime += platform::Time::FixedDeltaTime();
}

void RacetrackProgressTracker::CompleteLap() {
    lapCount += 1;
    LastLapTime = CurrentLapTime;
    CurrentLapTime = 0;
    if (BestLapTime == 0 || LastLapTime < BestLapTime) BestLapTime = LastLapTime;
}

void RacetrackProgressTracker::PutCarOnRoad() {
    Racetrack* track = FindTrack();
    if (!track) {
        platform::Log::Error("Racetrack instance not found. Cannot place car on track.");
        return;
    }
    if (!track->CurveInfos) {
        platform::Log::Error("Racetrack curves have not been generated. Cannot place car on track.");
        return;
    }
    if (track->CurveInfos->empty()) {
        platform::Log::Error("Racetrack has no curves. Cannot place car on track.");
        return;
    }
    const std::vector<Racetrack::CurveRuntimeInfo>& infos = *track->CurveInfos;
    int curve = std::clamp(currentCurve, 0, static_cast<int>(infos.size()) - 1);
    // Back to the nearest curve that allows respawning; curve 0 when none before does.
    while (curve > 0 && !infos[static_cast<size_t>(curve)].CanRespawn) --curve;

    const Racetrack::CurveRuntimeInfo& info = infos[static_cast<size_t>(curve)];
    const platform::Transform& trackTransform = track->GetTransform();
    GetTransform().SetPositionAndRotation(trackTransform.TransformPoint(info.RespawnPosition),
                                          trackTransform.Rotation() * info.RespawnRotation);
    if (platform::RigidBody* body = carBody.Get()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    offRoadTimer = 0;
    currentCurve = curve;
}

platform::Routine RacetrackProgressTracker::PutCarOnRoadCoroutine() {
    return RacetrackCoroutineUtil::Do([this] { PutCarOnRoad(); });
}

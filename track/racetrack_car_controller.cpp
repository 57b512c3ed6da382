#include "track/racetrack_car_controller.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "track/racetrack.h"

TRIKE_COMPONENT(RacetrackCarController);

using platform::Quaternion;
using platform::Vector3;

void RacetrackCarController::Start() {
    _track = GetWorld().FindObjectOfType<Racetrack>();
    if (!_track) {
        platform::Log::Error(fmt::format("Racetrack is not found: the car {} stays where it is",
                                         platform::Quoted(GetSceneObject().Name())));
    } else {
        _currentDistance = _track->Path()->TotalLength() * startDistanceRelative;
    }
    if (carPrefab) GetWorld().Instantiate(*carPrefab, &GetTransform());
}

void RacetrackCarController::Update() {
    if (!_track) return;
    const auto path = _track->Path();
    // Past the start the distance is negative, which gives segment 0: the car stays there.
    const RacetrackSegmentPtr seg = path->GetSegmentAtZ(std::min(path->TotalLength(), _currentDistance));
    // The segment's rotation turned half round about its own up axis: the car faces back
    // along the track and keeps the road's pitch and bank under its wheels.
    const Quaternion rotation = Quaternion::Euler(seg->Direction) * Quaternion::Euler(0, 180, 0);
    float o = 0;
    if (centerOffset < 0) o = centerOffset * seg->Widening.Left;
    if (centerOffset > 0) o = centerOffset * seg->Widening.Right;
    const Vector3 right = rotation * Vector3::Right();
    GetTransform().SetPositionAndRotation(seg->Position + right * o + Vector3::Up() * verticalOffset, rotation);
    _currentDistance -= speed * GetWorld().GetTime().DeltaTime();
}

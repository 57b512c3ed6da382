/*
 * Shifts a camera's follow offset according to how far a competitor is from the end of the track.
 * Start finds the track and records the original offset; Update derives a target from it and eases
 * the applied offset towards that target.
 */
#include "ui/camera_to_track_position.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "race/race_competitor.h"
#include "track/racetrack.h"
#include "track/racetrack_path.h"
#include "util/float_ex.h"

TRIKE_COMPONENT(CameraToTrackPosition);

void CameraToTrackPosition::Start() {
    _track = GetWorld().FindObjectOfType<Racetrack>();
    if (!_track) platform::Log::Error("Racetrack is not found");
    _transposer = cam ? cam->GetFollowOffset() : nullptr;
    if (cam && !_transposer)
        platform::Log::Error(fmt::format("CameraToTrackPosition on {}: its camera {} has no FollowOffset to move",
                                         platform::DoubleQuoted(Name()), platform::DoubleQuoted(cam->Name())));
    if (_transposer) _startOffset = _currentOffset = _transposer->followOffset;
}

void CameraToTrackPosition::Update() {
    Racetrack* track = _track.Get();
    if (!track || !competitor) return;
    const float length = track->Path()->TotalLength();
    // On a 1000 m path with y = 100 and x = 20, the change runs from 900 m to 980 m, so 940 m
    // gives r = 0.5.
    const float r = FloatEx::Remap01(competitor->trackDistance, length - distanceFromFinishRemap.y,
                                     length - distanceFromFinishRemap.x);
    const platform::Vector3 target = platform::Vector3::Lerp(_startOffset, _startOffset + additionalOffset, r);
    // At a 0.02 s frame, this closes a tenth of the remaining gap.
    _currentOffset = platform::Vector3::Lerp(_currentOffset, target, GetWorld().GetTime().DeltaTime() * kEaseRate);
    if (platform::FollowOffset* transposer = _transposer.Get()) transposer->followOffset = _currentOffset;
}

/*
 * Does its work once, in Start: it finds the track, reduces the chosen placing type to a single
 * distance z along the path, and gives the target the pose of the segment at z.
 */
#include "content/racetrack_object_placer.h"

#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(RacetrackObjectPlacer);

void RacetrackObjectPlacer::Start() {
    _track = GetWorld().FindObjectOfType<Racetrack>();
    if (!_track) {
        platform::Log::Error("Racetrack is not found");
        return;
    }
    if (!target) target = GetTransform();
    const auto path = _track->Path();
    float z = 0;
    switch (placingType) {
        case PlacingType::FromStart: z = distanceFromStart; break;
        // On a path of 200 m, a distanceFromEnd of 20 gives z = 180; in the case below, a
        // relativeDistance of 0.25 gives z = 50.
        case PlacingType::FromEnd: z = path->TotalLength() - distanceFromEnd; break;
        case PlacingType::Relative: z = path->TotalLength() * relativeDistance; break;
        default:
            throw std::out_of_range("RacetrackObjectPlacer: placingType " +
                                    std::to_string(static_cast<int>(placingType)) + " is not a placing type");
    }
    const RacetrackSegmentPtr seg = path->GetSegmentAtZ(z);
    // Uses the segment's own Direction and Position without interpolating inside it, so the
    // placement is only as fine as the segments are long.
    target->SetRotation(platform::Quaternion::Euler(seg->Direction));
    target->SetPosition(seg->Position + platform::Vector3::Up() * verticalOffset);
}

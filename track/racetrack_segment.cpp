/*
 * Interpolates a segment's frame and widening linearly over its length, and hashes its shape.
 */
#include "track/racetrack_segment.h"

#include "track/hasher.h"

using platform::Matrix4x4;
using platform::Quaternion;
using platform::Vector3;

RacetrackWidening RacetrackSegment::GetWidening(float segZ) const { return Widening + WideningDelta * (segZ / Length); }

Matrix4x4 RacetrackSegment::GetSegmentToTrack(float segZ) const {
    const float f = segZ / Length;
    const Vector3 angles = Direction + DirectionDelta * f;
    const Vector3 origin = Position + PositionDelta * f;
    // Cancels the z that callers give their points: one at z = segZ lands in the cross-section
    // through origin.
    return Matrix4x4::Translate(origin) * Matrix4x4::Rotate(Quaternion::Euler(angles)) *
           Matrix4x4::Translate(Vector3(0, 0, -segZ));
}

void RacetrackSegment::CalcHash(Hasher& hash) const {
    // Position and Direction.y stay out, so moving or yawing a segment keeps its hash.
    hash.RoundedFloat(Length).RoundedFloat(Direction.x).RoundedFloat(Direction.z).Vector3(DirectionDelta);
    Widening.CalcHash(hash);
    WideningDelta.CalcHash(hash);
}

// One segment of a track's path: a short straight-ish piece of the centre line, all
// of one length, with its start position, direction (pitch, yaw, bank in degrees),
// widening and the steps of these to the next segment. Segments are shared by
// reference and read-only once the path is built.
#pragma once

#include "platform/core/matrix4x4.h"
#include "platform/core/vector3.h"
#include "platform/scene/object.h"
#include "track/racetrack_curve.h"
#include "track/racetrack_widening.h"

class Hasher;

class RacetrackSegment {
public:
    /// Start point on the centre line, track space, metres.
    platform::Vector3 Position;
    /// Step from Position to the next segment's Position.
    platform::Vector3 PositionDelta;
    /// Pitch, yaw and bank at the segment's start, degrees.
    platform::Vector3 Direction;
    /// Change of Direction to the next segment, each component in (−180, 180].
    platform::Vector3 DirectionDelta;
    RacetrackWidening Widening;
    /// Change of widening over the segment.
    RacetrackWidening WideningDelta;
    /// The segment's length (the path's segment length), metres.
    float Length = 0;
    /// The curve the segment belongs to; none for the segment of a track without curves.
    platform::Ref<RacetrackCurve> Curve;

    /// The widening at distance segZ (metres) into the segment.
    RacetrackWidening GetWidening(float segZ) const;
    /// Segment space (x across the road, y up from it, z along the path from this
    /// segment's start) to track space, at distance segZ into the segment: a point
    /// (x, y, segZ) lands at the interpolated origin + the interpolated rotation of (x, y, 0).
    platform::Matrix4x4 GetSegmentToTrack(float segZ) const;
    /// Folds the segment's shape into the hash: Length, pitch, bank, DirectionDelta,
    /// Widening and WideningDelta. Position and yaw are left out, so equal shapes hash
    /// alike wherever they lie and whichever way they head.
    void CalcHash(Hasher& hash) const;
};

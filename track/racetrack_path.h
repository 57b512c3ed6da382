// The path of a track: the list of equally long segments sampled from its curves, in
// track space, with the queries every consumer reads it through (the segment at an
// index or at a distance along the path, including past its end, and the placement
// of an object on a segment). Distance along the path ("z", metres) is measured from
// the start of segment 0; segment k starts at z = k × SegmentLength.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/transform.h"
#include "track/racetrack_curve.h"
#include "track/racetrack_path_params.h"
#include "track/racetrack_segment.h"

using RacetrackSegmentPtr = std::shared_ptr<const RacetrackSegment>;

class RacetrackPath {
public:
    /// Generates the segments of the curves, in order. Writes back every arc's
    /// EndPosition and every Bezier curve's Length. A bad curve (an arc whose Length is
    /// not greater than 0, an unknown type, one that would take the path past its segment
    /// budget or out of RacetrackLimits::kMaxCoordinate) is logged and yields no segments.
    RacetrackPath(const std::vector<RacetrackCurve*>& curves, const RacetrackPathParams& params);

    /// The settings the path was generated with; SegmentLength is always greater than 0.
    const RacetrackPathParams Params;
    /// Every segment in path order, the closing segment last; never empty.
    const std::vector<RacetrackSegmentPtr> Segments;

    /// SegmentLength × the number of segments (the closing segment included), metres.
    float TotalLength() const;
    /// Segment i. Below 0: segment 0. Past the end: a new segment on every call, following
    /// Params.Overrun (straight on, or round the circuit again). Throws std::out_of_range
    /// past the end of a one-segment path in Loop mode, or for an unknown overrun mode.
    RacetrackSegmentPtr GetSegment(int i) const;
    /// The segment under distance z: GetSegment(floor(z / SegmentLength)).
    RacetrackSegmentPtr GetSegmentAtZ(float z) const;
    /// The same, with zOffset set to the distance of z from that segment's start.
    RacetrackSegmentPtr GetSegmentAndOffset(float z, float& zOffset) const;
    /// floor(z / SegmentLength) as an index, saturated to the int range (NaN gives 0).
    int SegmentIndexAtZ(float z) const;
    /// Places an object at the start of seg in world space, level: its forward follows
    /// the segment's heading only (pitch and bank are dropped).
    void GetSegmentTransform(const RacetrackSegment& seg, platform::Transform& dstTransform) const;

private:
    // Builds the segments and makes each one's deltas land exactly on the next.
    static std::vector<RacetrackSegmentPtr> BuildSegments(const std::vector<RacetrackCurve*>& curves,
                                                          const RacetrackPathParams& params);
};

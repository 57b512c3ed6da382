// The ranges a track's values must lie in for its path, its picture and its scene file to
// mean something. Not a style guide for tracks: every bound lies far beyond any track the
// game ships (at most a few km long, segments of centimetres to metres, angles of a few
// turns), and only keeps single-precision arithmetic exact enough and finite.
//
// A component names the range of a bounded field in its Fields visitor,
//
//     v("SegmentLength", SegmentLength, RacetrackLimits::kSegmentLength);
//
// and a scene file whose value lies outside fails to load with the file and the JSON path
// of the value ("FILE: /objects/0/components/0/SegmentLength: ..."); see platform::FieldRange.
#pragma once

#include <cstddef>

#include "platform/fields/codec.h"

class RacetrackLimits {
public:
    using Range = platform::FieldRange;

    /// Every point of a path, and every point a curve names, lies within this distance of
    /// the track's origin on each axis (100 km, metres). A float still resolves 8 mm there,
    /// a thirtieth of the default segment.
    static constexpr float kMaxCoordinate = 100000.0f;
    /// Length of one path segment, metres: from a centimetre (the path then holds at most
    /// 10 km of track) to 5 m, past which a template mesh bent along it turns to facets.
    /// Together with the Bezier sampling (at most 10,001 segments per curve) the longest
    /// length a Bezier curve is given stays within kCurveLength, so it reads back.
    static constexpr Range kSegmentLength{0.01, 5.0, "a segment length", "m"};
    /// A curve's length, metres: at most the width of the coordinate range. An arc of
    /// length 0 stays readable; the path skips it with an error.
    static constexpr Range kCurveLength{0.0, kMaxCoordinate, "a curve length", "m"};
    /// A point in track space, on each axis, metres.
    static constexpr Range kPosition{-kMaxCoordinate, kMaxCoordinate, "a track coordinate", "m"};
    /// A pitch, a turn of the yaw or a bank, degrees: ten full turns either way.
    static constexpr Range kAngle{-3600.0, 3600.0, "an angle", "degrees"};
    /// Extra road width on one side, metres; negative narrows the road (the standard road
    /// is 12 m wide).
    static constexpr Range kWidening{-100.0, 100.0, "a widening", "m"};
    /// A Bezier control point's distance as a fraction of the straight start-to-end
    /// distance (0.35 by default); ten times that distance already throws the curve far
    /// out in a loop.
    static constexpr Range kControlPtDist{-10.0, 10.0, "a control point distance", "times the span"};
    /// Distances measured from the road: the height of a respawn point, the distance of a
    /// respawn point after a curve's start, the height shift of a lap, metres.
    static constexpr Range kDistance{-kMaxCoordinate, kMaxCoordinate, "a distance", "m"};
    /// No path holds more than this many segments (262 km at the default segment length,
    /// about 130 MB of path): a longer one is bad data that would exhaust memory, and past
    /// 2^22 segments an arc's float distance stops advancing and generation would never end.
    static constexpr size_t kMaxSegmentsPerTrack = size_t{1} << 20;
};

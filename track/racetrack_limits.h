// The ranges a track's values must lie in for its path, its picture and its scene file to
// mean something, and the check that refuses a value outside them while a scene file is
// read. Not a style guide for tracks: every bound lies far beyond any track the game
// ships (at most a few km long, segments of centimetres to metres, angles of a few turns),
// and only keeps single-precision arithmetic exact enough and finite.
//
// A component calls Check in its Fields visitor after reading a bounded field:
//
//     v("SegmentLength", SegmentLength);
//     RacetrackLimits::Check(v, "SegmentLength", SegmentLength, RacetrackLimits::kSegmentLength);
//
// With the scene file reader, a value outside its range fails the read with the file and
// the JSON path of the value ("FILE: /objects/0/components/0/SegmentLength: ..."); with
// every other visitor (writing, copying) the check does nothing.
#pragma once

#include <fmt/format.h>
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/core/vector3.h"
#include "platform/scene/fields.h"

class RacetrackLimits {
public:
    /// A closed range [Min, Max] and what the value is, for the message.
    struct Range {
        float Min = 0;
        float Max = 0;
        const char* What = "";
        const char* Unit = "";

        bool Holds(float value) const { return value >= Min && value <= Max; }
    };

    /// Every point of a path, and every point a curve names, lies within this distance of
    /// the track's origin on each axis (100 km, metres). A float still resolves 8 mm there,
    /// a thirtieth of the default segment.
    static constexpr float kMaxCoordinate = 100000.0f;
    /// Length of one path segment, metres: from a centimetre (the path then holds at most
    /// 10 km of track) to 5 m, past which a template mesh bent along it turns to facets.
    /// Together with the Bezier sampling (at most 10,001 segments per curve) the longest
    /// length a Bezier curve is given stays within kCurveLength, so it reads back.
    static constexpr Range kSegmentLength{0.01f, 5.0f, "a segment length", "m"};
    /// A curve's length, metres: at most the width of the coordinate range. An arc of
    /// length 0 stays readable; the path skips it with an error.
    static constexpr Range kCurveLength{0.0f, kMaxCoordinate, "a curve length", "m"};
    /// A point in track space, on each axis, metres.
    static constexpr Range kPosition{-kMaxCoordinate, kMaxCoordinate, "a track coordinate", "m"};
    /// A pitch, a turn of the yaw or a bank, degrees: ten full turns either way.
    static constexpr Range kAngle{-3600.0f, 3600.0f, "an angle", "degrees"};
    /// Extra road width on one side, metres; negative narrows the road (the standard road
    /// is 12 m wide).
    static constexpr Range kWidening{-100.0f, 100.0f, "a widening", "m"};
    /// A Bezier control point's distance as a fraction of the straight start-to-end
    /// distance (0.35 by default); ten times that distance already throws the curve far
    /// out in a loop.
    static constexpr Range kControlPtDist{-10.0f, 10.0f, "a control point distance", "times the span"};
    /// Distances measured from the road: the height of a respawn point, the distance of a
    /// respawn point after a curve's start, the height shift of a lap, metres.
    static constexpr Range kDistance{-kMaxCoordinate, kMaxCoordinate, "a distance", "m"};
    /// No path holds more than this many segments (262 km at the default segment length,
    /// about 130 MB of path): a longer one is bad data that would exhaust memory, and past
    /// 2^22 segments an arc's float distance stops advancing and generation would never end.
    static constexpr size_t kMaxSegmentsPerTrack = size_t{1} << 20;

    /// Refuses a value read from a scene file that lies outside range (see the header's
    /// first lines); does nothing for visitors other than the scene file reader.
    template <class V> static void Check(V& v, const char* name, float value, const Range& range) {
        if constexpr (std::is_same_v<V, platform::FieldReader>)
            if (!range.Holds(value)) Refuse(MemberPath(v, name), value, range);
    }
    /// The same for each component of a vector; the message names the component's index.
    template <class V> static void Check(V& v, const char* name, platform::Vector3 value, const Range& range) {
        if constexpr (std::is_same_v<V, platform::FieldReader>) {
            const float components[3] = {value.x, value.y, value.z};
            for (int i = 0; i < 3; ++i)
                if (!range.Holds(components[i]))
                    Refuse(MemberPath(v, name) + "/" + std::to_string(i), components[i], range);
        }
    }

private:
    // The JSON path of the member the reader reads `name` from. The reader hands its path
    // out only inside a FieldError: reading the member once more as a boolean, which no
    // number, array or object is, makes it report that path. A member the file does not
    // hold (a default, or a template's value, checked when the template was read) cannot
    // be out of range; should one be, the message names the field alone.
    static std::string MemberPath(platform::FieldReader& reader, const char* name) {
        bool probe = false;
        try {
            reader(name, probe);
        } catch (const platform::FieldError& e) {
            return e.Path();
        }
        return name;
    }

    [[noreturn]] static void Refuse(const std::string& path, float value, const Range& range) {
        throw platform::FieldError(path, fmt::format("{} is out of range for {}, which lies between {} and {} {}",
                                                     value, range.What, range.Min, range.Max, range.Unit));
    }
};

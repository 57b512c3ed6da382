// The enumerations of the track model. Scene files write them by name ("Bezier") and read
// a name or the value's number.
#pragma once

#include "platform/fields/enum_names.h"

/// What a track curve is: an arc (length and angle changes) or a Bezier curve (end point).
enum class RacetrackCurveType { Arc = 0, Bezier = 1 };
TRIKE_ENUM_NAMES(RacetrackCurveType, Arc, Bezier);

/// How a curve's bank angle moves from its start to its end.
enum class Racetrack1DInterpolationType { Linear = 0, Bezier = 1 };
TRIKE_ENUM_NAMES(Racetrack1DInterpolationType, Linear, Bezier);

/// What path segments past the end of the path look like.
enum class RacetrackMeshOverrunOption {
    /// The path runs on straight ahead along its last segment.
    Extrapolate = 0,
    /// The path starts over from its beginning (a closed circuit).
    Loop = 1,
};
TRIKE_ENUM_NAMES(RacetrackMeshOverrunOption, Extrapolate, Loop);

/// Whether the mesh builder drops the end-cap faces at a curve's start or end.
enum class RemoveInternalFacesOption { Auto = 0, Yes = 1, No = 2 };
TRIKE_ENUM_NAMES(RemoveInternalFacesOption, Auto, Yes, No);

// The enumerations of the track model, with the integer values scene files store.
#pragma once

/// What a track curve is: an arc (length and angle changes) or a Bezier curve (end point).
enum class RacetrackCurveType { Arc = 0, Bezier = 1 };

/// How a curve's bank angle moves from its start to its end.
enum class Racetrack1DInterpolationType { Linear = 0, Bezier = 1 };

/// What path segments past the end of the path look like.
enum class RacetrackMeshOverrunOption {
    /// The path runs on straight ahead along its last segment.
    Extrapolate = 0,
    /// The path starts over from its beginning (a closed circuit).
    Loop = 1,
};

/// Whether the mesh builder drops the end-cap faces at a curve's start or end.
enum class RemoveInternalFacesOption { Auto = 0, Yes = 1, No = 2 };

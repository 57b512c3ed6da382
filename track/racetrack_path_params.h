// The track settings a path was generated with, captured at generation time so that
// the path stays consistent when the track's fields change later.
#pragma once

#include "platform/core/matrix4x4.h"
#include "platform/core/vector3.h"
#include "track/racetrack_enums.h"
#include "track/racetrack_widening.h"

struct RacetrackPathParams {
    /// The track object's local-to-world matrix (worldFromTrack).
    platform::Matrix4x4 Transform;
    /// Length of every segment, metres.
    float SegmentLength = 0.25f;
    Racetrack1DInterpolationType BankAngleInterpolation = Racetrack1DInterpolationType::Linear;
    /// Pitch, yaw and bank at the start of the path, degrees.
    platform::Vector3 StartCurveAngles;
    RacetrackWidening StartCurveWidening;
    /// What segments past the end of the path look like.
    RacetrackMeshOverrunOption Overrun = RacetrackMeshOverrunOption::Extrapolate;
    /// Height shift (metres) of segments that wrap round in Loop mode.
    float LoopYOffset = -0.001f;
};

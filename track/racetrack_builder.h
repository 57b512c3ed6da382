// The track's run-time curve information: each curve's road normal, respawn point and
// rotation, and start distance, computed from the path when a track is created. (The
// mesh builder adds the building of road meshes to this class.)
#pragma once

#include <vector>

#include "track/racetrack.h"

class RacetrackBuilder {
public:
    /// Tells the host services the track changes, then sets its CurveInfos from its
    /// curves, path, RespawnZOffset and RespawnHeight.
    static void CalculateRuntimeInfo(Racetrack& track);
    /// One entry per curve, in order. A curve's respawn segment lies respawnZOffset metres
    /// after its start but never beyond its middle; the point is respawnHeight above the road.
    static std::vector<Racetrack::CurveRuntimeInfo> CalculateRuntimeInfo(const std::vector<RacetrackCurve*>& curves,
                                                                         const RacetrackPath& path,
                                                                         float respawnZOffset, float respawnHeight);
};

// The navigation step of the track tool's build and update: the road's collider triangles
// of the track's copies are baked into the level's navigation mesh, written beside the
// level (level.json gets level.nav) and named in a NavMeshData on the track's object, so
// that the game finds it when it loads the level. update keeps the file when the road's
// triangles hash to the value stored in it and the bake settings are the same. A road
// that cannot be baked stops the build with the reason, before any file is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/nav_mesh.h"

class Racetrack;

namespace platform {
class SceneObject;
}

/// The objects the track's road lies under: its template copies, curve by curve. Their
/// road colliders and the strips over the jumps are what is baked (RacetrackNavTriangles
/// in track/racetrack_nav_source.h).
std::vector<platform::SceneObject*> RoadObjects(Racetrack& track);

struct TrackNavigationOutcome {
    /// Whether the .nav file was written.
    bool written = false;
    int polygons = 0;
    /// The line the tool shows: "navigation: 412 polygons in 20 tiles in
    /// 35 ms", "navigation: road unchanged, 412 polygons kept", or why nothing was baked.
    std::string line;
    /// The path of the .nav file and the bytes it is to hold: empty when nothing was
    /// baked (update kept the file, or there was no road).
    std::string path;
    std::vector<std::uint8_t> bytes;
};

/// Bakes (or, for update, keeps) the navigation mesh of the track and names it in the
/// track object's NavMeshData; writes nothing (WriteTrackNavigation does). navFile is the
/// .nav file's path under the world's asset directory. A track without road is not baked
/// (said in the line) and its NavMeshData, if any, is removed. Throws NavBakeError when the
/// road cannot be baked, leaving the scene as it was.
TrackNavigationOutcome BakeTrackNavigation(bool update, Racetrack& track, const std::string& navFile);

/// Writes the baked mesh's file unless it already holds exactly these bytes, and records
/// whether it wrote. Throws std::runtime_error naming the file when it cannot be written.
void WriteTrackNavigation(TrackNavigationOutcome& outcome);

// The navigation step of the track tool's build and update: the road's collider triangles
// of the track's copies are baked into the level's navigation mesh, written beside the
// level (level.json gets level.nav) and named in a NavMeshData on the track's object, so
// that the game finds it when it loads the level. update keeps the file when the road's
// triangles hash to the value stored in it and the bake settings are the same.
#pragma once

#include <string>

#include "platform/nav/nav_mesh.h"

class Racetrack;

/// The road: every enabled MeshCollider under the track's template copies, on any layer
/// but the walls' ("TrackBoundaries") and "Ignore Raycast", in world space, and a strip
/// along the path over each jump (track/racetrack_nav_source.h), where the trikes fly.
platform::NavTriangles RoadTriangles(Racetrack& track);

struct TrackNavigationOutcome {
    /// Whether a mesh was baked (false when update kept the file, or there was no road).
    bool baked = false;
    /// Whether the .nav file was written.
    bool written = false;
    int polygons = 0;
    /// The line the tool shows: "navigation: 412 polygons in 20 tiles in
    /// 35 ms", "navigation: road unchanged, 412 polygons kept", or why nothing was baked.
    std::string line;
};

/// Bakes (or, for update, keeps) the navigation mesh of the track and names it in the
/// track object's NavMeshData. navFile is the .nav file's path under the world's asset
/// directory. A track without road is not baked (said in the line) and its NavMeshData,
/// if any, is removed. Throws std::runtime_error naming the file when it cannot be written.
TrackNavigationOutcome BakeTrackNavigation(bool update, Racetrack& track, const std::string& navFile);

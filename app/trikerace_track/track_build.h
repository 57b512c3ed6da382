// The track tool's editing verbs: `build` makes every template copy of a level's track
// afresh, `update` keeps the copies whose plan has not changed. Both write the level back:
// its scene file with the copies in it, and the copies' meshes in a mesh file beside it
// (level.json gets level.meshes), which the scene file names them in, and the road's
// navigation mesh in level.nav (track_navigation.h). Each file is written
// only when its content changed, so a second update with nothing to do leaves both alone.
// The level must lie under the asset directory, which mesh references are relative to.
#pragma once

#include <string>

#include "track_mesh/racetrack_mesh_builder.h"

class ProgressLine;
class Racetrack;

namespace platform {
class Scene;
}

struct TrackBuildOutcome {
    RacetrackBuildCounts counts;
    /// Whether the scene file, the mesh file or the navigation file was written (false when
    /// all already held exactly what they would get).
    bool written = false;
    /// The one-line summary the tool prints.
    std::string summary;
};

/// Builds (update false) or updates the track's copies in scene, showing progress, and
/// writes the mesh file and the scene back where their content changed. Throws std::runtime_error with
/// the file's name when the track cannot be built or its road's navigation mesh cannot be
/// baked (nothing is then written), or the file cannot be written (the previous file is
/// left as it was).
TrackBuildOutcome BuildTrackInScene(bool update, platform::Scene& scene, Racetrack& track, const std::string& file,
                                    ProgressLine& progress);

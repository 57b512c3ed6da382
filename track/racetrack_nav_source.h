// The surface a computer-driven trike may drive on, as triangles for the navigation bake:
// the track's road colliders, and over every jump curve (where the road has a gap the
// trikes fly across) a strip along the path as wide as the road there. Without the
// strips a navigation mesh falls apart at each jump, and no path reaches from the start
// to the finish; with them a path runs straight over the gap, where the trike flies.
//
// Road colliders are the MeshColliders under the track's object, except those on the
// "TrackBoundaries" layer (the walls) and triggers. Everything is in world space; the
// strips are laid from the path's segments through the track object's transform.
#pragma once

#include "platform/nav/nav_mesh.h"

class Racetrack;

/// Across the path, a strip over a jump has a vertex every this many metres along it.
inline constexpr float kNavJumpStripStep = 1.0f;

/// The triangles of the track's road and of the strips over its jumps.
platform::NavTriangles RacetrackNavTriangles(Racetrack& track);
/// Appends the strips over the track's jumps to triangles gathered elsewhere (the track
/// tool gathers the road of the copies it built).
void AddRacetrackJumpStrips(Racetrack& track, platform::NavTriangles& out);

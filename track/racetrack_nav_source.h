// The surface a computer-driven trike may drive on, as triangles for the navigation bake:
// the track's road colliders, and over every jump curve (where the road has a gap the
// trikes fly across) a strip along the path as wide as the road beside the gap. Without
// the strips a navigation mesh falls apart at each jump, and no path reaches from the
// start to the finish; with them a path runs straight over the gap, where the trike flies.
//
// The road is given as the objects it lies under: the track's template copies in a built
// level (the track tool's RoadObjects), the road strip's pieces in a quick track. Below
// them the road colliders are the enabled MeshColliders with a mesh, except triggers and
// those on the "TrackBoundaries" layer (the walls) or the "Ignore Raycast" layer.
// Everything is in world space; the strips are laid from the path's segments through the
// track object's transform.
#pragma once

#include <vector>

#include "platform/nav/nav_mesh.h"

class Racetrack;

namespace platform {
class SceneObject;
}

/// Across the path, a strip over a jump has a vertex every this many metres along it.
inline constexpr float kNavJumpStripStep = 1.0f;

/// The triangles of the road colliders under roads (each object and its children), then
/// those of the strips over the track's jumps. A strip is as wide as the road's colliders
/// reach across the path just before the jump (take-off) and just after it (landing),
/// going evenly from the one width to the other; with road on one side only it keeps that
/// side's width, and a jump with road on neither side gets no strip.
platform::NavTriangles RacetrackNavTriangles(Racetrack& track, const std::vector<platform::SceneObject*>& roads);

// A plain road laid along a track's path, for tests, benchmarks and quick tracks that have
// no road templates (the mesh builder bends template meshes along the path for the real
// road). The road is a flat triangle strip on the centre line's frame: a row of two
// vertices every RowSpacing metres, RoadWidth wide plus the widening of each side, facing
// up (so rays from above hit it). It is cut into pieces, one per curve or per run of
// curves; each piece is a child object of the track (or of a given parent) with a
// MeshFilter, a MeshRenderer with a flat road material, a MeshCollider and a
// RacetrackSurface that names its curves. Jump curves get no road. Optional side walls
// stand on both edges, on the "TrackBoundaries" layer, with their own colliders.
//
//   RacetrackRoadStrip::Options options;
//   options.CurvesPerPiece = 2;
//   options.WallHeight = 1;
//   std::vector<platform::SceneObject*> pieces = RacetrackRoadStrip::Build(track, options);
//
// Consecutive pieces meet on the same floats: a seam row is computed once from the same
// distance along the path, so a body rolling over it sees no step.
#pragma once

#include <vector>

#include "platform/core/color.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "track/racetrack.h"

// How the road strip is laid (RacetrackRoadStrip::Options).
struct RacetrackRoadStripOptions {
    /// Distance between vertex rows along the path, metres; each piece's length is cut
    /// into equal steps no longer than this.
    float RowSpacing = 0.5f;
    /// Width of the road without widening, metres, centred on the path; each side then
    /// grows by its widening.
    float RoadWidth = 12.0f;
    /// Curves per road piece: consecutive non-jump curves are grouped up to this many.
    int CurvesPerPiece = 1;
    /// Quads across the road, in equal columns. 0 picks: 1 where no full-width quad folds
    /// by more than RacetrackRoadStrip::kMaxFoldDegrees along the whole track (a flat,
    /// turning, climbing or evenly banked road), else columns about as wide as a row is long.
    /// A road whose bank changes twists: a full-width quad then folds along its diagonal,
    /// and the folds of row after row make a sawtooth of ridges across the road that throws
    /// a fast sphere off it. Square quads fold by about the change of bank per row only.
    int Columns = 0;
    /// Height of the side walls above the road, metres; 0 for no walls.
    float WallHeight = 0.0f;
    /// Thickness of the side walls, metres, outward from the road's edge.
    float WallThickness = 0.25f;
    platform::Color RoadColor = platform::Color(0.35f, 0.35f, 0.38f, 1.0f);
    platform::Color WallColor = platform::Color(0.8f, 0.2f, 0.2f, 1.0f);
    /// Where the pieces go; the track's own object when none. A piece under another
    /// parent is placed where the track's object stands, so its road still lies on
    /// the path.
    platform::Transform* Parent = nullptr;
};

class RacetrackRoadStrip {
public:
    using Options = RacetrackRoadStripOptions;

    /// One piece of road: the curves it covers (both included) and the stretch of path,
    /// as distances along the path in metres.
    struct Piece {
        int StartCurveIndex = 0;
        int EndCurveIndex = 0;
        float StartZ = 0;
        float EndZ = 0;
    };

    /// The pieces the track's curves are cut into: runs of up to CurvesPerPiece
    /// consecutive curves that are not jumps, skipping curves that cover no distance.
    /// Throws std::invalid_argument for options out of range (see CheckOptions).
    static std::vector<Piece> PlanPieces(Racetrack& track, const Options& options);
    /// The road of one piece in track space: rows of vertices from left to right (Columns + 1
    /// per row; Columns 0 picks for this piece alone), two triangles per quad facing up, normals and texture
    /// coordinates (u across, v = metres along).
    static platform::Mesh BuildRoadMesh(const RacetrackPath& path, const Piece& piece, const Options& options);
    /// The two side walls of one piece in track space: an inner face, a top and an outer
    /// face on each edge, facing outwards from the wall.
    static platform::Mesh BuildWallMesh(const RacetrackPath& path, const Piece& piece, const Options& options);
    /// The columns a road of these pieces gets: options.Columns when set, else the most
    /// any piece needs (see Options::Columns), the same for all pieces so the rows at their
    /// seams match.
    static int RoadColumns(const RacetrackPath& path, const std::vector<Piece>& pieces, const Options& options);
    /// Creates a road object per piece, named "Road <first>" or "Road <first>-<last>",
    /// with its walls as a child "Walls" when WallHeight > 0. Returns the road objects in
    /// path order. Throws std::invalid_argument for options out of range.
    static std::vector<platform::SceneObject*> Build(Racetrack& track, const Options& options = {});

    /// Refuses options that cannot make a road: a row spacing or road width that is not a
    /// positive finite number, CurvesPerPiece below 1, Columns below 0 or above kMaxColumns, a negative or infinite
    /// wall height, a wall thickness that is not positive while walls are asked for.
    static void CheckOptions(const Options& options);

    /// No piece holds more rows than this (a million rows is 500 km at the default
    /// spacing): more means a spacing far too small for the track.
    static constexpr int kMaxRowsPerPiece = 1 << 20;
    /// Largest angle between the two triangles of a full-width road quad that keeps the road
    /// in one column when Columns is 0, degrees. Rolling at 30 m/s over folds of a few degrees
    /// every half metre, a sphere of 1 m leaves the road at every bank change.
    static constexpr float kMaxFoldDegrees = 0.25f;
    /// Most columns across a road, set or picked.
    static constexpr int kMaxColumns = 64;
};

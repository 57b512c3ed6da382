// Navigation meshes: the walkable surface of a level as convex polygons, baked from the
// road's collider triangles, and the path queries the opponent drivers ask of it (the
// nearest polygon to a point, a path from one point to another as a list of corners).
// Recast builds the mesh and Detour answers the queries; neither shows in this header.
//
// A mesh is baked in square tiles of the ground plane, each tile on its own, so a 2 km
// track with its long bounding box costs only the tiles its road touches. The bake is
// offline work of the track tool (trikerace-track build); the game reads the result from
// the level's .nav file (nav_mesh_file.h) and never bakes.
//
// Units: metres and degrees; world axes, Y up.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/vector3.h"

namespace platform {

/// What the bake makes of the triangles: the agent's size and what it can drive over, and
/// the grid the surface is sampled on. The defaults are those of a trike on a road 8 to
/// 14 m wide.
struct NavBakeSettings {
    /// Horizontal size of one grid cell (m). A quarter of the agent's radius: the road's
    /// edges are eroded by exactly four cells, and an 8 m road is 32 cells across, enough
    /// for the polygons to follow its curves closely.
    float cellSize = 0.25f;
    /// Vertical size of one grid cell (m): fine enough for the climb (5 cells) and the
    /// agent's height (20 cells) to be whole numbers of cells.
    float cellHeight = 0.1f;
    /// Radius of the agent (m): the trike's sphere. The mesh keeps this far from every
    /// edge of the road, so a path never leads the trike's centre closer to a drop.
    float agentRadius = 1.0f;
    /// Height of the agent (m): the free space it needs above the road (the trike with
    /// its rider is under 2 m).
    float agentHeight = 2.0f;
    /// Highest step the agent climbs (m): the sphere of radius 1 m rolls over half a metre,
    /// and the seams between road pieces stay connected.
    float agentMaxClimb = 0.5f;
    /// Steepest slope that is still road (degrees): banked curves and climbs up to 45°
    /// stay walkable; walls are steeper and drop out.
    float agentMaxSlope = 45.0f;
    /// Side of one tile (m): 256 cells, so a tile of road holds a few dozen polygons and a
    /// winding 2 km track touches some 40 tiles; only tiles with road are baked.
    float tileSize = 64.0f;
    /// Smallest island of road kept (m²): scraps smaller than this (a sliver beside a
    /// seam) are dropped instead of becoming unreachable polygons.
    float minRegionArea = 4.0f;
    /// Regions smaller than this (m²) are merged into a neighbour, which keeps the
    /// polygon count low on long straights.
    float mergeRegionArea = 25.0f;
    /// Longest polygon edge along the road's border (m): long enough for straights,
    /// short enough that curves are followed within a few centimetres.
    float maxEdgeLength = 12.0f;
    /// How far a polygon's border may stray from the eroded road edge (m).
    float maxEdgeError = 0.3f;
    /// Spacing of the height samples on each polygon (m): 1.5 m, so a banked or cresting
    /// road keeps its height within maxDetailError under a wide polygon.
    float detailSampleDistance = 1.5f;
    /// Largest height error of the sampled surface (m).
    float maxDetailError = 0.1f;

    bool operator==(const NavBakeSettings&) const = default;
};

/// A one-way link over a gap the road leaves, such as a jump: paths may go from start (a
/// point on the road before the gap) to end (a point on the road after it). Each end is
/// joined to the nearest polygon within radius metres of it; a link whose start lies on
/// no baked tile is dropped.
struct NavLink {
    Vector3 start;
    Vector3 end;
    float radius = 2.0f;
};

/// Triangles to bake, in world space: vertices and three indices per triangle, and the
/// links over the road's gaps. Both faces count; a triangle is road when its slope is
/// within the agent's limit, and an obstacle otherwise.
struct NavTriangles {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    std::vector<NavLink> links;
};

/// A fingerprint of the triangles (their vertex bits in index order) and the links,
/// stored in the .nav file so the track tool rebakes only when the road changed.
uint64_t HashNavTriangles(const NavTriangles& triangles);

/// The bake could not be made (no road, triangles a tile cannot hold, bad indices).
class NavBakeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How a path query ended. Only Complete is a success: a path that stops short of the
/// target (Partial) is reported as a failure, with no corners.
enum class NavPathStatus {
    /// A path from the start's polygon to the target's polygon.
    Complete,
    /// The target lies on a part of the mesh the start cannot reach (a gap in the road).
    Partial,
    /// No mesh, or the start or the target is not within the search extents of any polygon.
    Invalid,
};

/// A path: its status and its corners, the first being the start point (moved onto the
/// mesh), the last the target (moved onto the mesh). Reused by the caller from query to
/// query, so the corner list keeps its storage.
struct NavMeshPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;

    void Clear() {
        status = NavPathStatus::Invalid;
        corners.clear();
    }
};

/// The polygon found near a point: whether one was found, and the nearest point on it.
struct NavMeshHit {
    bool hit = false;
    Vector3 position;
};

/// A baked mesh. Its queries (FindNearest, CalculatePath) are not thread-safe: though
/// const, they all run on one Detour query object and one set of scratch buffers held by
/// the mesh, so two threads must not query the same mesh at once (give each its own mesh,
/// or take turns).
class NavMesh {
public:
    /// Half the size of the box searched around a point for the nearest polygon (m): 4 m
    /// across the road (the trike may be up to its radius and more outside the eroded
    /// surface, and a little beyond a road's end), 2 m up and down (the trike's heading lies
    /// on the road; a road passing more than 2 m above or below is never taken for this one).
    static constexpr float kSearchHalfExtentXZ = 4.0f;
    static constexpr float kSearchHalfExtentY = 2.0f;
    /// Largest coordinate of anything baked, stored or asked about (m, either sign): 1000 km
    /// keeps every grid computation well inside integer range. A query point beyond it, or
    /// not finite, finds no polygon.
    static constexpr float kMaxCoordinate = 1e6f;
    /// Most polygons a path may cross; a 2 km road holds far fewer.
    static constexpr int kMaxPathPolygons = 8192;

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Bakes the triangles. Throws NavBakeError when the triangles are malformed (an index
    /// outside the vertices, a count not a multiple of three, a value not finite), hold no
    /// road at all, or a tile would hold more polygons than the mesh can address.
    static std::shared_ptr<NavMesh> Bake(const NavTriangles& triangles, const NavBakeSettings& settings = {});

    const NavBakeSettings& Settings() const;
    /// HashNavTriangles of the triangles it was baked from.
    uint64_t SourceHash() const;
    /// Polygons over all tiles.
    int PolygonCount() const;
    int TileCount() const;
    /// The corner of the tile grid (m): tile (x, z) covers origin + [x, x + 1) × tileSize
    /// along X and Z.
    Vector3 Origin() const;
    /// The box tile index (0 ≤ index < TileCount()) was baked in, world space (m).
    Bounds TileBounds(int index) const;
    /// Links kept over all tiles.
    int LinkCount() const;

    /// The nearest point on the mesh to point, searched within the fixed extents above.
    NavMeshHit FindNearest(Vector3 point) const;
    /// The path from source to target: true and status Complete with at least the start
    /// corner (moved onto the mesh) and the target corner, or false with status Partial or
    /// Invalid and no corners.
    bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) const;

    struct Impl;
    /// The mesh's inside, for the file reader and writer of this room.
    Impl& Inside() const { return *_impl; }
    explicit NavMesh(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform

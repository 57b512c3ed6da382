// The inside of a NavMesh, shared by the bake, the queries and the file reader and writer
// of this room (not included outside platform/nav). A mesh keeps its tiles in the form the
// file holds (polygons and height detail per tile, in cells) and the query library's
// run-time mesh made from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/vector3.h"
#include "platform/nav/nav_mesh.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace platform {

/// Most vertices of one polygon (the query library's limit).
inline constexpr int kNavVertsPerPolygon = 6;
/// "No vertex" and "no neighbour" in a tile's polygon list.
inline constexpr uint16_t kNavNoIndex = 0xffff;
/// The bit that marks a neighbour entry as an edge on the tile's border.
inline constexpr uint16_t kNavBorderEdge = 0x8000;
/// Polygon areas are below this (the query library's area count).
inline constexpr uint8_t kNavAreaCount = 64;

/// One tile as baked: vertices in cells from bmin (x and z by the cell size, y by the cell
/// height), polygons as kNavVertsPerPolygon vertex indices then as many neighbour
/// entries, an area per polygon, and the height detail: per polygon its first detail
/// vertex, detail vertex count (its own vertices first), first detail triangle and
/// triangle count; detail vertices in world space; detail triangles as three corners
/// (indices into the polygon's detail vertices) and a flags byte.
struct NavTile {
    int32_t x = 0;
    int32_t z = 0;
    Vector3 bmin;
    Vector3 bmax;
    std::vector<uint16_t> vertices;
    std::vector<uint16_t> polygons;
    std::vector<uint8_t> areas;
    std::vector<uint32_t> detailMeshes;
    std::vector<float> detailVertices;
    std::vector<uint8_t> detailTriangles;

    int PolygonCount() const { return static_cast<int>(areas.size()); }
};

struct NavMesh::Impl {
    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    NavBakeSettings settings;
    uint64_t sourceHash = 0;
    /// Corner of the tile grid: tile (x, z) covers origin + [x, x + 1) × tileSize along X.
    Vector3 origin;
    std::vector<NavTile> tiles;

    dtNavMesh* detour = nullptr;
    dtNavMeshQuery* query = nullptr;
    /// A path query's polygons and corners, kept from query to query.
    std::vector<uint32_t> pathPolygons;
    std::vector<float> pathCorners;
};

/// Makes the run-time mesh of impl's tiles. Returns an empty string, or what is wrong
/// with the tiles (the caller names the file or the bake).
std::string BuildRuntimeMesh(NavMesh::Impl& impl);

/// The problem with settings that no bake could use (a size not positive, a slope outside
/// 0 to 90 degrees, a grid too fine for the tile), or an empty string.
std::string CheckNavBakeSettings(const NavBakeSettings& settings);

}  // namespace platform

/*
 * Turns road triangles into a tiled navigation mesh with Recast and answers nearest-point and path
 * queries on it with Detour. Bake checks its input, sorts the triangles into square tiles, bakes
 * each tile to plain arrays, attaches the links and then has BuildRuntimeMesh make the Detour mesh
 * and query from those arrays. The tiles and settings stay in Impl beside the Detour objects, so
 * the run-time part can be rebuilt from them. Queries first snap their points to the mesh through
 * Nearest, and path searches share the query object and scratch buffers in Impl.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/nav/nav_mesh_file.h"
#include "platform/nav/nav_mesh_impl.h"

namespace platform {
namespace {

// Every polygon carries this flag, so the default query filter (any flag in, none out)
// passes them all; the area is Recast's walkable area, cost 1 like every other area.
constexpr uint16_t kPolygonFlag = 1;
// Search nodes of a path query: enough for a path over kMaxPathPolygons polygons.
constexpr int kQueryNodes = NavMesh::kMaxPathPolygons;
// The tile grid may span at most this many tiles along each axis (a 64 m tile: 4000 km).
constexpr int64_t kMaxTilesPerAxis = 1 << 16;

// The Recast objects of one tile's bake, freed together.
struct TileWork {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polyMesh = nullptr;
    rcPolyMeshDetail* detail = nullptr;

    TileWork() = default;
    // A copy would free the same Recast objects a second time.
    TileWork(const TileWork&) = delete;
    TileWork& operator=(const TileWork&) = delete;
    // Recast's free functions accept null, so a bake that throws or returns early needs no record
    // of how far it got.
    ~TileWork() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polyMesh);
        rcFreePolyMeshDetail(detail);
    }
};

// The Recast configuration of one tile at (tx, tz), the grid's border included.
rcConfig TileConfig(const NavBakeSettings& s, const Vector3& origin, float minY, float maxY, int tx, int tz) {
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Lengths become whole cells, rounded to the agent's disadvantage: headroom and radius up,
    // climb down. With cells 0.2 m high, a 1.5 m agent needs 8 cells of headroom (7.5 rounded up)
    // and a 0.5 m climb allows 2 cells (2.5 rounded down), so the mesh never promises a passage
    // that is too low or a step that is too high.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError / s.cellSize;
    // Areas are counted in cells, hence the division by the cell's area: with 0.5 m cells, 2
    // square metres are 8 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = kNavVertsPerPolygon;
    cfg.tileSize = static_cast<int>(std::lround(s.tileSize / s.cellSize));
    // The border lets the erosion and the regions see the road beyond the tile's edge, so
    // neighbouring tiles meet exactly.
    cfg.borderSize = cfg.walkableRadius + 3;
    // The border lies on both sides. A 128-cell tile with an agent radius of 2 cells has a border
    // of 5 and a grid of 138 cells each way.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.detailSampleDistance;
    cfg.detailSampleMaxError = s.maxDetailError;
    const float side = static_cast<float>(cfg.tileSize) * s.cellSize;
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
    // The tile's own square starts at origin + tx * side; the grid reaches one border further on
    // each side. The side is taken from the whole number of cells, so that neighbouring tiles
    // neither overlap nor leave a gap.
    cfg.bmin[0] = origin.x + static_cast<float>(tx) * side - border;
    cfg.bmin[1] = minY;
    cfg.bmin[2] = origin.z + static_cast<float>(tz) * side - border;
    cfg.bmax[0] = origin.x + static_cast<float>(tx + 1) * side + border;
    cfg.bmax[1] = maxY;
    cfg.bmax[2] = origin.z + static_cast<float>(tz + 1) * side + border;
    return cfg;
}

// Bakes one tile from the triangles that touch it. Returns false when the tile holds no
// road; throws NavBakeError when Recast fails or the tile is too large for the mesh.
bool BakeTile(const NavBakeSettings& s, const Vector3& origin, float minY, float maxY, int tx, int tz,
              const std::vector<float>& vertices, const std::vector<int>& triangles, const std::vector<uint8_t>& areas,
              NavTile& out) {
    rcContext ctx(false);
    const rcConfig cfg = TileConfig(s, origin, minY, maxY, tx, tz);
    TileWork w;
    // Throwing is enough to clean up: the destructor of w frees whatever has been allocated by
    // then.
    const auto fail = [&](const char* step) {
        throw NavBakeError(fmt::format("the navigation bake failed in tile ({}, {}) at {}", tx, tz, step));
    };
    w.solid = rcAllocHeightfield();
    if (!w.solid || !rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        fail("the height field");
    const int vertexCount = static_cast<int>(vertices.size() / 3);
    const int triangleCount = static_cast<int>(areas.size());
    if (!rcRasterizeTriangles(&ctx, vertices.data(), vertexCount, triangles.data(), areas.data(), triangleCount,
                              *w.solid, cfg.walkableClimb))
        fail("the rasterisation");
    // The order matters. The first filter can make a blocked span walkable when it lies within
    // climbing height of a walkable one below it; the other two only take walkable spans away. Run
    // later, it could bring back a span they had rejected for a ledge or for lack of headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);
    w.compact = rcAllocCompactHeightfield();
    if (!w.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.compact))
        fail("the compact height field");
    // The compact field replaces the solid one, which is released early to keep the peak memory of
    // a tile down. The pointer must be cleared, or the destructor would free it again.
    rcFreeHeightField(w.solid);
    w.solid = nullptr;
    // Erosion comes first because the distance field and the regions have to describe the area
    // that is left for the agent's centre. The regions are then grown from the distance field, so
    // that one cannot be left out either.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.compact)) fail("the erosion by the agent's radius");
    if (!rcBuildDistanceField(&ctx, *w.compact)) fail("the distance field");
    if (!rcBuildRegions(&ctx, *w.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) fail("the regions");
    w.contours = rcAllocContourSet();
    if (!w.contours || !rcBuildContours(&ctx, *w.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.contours))
        fail("the contours");
    // No contour means that nothing walkable survived in this tile. That is a normal result, for
    // instance where only the margin of a road touches the tile, so Bake just skips it.
    if (w.contours->nconts == 0) return false;
    w.polyMesh = rcAllocPolyMesh();
    if (!w.polyMesh || !rcBuildPolyMesh(&ctx, *w.contours, cfg.maxVertsPerPoly, *w.polyMesh)) fail("the polygons");
    w.detail = rcAllocPolyMeshDetail();
    if (!w.detail || !rcBuildPolyMeshDetail(&ctx, *w.polyMesh, *w.compact, cfg.detailSampleDist,
                                            cfg.detailSampleMaxError, *w.detail))
        fail("the height detail");
    const rcPolyMesh& pm = *w.polyMesh;
    const rcPolyMeshDetail& dm = *w.detail;
    if (pm.npolys == 0) return false;
    if (static_cast<uint32_t>(pm.npolys) > kMaxNavTilePolygons)
        throw NavBakeError(fmt::format("tile ({}, {}) holds {} polygons; at most {} are allowed (use a smaller tile)",
                                       tx, tz, pm.npolys, kMaxNavTilePolygons));
    if (static_cast<uint32_t>(dm.nverts) > kMaxNavTileDetail || static_cast<uint32_t>(dm.ntris) > kMaxNavTileDetail)
        throw NavBakeError(fmt::format("tile ({}, {}) holds too much height detail (use a smaller tile)", tx, tz));
    out.x = tx;
    out.z = tz;
    // Recast has already taken the border off these bounds, so in x and z they are the tile's own
    // square, not the larger grid.
    out.bmin = {pm.bmin[0], pm.bmin[1], pm.bmin[2]};
    out.bmax = {pm.bmax[0], pm.bmax[1], pm.bmax[2]};
    // The arrays are copied because w frees the originals on return. Vertices are three cell
    // coordinates counted from bmin, not metres. A polygon takes twice kNavVertsPerPolygon
    // entries: first its vertex indices, then the neighbour across each edge. The detail vertices,
    // in contrast, are world positions.
    out.vertices.assign(pm.verts, pm.verts + static_cast<size_t>(pm.nverts) * 3);
    out.polygons.assign(pm.polys, pm.polys + static_cast<size_t>(pm.npolys) * 2 * kNavVertsPerPolygon);
    out.areas.assign(pm.areas, pm.areas + pm.npolys);
    out.detailMeshes.assign(dm.meshes, dm.meshes + static_cast<size_t>(dm.nmeshes) * 4);
    out.detailVertices.assign(dm.verts, dm.verts + static_cast<size_t>(dm.nverts) * 3);
    out.detailTriangles.assign(dm.tris, dm.tris + static_cast<size_t>(dm.ntris) * 4);
    return true;
}

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

bool WithinReach(Vector3 v) {
    // Written so that NaN fails as well: a comparison with NaN is false. Infinities fail by size.
    const auto near = [](float f) { return std::fabs(f) <= NavMesh::kMaxCoordinate; };
    return near(v.x) && near(v.y) && near(v.z);
}

void ToFloats(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

NavMesh::Impl::Impl() = default;

NavMesh::Impl::~Impl() {
    // The query refers to the mesh, so it is freed first. The mesh in turn frees the tile data it
    // was handed in BuildRuntimeMesh.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(detour);
}

// Returns an empty text for usable settings, otherwise the first problem found. The order of the
// tests counts: the cell sizes are known to be at least 0.01 before anything is divided by them.
std::string CheckNavBakeSettings(const NavBakeSettings& s) {
    const float sizes[] = {s.cellSize,       s.cellHeight,    s.agentRadius,   s.agentHeight,
                           s.tileSize,       s.maxEdgeLength, s.maxEdgeError,  s.detailSampleDistance,
                           s.maxDetailError, s.agentMaxClimb, s.minRegionArea, s.mergeRegionArea};
    for (float v : sizes)
        if (!std::isfinite(v) || v < 0) return "a size of the bake settings is negative or not a finite number";
    if (!(s.cellSize >= 0.01f && s.cellSize <= 10) || !(s.cellHeight >= 0.01f && s.cellHeight <= 10) ||
        !(s.agentRadius > 0) || !(s.agentHeight > 0))
        return "the cell size and height must be 0.01 to 10 m and the agent's size positive";
    // The slope is not in the list above, so this is its only test for NaN; the negated form
    // rejects it, where "< 0 || > 90" would let it through.
    if (!(s.agentMaxSlope >= 0 && s.agentMaxSlope <= 90)) return "the slope limit lies outside 0 to 90 degrees";
    const float cellsPerTile = s.tileSize / s.cellSize;
    if (!(cellsPerTile >= 16 && cellsPerTile <= 1024)) return "a tile must be 16 to 1024 cells across";
    if (s.agentHeight / s.cellHeight > 255 || s.agentMaxClimb / s.cellHeight > 255 || s.agentRadius / s.cellSize > 255)
        return "the agent is more than 255 cells in size";
    // These limits keep the quotients within an int, to which TileConfig casts them.
    if (s.maxEdgeLength / s.cellSize > 1e6f || s.minRegionArea / (s.cellSize * s.cellSize) > 1e9f ||
        s.mergeRegionArea / (s.cellSize * s.cellSize) > 1e9f)
        return "a region or edge limit is too large for the grid";
    return {};
}

// Rebuilds the Detour objects from the tiles and settings in impl, and may be called again on the
// same impl. Returns an empty text on success, otherwise the problem. The query is made last, so
// when a tile fails it is still null, which Nearest takes as a mesh with nothing on it.
std::string BuildRuntimeMesh(NavMesh::Impl& impl) {
    dtFreeNavMeshQuery(impl.query);
    dtFreeNavMesh(impl.detour);
    impl.query = nullptr;
    impl.detour = nullptr;
    if (impl.tiles.empty()) return "the mesh has no tiles";
    uint32_t maxPolygons = 1;
    // A tile's links take polygon numbers after its polygons.
    for (const NavTile& t : impl.tiles)
        maxPolygons = std::max(maxPolygons, static_cast<uint32_t>(t.PolygonCount() + t.LinkCount()));
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    ToFloats(impl.origin, params.orig);
    // Detour finds the tile of a point by dividing by this width, so it must be the exact side the
    // tiles were baked with. Bake stores the rounded side in the settings for this reason.
    params.tileWidth = impl.settings.tileSize;
    params.tileHeight = impl.settings.tileSize;
    // Detour packs the tile number, the polygon number and a salt into one 32-bit reference, so
    // both counts cost whole bits. 1000 tiles take 10 bits (1024) and 305 polygons take 9 (512),
    // which leaves 13 for the salt. When too few bits are left, init fails and the message below
    // is returned.
    params.maxTiles = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(impl.tiles.size())));
    params.maxPolys = static_cast<int>(NextPowerOfTwo(maxPolygons));
    impl.detour = dtAllocNavMesh();
    if (!impl.detour || dtStatusFailed(impl.detour->init(&params)))
        return fmt::format("{} tiles of up to {} polygons are more than a mesh can address", impl.tiles.size(),
                           maxPolygons);
    for (const NavTile& t : impl.tiles) {
        const std::vector<uint16_t> flags(t.areas.size(), kPolygonFlag);
        dtNavMeshCreateParams p;
        std::memset(&p, 0, sizeof p);
        p.verts = t.vertices.data();
        p.vertCount = static_cast<int>(t.vertices.size() / 3);
        p.polys = t.polygons.data();
        p.polyFlags = flags.data();
        p.polyAreas = t.areas.data();
        p.polyCount = t.PolygonCount();
        p.nvp = kNavVertsPerPolygon;
        p.detailMeshes = t.detailMeshes.data();
        p.detailVerts = t.detailVertices.data();
        p.detailVertsCount = static_cast<int>(t.detailVertices.size() / 3);
        p.detailTris = t.detailTriangles.data();
        p.detailTriCount = static_cast<int>(t.detailTriangles.size() / 4);
        // Links: one way, walkable area, the same flag as the polygons.
        const size_t linkCount = static_cast<size_t>(t.LinkCount());
        // A stored link is seven floats, start, end and radius, but Detour wants the ends and the
        // radii in separate arrays. For link 1, floats 7 to 12 go to linkEnds 6 to 11 and float 13
        // becomes linkRadii[1].
        std::vector<float> linkEnds(linkCount * 6);
        std::vector<float> linkRadii(linkCount);
        const std::vector<uint16_t> linkFlags(linkCount, kPolygonFlag);
        const std::vector<uint8_t> linkAreas(linkCount, RC_WALKABLE_AREA);
        const std::vector<uint8_t> linkDirections(linkCount, 0);
        const std::vector<uint32_t> linkIds(linkCount, 0);
        for (size_t i = 0; i < linkCount; ++i) {
            std::copy_n(&t.links[i * kNavLinkFloats], 6, &linkEnds[i * 6]);
            linkRadii[i] = t.links[i * kNavLinkFloats + 6];
        }
        p.offMeshConVerts = linkEnds.data();
        p.offMeshConRad = linkRadii.data();
        p.offMeshConFlags = linkFlags.data();
        p.offMeshConAreas = linkAreas.data();
        p.offMeshConDir = linkDirections.data();
        p.offMeshConUserID = linkIds.data();
        p.offMeshConCount = static_cast<int>(linkCount);
        // These three are in metres, unlike the cell counts that Recast was given for the same
        // limits.
        p.walkableHeight = impl.settings.agentHeight;
        p.walkableRadius = impl.settings.agentRadius;
        p.walkableClimb = impl.settings.agentMaxClimb;
        p.tileX = t.x;
        // Detour calls the second axis of its tile grid y; it is the world's z.
        p.tileY = t.z;
        ToFloats(t.bmin, p.bmin);
        ToFloats(t.bmax, p.bmax);
        p.cs = impl.settings.cellSize;
        p.ch = impl.settings.cellHeight;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        // Packs everything into one new block, so the local arrays above may go at the end of this
        // round.
        if (!dtCreateNavMeshData(&p, &data, &size))
            return fmt::format("tile ({}, {}) could not be made into a run-time tile", t.x, t.z);
        // With DT_TILE_FREE_DATA the mesh owns the block, but only once addTile has succeeded.
        // After a failure it is still ours to free.
        if (dtStatusFailed(impl.detour->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return fmt::format("tile ({}, {}) could not be added (a second tile at the same place?)", t.x, t.z);
        }
    }
    impl.query = dtAllocNavMeshQuery();
    if (!impl.query || dtStatusFailed(impl.query->init(impl.detour, kQueryNodes)))
        return "the path query could not be made";
    return {};
}

uint64_t HashNavTriangles(const NavTriangles& triangles) {
    // FNV-1a over the bits of each triangle corner's position, in index order, so that
    // the same road gives the same hash however its meshes were split.
    uint64_t h = 14695981039346656037ull;
    const auto mix = [&](uint32_t word) {
        // Takes the bytes from the lowest up by shifting, so the result does not depend on the
        // machine's byte order.
        for (int i = 0; i < 4; ++i) {
            h ^= (word >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    const auto mixFloat = [&](float f) {
        uint32_t bits = 0;
        // The exact bits count, so 0.0 and -0.0 hash differently although they compare equal.
        std::memcpy(&bits, &f, sizeof bits);
        mix(bits);
    };
    mix(static_cast<uint32_t>(triangles.indices.size()));
    for (int32_t index : triangles.indices) {
        // A bad index is hashed as a fixed marker instead of being followed, so input that Bake
        // would refuse can still be hashed.
        if (index < 0 || static_cast<size_t>(index) >= triangles.vertices.size()) {
            mix(0xffffffffu);
            continue;
        }
        const Vector3& v = triangles.vertices[static_cast<size_t>(index)];
        for (float f : {v.x, v.y, v.z}) mixFloat(f);
    }
    // The count marks where the triangles end and the links begin.
    mix(static_cast<uint32_t>(triangles.links.size()));
    for (const NavLink& link : triangles.links)
        for (float f : {link.start.x, link.start.y, link.start.z, link.end.x, link.end.y, link.end.z, link.radius})
            mixFloat(f);
    return h;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
NavMesh::~NavMesh() = default;

// Throws NavBakeError for every input it refuses and returns a mesh only when it is ready for
// queries. Nothing is kept of a failed bake.
std::shared_ptr<NavMesh> NavMesh::Bake(const NavTriangles& triangles, const NavBakeSettings& settings) {
    if (const std::string problem = CheckNavBakeSettings(settings); !problem.empty())
        throw NavBakeError("bad navigation bake settings: " + problem);
    if (triangles.indices.size() % 3 != 0)
        throw NavBakeError(fmt::format("{} triangle indices are not whole triangles", triangles.indices.size()));
    // Each vertex becomes three floats; the bound keeps their number within an int.
    if (triangles.vertices.size() > static_cast<size_t>(INT32_MAX / 3)) throw NavBakeError("too many vertices to bake");
    std::vector<float> vertices;
    vertices.reserve(triangles.vertices.size() * 3);
    // Grown only by corners that triangles use, so a stray unused vertex does not stretch the tile
    // grid.
    Vector3 lo(INFINITY, INFINITY, INFINITY);
    Vector3 hi(-INFINITY, -INFINITY, -INFINITY);
    for (const Vector3& v : triangles.vertices) {
        if (!WithinReach(v))
            throw NavBakeError(fmt::format("a vertex to bake is not a finite point within {:.0f} m of the origin",
                                           NavMesh::kMaxCoordinate));
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
    }
    const size_t triangleCount = triangles.indices.size() / 3;
    // Both faces of a triangle count: the road's winding does not decide what is road.
    const float walkableNormalY = std::cos(settings.agentMaxSlope * 3.14159265f / 180.0f);
    std::vector<uint8_t> areas(triangleCount, RC_NULL_AREA);
    std::vector<int> indices(triangles.indices.begin(), triangles.indices.end());
    for (size_t t = 0; t < triangleCount; ++t) {
        Vector3 corner[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t index = triangles.indices[t * 3 + static_cast<size_t>(k)];
            if (index < 0 || static_cast<size_t>(index) >= triangles.vertices.size())
                throw NavBakeError(
                    fmt::format("triangle {} names vertex {} of {}", t, index, triangles.vertices.size()));
            corner[k] = triangles.vertices[static_cast<size_t>(index)];
            lo = Vector3::Min(lo, corner[k]);
            hi = Vector3::Max(hi, corner[k]);
        }
        const Vector3 normal = Vector3::Cross(corner[1] - corner[0], corner[2] - corner[0]);
        const float length = normal.Magnitude();
        // The height of the unit normal is compared with the cosine of the slope limit. At 45
        // degrees the limit is 0.707; a normal of (0, -2, 1) has length 2.24 and gives 0.89, so
        // the triangle is road although it faces down. A triangle without area has length 0 and
        // stays out, which also avoids a division by zero.
        if (length > 0 && std::fabs(normal.y) / length >= walkableNormalY) areas[t] = RC_WALKABLE_AREA;
    }
    // Also catches input without triangles, for which lo and hi would still be infinite in the
    // grid computation below.
    if (std::none_of(areas.begin(), areas.end(), [](uint8_t a) { return a == RC_WALKABLE_AREA; }))
        throw NavBakeError("no triangle to bake is flat enough to drive on");

    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->sourceHash = HashNavTriangles(triangles);
    impl->origin = {lo.x, lo.y, lo.z};
    // A tile must be a whole number of cells, so the requested size is rounded: 10 m with 0.3 m
    // cells is 33 cells, or 9.9 m. The rounded side replaces the setting, because the bake, the
    // links and the run-time mesh must all use the same grid.
    const float side = static_cast<float>(std::lround(settings.tileSize / settings.cellSize)) * settings.cellSize;
    impl->settings.tileSize = side;
    // Counted in 64 bits and checked before tile numbers are narrowed to int. A road 25 m long
    // with a 9.9 m side gives floor(2.53) + 1 = 3 tiles.
    const int64_t tilesX = static_cast<int64_t>(std::floor((hi.x - lo.x) / side)) + 1;
    const int64_t tilesZ = static_cast<int64_t>(std::floor((hi.z - lo.z) / side)) + 1;
    if (tilesX > kMaxTilesPerAxis || tilesZ > kMaxTilesPerAxis)
        throw NavBakeError(
            fmt::format("the road spans {:.0f} × {:.0f} m, too far for the tile grid", hi.x - lo.x, hi.z - lo.z));
    // Each tile's triangles: those whose box, grown by the tile's border, meets the tile.
    // Tiles are made only where there is road; triangles too steep to drive on go into
    // the tiles they touch as obstacles (a post, a kerb face), never as road.
    const float border = (std::ceil(settings.agentRadius / settings.cellSize) + 3) * settings.cellSize;
    std::map<std::pair<int, int>, std::vector<size_t>> buckets;
    // Road goes first and creates the buckets; steep triangles then join only those that exist. In
    // a single pass, a steep triangle listed before the road beside it would find no bucket and be
    // lost as an obstacle.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t t = 0; t < triangleCount; ++t) {
            if ((areas[t] == RC_WALKABLE_AREA) != (pass == 0)) continue;
            float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
            for (int k = 0; k < 3; ++k) {
                const Vector3& v = triangles.vertices[static_cast<size_t>(indices[t * 3 + static_cast<size_t>(k)])];
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minZ = std::min(minZ, v.z);
                maxZ = std::max(maxZ, v.z);
            }
            // With a side of 10 m, a border of 1.5 m and lo.x at 0, a triangle from x = 10.5 to 12
            // goes to tiles 0 (floor of 0.9) and 1 (floor of 1.35): it lies beyond tile 0 but
            // within its margin. The clamps drop tiles outside the grid, which the border would
            // otherwise reach at the road's ends.
            const int x0 = std::max(0, static_cast<int>(std::floor((minX - border - lo.x) / side)));
            const int x1 =
                std::min(static_cast<int>(tilesX - 1), static_cast<int>(std::floor((maxX + border - lo.x) / side)));
            const int z0 = std::max(0, static_cast<int>(std::floor((minZ - border - lo.z) / side)));
            const int z1 =
                std::min(static_cast<int>(tilesZ - 1), static_cast<int>(std::floor((maxZ + border - lo.z) / side)));
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    if (pass == 0) {
                        buckets[{x, z}].push_back(t);
                    } else if (auto it = buckets.find({x, z}); it != buckets.end()) {
                        it->second.push_back(t);
                    }
                }
        }
    if (buckets.size() > kMaxNavTiles)
        throw NavBakeError(fmt::format("the road touches {} tiles; at most {} are allowed (use larger tiles)",
                                       buckets.size(), kMaxNavTiles));
    // The height range of every tile: the whole road's, with room for the agent above it.
    const float minY = lo.y - 1.0f;
    const float maxY = hi.y + settings.agentHeight + 1.0f;
    std::vector<int> tileIndices;
    std::vector<uint8_t> tileAreas;
    // The map is ordered by x, then z, so the same input gives its tiles in the same order. Only
    // the index list is cut down per tile; the indices still refer to the full vertex array.
    for (const auto& [key, list] : buckets) {
        tileIndices.clear();
        tileAreas.clear();
        for (size_t t : list) {
            tileIndices.insert(tileIndices.end(), indices.begin() + static_cast<std::ptrdiff_t>(t * 3),
                               indices.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
            tileAreas.push_back(areas[t]);
        }
        NavTile tile;
        if (BakeTile(impl->settings, impl->origin, minY, maxY, key.first, key.second, vertices, tileIndices, tileAreas,
                     tile))
            impl->tiles.push_back(std::move(tile));
    }
    if (impl->tiles.empty()) throw NavBakeError("the road is too narrow for the agent: no polygon was left");
    // Each link goes with the tile its start lies in (the query library joins its end to
    // whichever tile holds it).
    for (const NavLink& link : triangles.links) {
        if (!WithinReach(link.start) || !WithinReach(link.end) ||
            !(link.radius > 0 && link.radius <= kMaxNavLinkRadius))
            throw NavBakeError(fmt::format(
                "a link needs finite ends within {:.0f} m of the origin and a radius above 0 and up to {} m",
                NavMesh::kMaxCoordinate, kMaxNavLinkRadius));
        // Kept as doubles and compared with the tile's numbers directly, so a start far off the
        // grid needs no cast to int. A start at x = 25 with a side of 10 m and the origin at 0
        // gives 2; one at -3 gives -1, which matches no tile. A link that starts where no tile was
        // baked is left out without an error.
        const double tx = std::floor((static_cast<double>(link.start.x) - impl->origin.x) / side);
        const double tz = std::floor((static_cast<double>(link.start.z) - impl->origin.z) / side);
        for (NavTile& tile : impl->tiles) {
            if (tile.x != tx || tile.z != tz) continue;
            if (static_cast<uint32_t>(tile.LinkCount()) >= kMaxNavTileLinks)
                throw NavBakeError(
                    fmt::format("tile ({}, {}) would start more than {} links", tile.x, tile.z, kMaxNavTileLinks));
            tile.links.insert(tile.links.end(), {link.start.x, link.start.y, link.start.z, link.end.x, link.end.y,
                                                 link.end.z, link.radius});
        }
    }
    if (const std::string problem = BuildRuntimeMesh(*impl); !problem.empty()) throw NavBakeError(problem);
    return std::make_shared<NavMesh>(std::move(impl));
}

const NavBakeSettings& NavMesh::Settings() const { return _impl->settings; }
uint64_t NavMesh::SourceHash() const { return _impl->sourceHash; }
int NavMesh::TileCount() const { return static_cast<int>(_impl->tiles.size()); }
Vector3 NavMesh::Origin() const { return _impl->origin; }

Bounds NavMesh::TileBounds(int index) const {
    // Throws std::out_of_range for a bad index; a negative one turns into a huge size_t and is
    // caught too.
    const NavTile& tile = _impl->tiles.at(static_cast<size_t>(index));
    return Bounds::FromMinMax(tile.bmin, tile.bmax);
}

int NavMesh::LinkCount() const {
    int count = 0;
    for (const NavTile& t : _impl->tiles) count += t.LinkCount();
    return count;
}

int NavMesh::PolygonCount() const {
    int count = 0;
    for (const NavTile& t : _impl->tiles) count += t.PolygonCount();
    return count;
}

namespace {

// Returns the polygon nearest to the point within the search box and writes the closest position
// on it to onMesh. Returns 0, Detour's null reference, when there is no query, the point is not
// finite or too far out, or no polygon is in the box.
dtPolyRef Nearest(const NavMesh::Impl& impl, Vector3 point, float* onMesh) {
    if (!impl.query || !WithinReach(point)) return 0;
    const float centre[3] = {point.x, point.y, point.z};
    const float extents[3] = {NavMesh::kSearchHalfExtentXZ, NavMesh::kSearchHalfExtentY, NavMesh::kSearchHalfExtentXZ};
    const dtQueryFilter filter;
    dtPolyRef ref = 0;
    if (dtStatusFailed(impl.query->findNearestPoly(centre, extents, &filter, &ref, onMesh))) return 0;
    return ref;
}

}  // namespace

NavMeshHit NavMesh::FindNearest(Vector3 point) const {
    float onMesh[3] = {};
    NavMeshHit hit;
    if (Nearest(*_impl, point, onMesh) == 0) return hit;
    hit.hit = true;
    hit.position = {onMesh[0], onMesh[1], onMesh[2]};
    return hit;
}

// Although const, this writes to the query's search nodes and to the buffers in Impl, so two calls
// on the same mesh must not overlap. The path is cleared first: after a failure it holds no
// corners from an earlier call.
bool NavMesh::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) const {
    path.Clear();
    float start[3] = {};
    float end[3] = {};
    const dtPolyRef startRef = Nearest(*_impl, source, start);
    const dtPolyRef endRef = Nearest(*_impl, target, end);
    if (startRef == 0 || endRef == 0) return false;
    const dtQueryFilter filter;
    // The buffer of uint32_t is passed to Detour as its references, which fails to fit if Detour
    // is built with 64-bit ones.
    static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "the mesh keeps 32-bit polygon references");
    std::vector<uint32_t>& polygons = _impl->pathPolygons;
    // Opened to full size because findPath writes straight into it; the memory is reused by later
    // calls.
    polygons.resize(kMaxPathPolygons);
    int polygonCount = 0;
    const dtStatus found =
        _impl->query->findPath(startRef, endRef, start, end, &filter, polygons.data(), &polygonCount, kMaxPathPolygons);
    if (dtStatusFailed(found) || polygonCount == 0) return false;
    // A path that ends on another polygon than the target's, or that ran out of search
    // nodes or room, stops short: a failure, not a path.
    if (polygons[static_cast<size_t>(polygonCount) - 1] != endRef || dtStatusDetail(found, DT_PARTIAL_RESULT) ||
        dtStatusDetail(found, DT_BUFFER_TOO_SMALL)) {
        path.status = NavPathStatus::Partial;
        return false;
    }
    // The line can turn at most once at each edge between two polygons, plus the start and the
    // end. Four polygons share 3 edges and need at most 5 corners, and there is room for 6.
    const int maxCorners = polygonCount + 2;
    std::vector<float>& corners = _impl->pathCorners;
    corners.resize(static_cast<size_t>(maxCorners) * 3);
    int cornerCount = 0;
    // The two nulls decline the flags and the polygon of each corner; only positions are used.
    const dtStatus straight = _impl->query->findStraightPath(start, end, polygons.data(), polygonCount, corners.data(),
                                                             nullptr, nullptr, &cornerCount, maxCorners);
    if (dtStatusFailed(straight) || cornerCount == 0) return false;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.push_back({corners[static_cast<size_t>(i) * 3], corners[static_cast<size_t>(i) * 3 + 1],
                                corners[static_cast<size_t>(i) * 3 + 2]});
    // Set only once the corners are in place, so Complete comes with a usable route from the
    // snapped source to the snapped target.
    path.status = NavPathStatus::Complete;
    return true;
}

}  // namespace platform

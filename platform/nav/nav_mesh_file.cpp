/*
 * Turns a baked mesh into bytes and back, and moves those bytes to and from disk. Encoding walks
 * the settings, the grid's corner and the tiles in one fixed order, and decoding reads the same
 * fields in the same order, so a change on one side needs its match on the other and a new version
 * number. A tile is read array by array, then checked across its arrays, and the run-time mesh is
 * built last, from tiles that passed. A problem found while reading ends in an exception, so the
 * caller gets a whole mesh or none.
 */
#include "platform/nav/nav_mesh_file.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "platform/fields/quote.h"
#include "platform/nav/nav_mesh_impl.h"
#include "platform/storage/byte_stream.h"
#include "platform/storage/file_io.h"

namespace platform {
namespace {

// Spelled out as eight characters, so sizeof gives exactly the 8 bytes of the file's magic, the
// two zero bytes included.
constexpr char kMagic[8] = {'T', 'R', 'K', 'N', 'A', 'V', '\0', '\0'};
// Tiles lie within this many tiles of the grid's corner along each axis.
constexpr int32_t kMaxTileCoordinate = 1 << 16;
// The flag of a detail triangle's edge that lies on its polygon's border (two bits per edge).
constexpr uint8_t kNavDetailBorderEdge = 0x01;
// The smallest tile: coordinates, bounds, one vertex, one polygon with its detail entry,
// the two detail counts and the link count.
constexpr size_t kMinTileBytes = 8 + 24 + 4 + 6 + 4 + 24 + 1 + 16 + 4 + 4 + 4;

// Handed to ByteReader as its way to fail. It throws, and the checks below count on that: the
// lines after a failed check use the value as if it were good.
[[noreturn]] void FailRead(const std::string& path, const std::string& problem) {
    throw NavMeshFileError(path, problem);
}

// The settings in the order the file holds them.
std::vector<float*> SettingFields(NavBakeSettings& s) {
    // Pointers into s, so one list serves both directions: the encoder reads through them and the
    // decoder writes through them. The order here is the file format, and the pointers last only
    // as long as s does.
    return {&s.cellSize,        &s.cellHeight,    &s.agentRadius,  &s.agentHeight,
            &s.agentMaxClimb,   &s.agentMaxSlope, &s.tileSize,     &s.minRegionArea,
            &s.mergeRegionArea, &s.maxEdgeLength, &s.maxEdgeError, &s.detailSampleDistance,
            &s.maxDetailError};
}

// Writes what DecodeTile reads, in the same order. The counts come from the array sizes and no
// limit is checked here; the reader does that.
void EncodeTile(ByteWriter& w, const NavTile& t) {
    w.U32(static_cast<uint32_t>(t.x));
    w.U32(static_cast<uint32_t>(t.z));
    w.Vec(t.bmin);
    w.Vec(t.bmax);
    // The array is flat, three numbers to a vertex: 12 numbers are written as a count of 4.
    w.U32(static_cast<uint32_t>(t.vertices.size() / 3));
    for (uint16_t v : t.vertices) w.U16(v);
    // This one count also stands for the areas and the height detail entries, which follow without
    // counts of their own.
    w.U32(static_cast<uint32_t>(t.PolygonCount()));
    for (uint16_t v : t.polygons) w.U16(v);
    w.Raw(t.areas.data(), t.areas.size());
    for (uint32_t v : t.detailMeshes) w.U32(v);
    w.U32(static_cast<uint32_t>(t.detailVertices.size() / 3));
    for (float v : t.detailVertices) w.F32(v);
    w.U32(static_cast<uint32_t>(t.detailTriangles.size() / 4));
    w.Raw(t.detailTriangles.data(), t.detailTriangles.size());
    w.U32(static_cast<uint32_t>(t.LinkCount()));
    for (float v : t.links) w.F32(v);
}

// The limit itself is within reach. A NaN compares false and so counts as out of reach.
bool WithinReach(const Vector3& v) {
    const auto near = [](float f) { return std::fabs(f) <= NavMesh::kMaxCoordinate; };
    return near(v.x) && near(v.y) && near(v.z);
}

// Reads one tile and refuses it at the first problem. Ranges of single values are checked as they
// are read; indices wait until every array is in, because polygons come before the detail arrays
// they point into. The settings are needed to turn cells into metres and must have been checked
// already.
NavTile DecodeTile(ByteReader& r, uint32_t ordinal, const NavBakeSettings& settings) {
    NavTile t;
    t.x = r.I32("a tile's place");
    t.z = r.I32("a tile's place");
    const std::string who = fmt::format("tile {} at ({}, {})", ordinal, t.x, t.z);
    if (t.x < -kMaxTileCoordinate || t.x > kMaxTileCoordinate || t.z < -kMaxTileCoordinate || t.z > kMaxTileCoordinate)
        r.Fail(
            fmt::format("{} lies outside the tile grid (at most {} tiles from its corner)", who, kMaxTileCoordinate));
    t.bmin = r.Vec("a tile's bounds");
    t.bmax = r.Vec("a tile's bounds");
    // Written as a negated "in order" test so that a NaN bound fails too. Equal minimum and
    // maximum pass, as on a perfectly flat tile.
    if (!(t.bmin.x <= t.bmax.x && t.bmin.y <= t.bmax.y && t.bmin.z <= t.bmax.z))
        r.Fail(fmt::format("{} has bounds whose minimum lies above their maximum", who));
    // The far corner of the tile's vertex grid too, so every vertex lies within reach.
    const Vector3 far = t.bmin + Vector3(settings.cellSize, settings.cellHeight, settings.cellSize) * 65535.0f;
    // A vertex coordinate is 16 bits, so it reaches at most 65535 cells from bmin: with the
    // default cells of 0.25 m and 0.1 m that is 16383.75 m along X and Z and 6553.5 m up.
    if (!WithinReach(t.bmin) || !WithinReach(t.bmax) || !WithinReach(far))
        r.Fail(fmt::format("{} lies beyond {:.0f} m of the origin", who, NavMesh::kMaxCoordinate));

    const uint32_t vertexCount = r.U32("a vertex count");
    // With at most 65534 vertices the highest index is 65533, so 0xffff stays free to mean "no
    // vertex".
    if (vertexCount == 0 || vertexCount > kMaxNavTileVertices)
        r.Fail(fmt::format("{} has {} vertices; 1 to {} are allowed", who, vertexCount, kMaxNavTileVertices));
    // Six bytes are three 16-bit coordinates. This has to come before the resize, so that a huge
    // count in a short file is refused before memory is taken for it.
    r.NeedItems(vertexCount, 6, "the vertex count");
    t.vertices.resize(static_cast<size_t>(vertexCount) * 3);
    for (uint16_t& v : t.vertices) v = r.U16("the vertices");

    const uint32_t polygonCount = r.U32("a polygon count");
    if (polygonCount == 0 || polygonCount > kMaxNavTilePolygons)
        r.Fail(fmt::format("{} has {} polygons; 1 to {} are allowed", who, polygonCount, kMaxNavTilePolygons));
    // One check covers the three arrays that follow: 24 bytes of corners and neighbours, 1 of area
    // and 16 of height detail, 41 bytes per polygon.
    r.NeedItems(polygonCount, 4 * kNavVertsPerPolygon + 1 + 16, "the polygon count");
    t.polygons.resize(static_cast<size_t>(polygonCount) * 2 * kNavVertsPerPolygon);
    for (uint16_t& v : t.polygons) v = r.U16("the polygons");
    t.areas.resize(polygonCount);
    for (uint8_t& a : t.areas) {
        a = r.U8("the polygon areas");
        if (a >= kNavAreaCount) r.Fail(fmt::format("{} has a polygon of area {}; areas are 0 to 63", who, a));
    }
    t.detailMeshes.resize(static_cast<size_t>(polygonCount) * 4);
    for (uint32_t& v : t.detailMeshes) v = r.U32("the polygons' height detail");

    // Zero passes here but not further down: every polygon needs at least its own corners among
    // the detail vertices, and a tile has at least one polygon.
    const uint32_t detailVertexCount = r.U32("a detail vertex count");
    if (detailVertexCount > kMaxNavTileDetail)
        r.Fail(fmt::format("{} has {} detail vertices; at most {} are allowed", who, detailVertexCount,
                           kMaxNavTileDetail));
    r.NeedItems(detailVertexCount, 12, "the detail vertex count");
    t.detailVertices.resize(static_cast<size_t>(detailVertexCount) * 3);
    for (float& v : t.detailVertices) {
        v = r.F32("the detail vertices");
        // Negated so that NaN is refused along with values too large.
        if (!(std::fabs(v) <= NavMesh::kMaxCoordinate))
            r.Fail(fmt::format("{} has a detail vertex beyond {:.0f} m of the origin", who, NavMesh::kMaxCoordinate));
    }
    const uint32_t detailTriangleCount = r.U32("a detail triangle count");
    if (detailTriangleCount > kMaxNavTileDetail)
        r.Fail(fmt::format("{} has {} detail triangles; at most {} are allowed", who, detailTriangleCount,
                           kMaxNavTileDetail));
    r.NeedItems(detailTriangleCount, 4, "the detail triangle count");
    t.detailTriangles.resize(static_cast<size_t>(detailTriangleCount) * 4);
    for (uint8_t& v : t.detailTriangles) v = r.U8("the detail triangles");

    const uint32_t linkCount = r.U32("a link count");
    if (linkCount > kMaxNavTileLinks)
        r.Fail(fmt::format("{} starts {} links; at most {} are allowed", who, linkCount, kMaxNavTileLinks));
    r.NeedItems(linkCount, kNavLinkFloats * 4, "the link count");
    t.links.resize(static_cast<size_t>(linkCount) * kNavLinkFloats);
    for (size_t i = 0; i < t.links.size(); ++i) {
        t.links[i] = r.F32("the links");
        if (!(std::fabs(t.links[i]) <= NavMesh::kMaxCoordinate))
            r.Fail(fmt::format("{} has a link beyond {:.0f} m of the origin", who, NavMesh::kMaxCoordinate));
        // The radius is the last float of each link, so only every kNavLinkFloats-th value gets
        // this narrower test, on top of the general one above.
        if (i % kNavLinkFloats == kNavLinkFloats - 1 && !(t.links[i] > 0 && t.links[i] <= kMaxNavLinkRadius))
            r.Fail(fmt::format("{} has a link of radius {}; above 0 and up to {} m are allowed", who, t.links[i],
                               kMaxNavLinkRadius));
    }

    // Every index within what it indexes, checked polygon by polygon.
    uint64_t ownDetailVertices = 0;
    for (uint32_t p = 0; p < polygonCount; ++p) {
        const uint16_t* corners = &t.polygons[static_cast<size_t>(p) * 2 * kNavVertsPerPolygon];
        const uint16_t* neighbours = corners + kNavVertsPerPolygon;
        // The corners end at the first "no vertex" entry: 4, 7, 9, 0xffff, 0xffff, 0xffff is a
        // triangle. A full polygon of six has no such entry, hence the bound on the count.
        int cornerCount = 0;
        while (cornerCount < kNavVertsPerPolygon && corners[cornerCount] != kNavNoIndex) ++cornerCount;
        if (cornerCount < 3)
            r.Fail(fmt::format("{} polygon {} has {} corners; at least 3 are needed", who, p, cornerCount));
        for (int j = 0; j < kNavVertsPerPolygon; ++j) {
            if (j >= cornerCount) {
                if (corners[j] != kNavNoIndex || neighbours[j] != kNavNoIndex)
                    r.Fail(fmt::format("{} polygon {} has entries after its last corner", who, p));
                continue;
            }
            if (corners[j] >= vertexCount)
                r.Fail(fmt::format("{} polygon {} names vertex {} of {}", who, p, corners[j], vertexCount));
            // The neighbour across the edge that starts at corner j. 0xffff is tested by itself,
            // since it has the border bit set too. 0x8002 is side 2 of the tile and passes; 0x8004
            // names no side, and as a polygon number it is far above the limit, so it is refused.
            const uint16_t n = neighbours[j];
            const bool border = n == kNavNoIndex || ((n & kNavBorderEdge) != 0 && (n & ~kNavBorderEdge) <= 3);
            if (!border && n >= polygonCount)
                r.Fail(
                    fmt::format("{} polygon {} has neighbour entry {:#x}, neither a polygon of its {} nor a "
                                "border side",
                                who, p, n, polygonCount));
        }
        const uint32_t* d = &t.detailMeshes[static_cast<size_t>(p) * 4];
        // Widened to 64 bits so the sums below cannot wrap: in 32 bits, 0xffffffff + 2 would come
        // out as 1 and pass as a valid range.
        const uint64_t firstVertex = d[0], vertices = d[1], firstTriangle = d[2], triangles = d[3];
        // The polygon's own corners come first in its detail vertices, so there are at least that
        // many; testing this first keeps the subtraction from wrapping. Up to 255 may be added, as
        // Detour holds that count in one byte: with 5 corners, 260 vertices pass and 261 do not.
        if (vertices < static_cast<uint64_t>(cornerCount) || vertices - static_cast<uint64_t>(cornerCount) > 255 ||
            firstVertex + vertices > detailVertexCount)
            r.Fail(
                fmt::format("{} polygon {} has height detail vertices {}+{} that do not fit its {} corners and "
                            "the {} detail vertices",
                            who, p, firstVertex, vertices, cornerCount, detailVertexCount));
        if (triangles == 0 || triangles > 255 || firstTriangle + triangles > detailTriangleCount)
            r.Fail(
                fmt::format("{} polygon {} has height detail triangles {}+{}: 1 to 255 within the {} detail "
                            "triangles are needed",
                            who, p, firstTriangle, triangles, detailTriangleCount));
        // The query library finds the nearest point outside a polygon on the edges its
        // detail triangles flag as the polygon's border: there must be one.
        bool border = false;
        // Triangle corners count from the polygon's first detail vertex, so they are held against
        // its own vertex count and not the tile's total.
        for (uint64_t k = firstTriangle; k < firstTriangle + triangles; ++k) {
            const uint8_t* tri = &t.detailTriangles[static_cast<size_t>(k) * 4];
            for (int c = 0; c < 3; ++c)
                if (tri[c] >= vertices)
                    r.Fail(fmt::format("{} polygon {} has a detail triangle corner outside its {} detail vertices", who,
                                       p, vertices));
            // Edge 0 has bits 0 and 1 of the flags, edge 1 bits 2 and 3, edge 2 bits 4 and 5.
            // Flags of 0x10 shifted by 4 give 1, so edge 2 lies on the border.
            for (int edge = 0; edge < 3; ++edge)
                border = border || ((tri[3] >> (edge * 2)) & kNavDetailBorderEdge) != 0;
        }
        if (!border) r.Fail(fmt::format("{} polygon {} has no detail triangle edge on its border", who, p));
        ownDetailVertices += vertices - static_cast<uint64_t>(cornerCount);
    }
    // Nothing forbids two polygons from naming the same detail range, so the sum can pass the
    // limit although each range fits: 1024 polygons with 255 extra vertices each make 261120.
    if (ownDetailVertices > kMaxNavTileDetail)
        r.Fail(fmt::format("{} has more than {} detail vertices over its polygons", who, kMaxNavTileDetail));
    return t;
}

}  // namespace

// The base class is initialised first, so the message is built from path before path is moved into
// its member. With an empty path the message is the problem alone.
NavMeshFileError::NavMeshFileError(std::string path, const std::string& problem)
    : std::runtime_error(path.empty() ? problem : ShownPath(path) + ": " + problem),
      _path(std::move(path)),
      _problem(problem) {}

std::vector<uint8_t> EncodeNavMeshFile(const NavMesh& mesh) {
    const NavMesh::Impl& impl = mesh.Inside();
    ByteWriter w;
    w.Raw(kMagic, sizeof kMagic);
    w.U32(kNavMeshFileVersion);
    w.U64(impl.sourceHash);
    // A copy, because SettingFields hands out writable pointers and the mesh is const here.
    NavBakeSettings settings = impl.settings;
    for (float* f : SettingFields(settings)) w.F32(*f);
    w.Vec(impl.origin);
    w.U32(static_cast<uint32_t>(impl.tiles.size()));
    for (const NavTile& t : impl.tiles) EncodeTile(w, t);
    // bytes is a member of w, not a local variable, so without the move the whole buffer would be
    // copied.
    return std::move(w.bytes);
}

// Works from the outside in: magic, version, settings, then tiles. The version is checked before
// anything whose layout depends on it.
std::shared_ptr<NavMesh> DecodeNavMeshFile(const uint8_t* data, size_t size, const std::string& path) {
    ByteReader r(data, size, path, FailRead);
    if (!r.StartsWith(kMagic, sizeof kMagic)) r.Fail("not a navigation mesh file (bad magic)");
    r.Skip(sizeof kMagic, "the magic");
    const uint32_t version = r.U32("the version");
    if (version != kNavMeshFileVersion)
        r.Fail(fmt::format("navigation mesh file version {} is not supported (this build reads version {})", version,
                           kNavMeshFileVersion));
    // Owned from the start, so an exception at any later step frees all that was read.
    auto impl = std::make_unique<NavMesh::Impl>();
    impl->sourceHash = r.U64("the road's hash");
    for (float* f : SettingFields(impl->settings)) *f = r.F32("the bake settings");
    // Must come before the tiles, whose reach is computed from the cell sizes.
    if (const std::string problem = CheckNavBakeSettings(impl->settings); !problem.empty())
        r.Fail("bad bake settings: " + problem);
    impl->origin = r.Vec("the grid's corner");
    if (!WithinReach(impl->origin))
        r.Fail(fmt::format("the grid's corner lies beyond {:.0f} m of the origin", NavMesh::kMaxCoordinate));
    const uint32_t tileCount = r.U32("the tile count");
    if (tileCount == 0 || tileCount > kMaxNavTiles)
        r.Fail(fmt::format("{} tiles; a file holds 1 to {}", tileCount, kMaxNavTiles));
    // The smallest tile takes 99 bytes, so a claim of 4096 tiles needs at least 405504 bytes to
    // follow before room is reserved for them.
    r.NeedItems(tileCount, kMinTileBytes, "the tile count");
    impl->tiles.reserve(tileCount);
    std::set<std::pair<int32_t, int32_t>> places;
    for (uint32_t i = 0; i < tileCount; ++i) {
        impl->tiles.push_back(DecodeTile(r, i, impl->settings));
        const NavTile& t = impl->tiles.back();
        // Each grid place holds one tile; a repeated (x, z) is refused here, before the run-time
        // mesh is built.
        if (!places.insert({t.x, t.z}).second) r.Fail(fmt::format("a second tile at ({}, {})", t.x, t.z));
    }
    // A file with anything after its last tile is refused, not read as far as it makes sense.
    if (r.Remaining() != 0) r.Fail(fmt::format("{} bytes follow the last tile", r.Remaining()));
    if (const std::string problem = BuildRuntimeMesh(*impl); !problem.empty()) r.Fail(problem);
    return std::make_shared<NavMesh>(std::move(impl));
}

// The mesh is encoded in memory before the file is touched.
void WriteNavMeshFile(const std::string& path, const NavMesh& mesh) {
    const WriteResult written = WriteFileAtomic(path, EncodeNavMeshFile(mesh));
    if (!written.Ok()) throw NavMeshFileError(path, written.error);
}

std::shared_ptr<NavMesh> ReadNavMeshFile(const std::string& path) {
    const ReadResult read = ReadFile(path, kMaxNavMeshFileBytes);
    // A missing file gets its own wording; other read failures keep the reader's.
    if (!read.Ok()) throw NavMeshFileError(path, read.missing ? "cannot open the file" : read.problem);
    return DecodeNavMeshFile(read.bytes->data(), read.bytes->size(), path);
}

}  // namespace platform

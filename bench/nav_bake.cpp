// Cost of baking a track's navigation mesh and of one path query on it, each against
// Recast and Detour used directly on the same triangles, measured in the same run:
//
//  - the bake of a 1 km and a 2 km track's road (curves of 50 m with the shipped road
//    template, built by the track mesh builder, the road colliders gathered as the track
//    tool gathers them), against a single-tile Recast build of the same triangles with
//    the same settings (the "ratio" counter: the room's tiled bake over Recast's own);
//  - one path from the road's start to its end, against the same query made directly on
//    the single-tile mesh.
//
// The *AgainstRecast benchmarks time both sides interleaved in each iteration.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/trikerace_track/track_navigation.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/world.h"
#include "track/racetrack.h"
#include "track/racetrack_nav_source.h"
#include "track_mesh/racetrack_mesh_builder.h"

namespace {

using platform::Vector3;
using Clock = std::chrono::steady_clock;

constexpr float kCurveLength = 50;  // metres
// The alternating sign makes the road snake. With one sign throughout, 18 curves of 20 degrees
// would turn a full 360 and lead the road back over itself.
constexpr float kOwnTurn = 20;      // degrees: even curves turn right by this, odd ones left

// A track of `curves` curves with its copies built, and its road's triangles.
struct BuiltRoad {
    // What is left of a road once its world is gone: MakeRoad's world ends when it returns, and
    // the benchmarks work on this data alone.
    platform::NavTriangles triangles;
    Vector3 start;
    Vector3 end;
};

// Builds the scene in a temporary world: load the template, add the curves under an inactive
// track, activate it, build the meshes, then gather the triangles. The gathering reads the built
// road objects, so it has to come after the build.
BuiltRoad MakeRoad(int curves) {
    platform::World world;
    world.SetPlaying(false);
    world.SetAssetDirectory(TRIKE_ASSET_DIR);
    platform::SceneObject& road = world.LoadTemplate(std::string(TRIKE_ASSET_DIR) + "/templates/road.json");
    platform::SceneObject& trackObject = world.CreateObject("Track");
    // Kept inactive while curves are added, so the track becomes active with its full set of
    // curves already in place.
    trackObject.SetActive(false);
    auto& track = trackObject.AddComponent<Racetrack>();
    std::vector<RacetrackCurve*> made;
    for (int i = 0; i < curves; ++i) {
        auto& c = world.CreateObject("Curve " + std::to_string(i), &trackObject.GetTransform())
                      .AddComponent<RacetrackCurve>();
        c.Length = kCurveLength;
        // The third angle changes sign along with the turn: 20 goes with -6, and -20 with 6.
        c.Angles = Vector3(0, i % 2 == 0 ? kOwnTurn : -kOwnTurn, i % 2 == 0 ? -6.0f : 6.0f);
        // Just the first curve names the template; the others keep their default.
        if (i == 0) c.Template = &road;
        made.push_back(&c);
    }
    trackObject.SetActive(true);
    RacetrackMeshBuilder::Build(track);
    BuiltRoad out;
    out.triangles = RacetrackNavTriangles(track, RoadObjects(track));
    const platform::Transform& first = made.front()->GetTransform();
    const platform::Transform& last = made.back()->GetTransform();
    // Both points are offset along a transform's straight forward axis, not along the bend, so
    // they need not lie exactly on the road. QueryWithDetour moves them to the nearest polygon
    // before it searches.
    out.start = first.Position() + first.Forward() * 2.0f;
    out.end = last.Position() + last.Forward() * 40.0f;
    return out;
}

// Builds the road for a curve count on first use and returns the stored one afterwards, so both
// benchmarks, and repeated runs of each, share the same triangles. References stay valid when
// another count is added, because a std::map does not move its elements. No lock guards the map,
// so calls must come from one thread.
const BuiltRoad& Road(int curves) {
    static std::map<int, BuiltRoad> roads;
    auto it = roads.find(curves);
    if (it == roads.end()) it = roads.emplace(curves, MakeRoad(curves)).first;
    return it->second;
}

// Recast's own single-tile build of the triangles, with the room's settings, into a
// Detour mesh: the steps of Recast's sample solo-mesh build.
struct RecastBaseline {
    // Both pointers are owned by this struct and stay null until BakeWithRecast fills them.
    // Copying is deleted because two copies would free the same objects.
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    int polygons = 0;

    RecastBaseline() = default;
    RecastBaseline(const RecastBaseline&) = delete;
    RecastBaseline& operator=(const RecastBaseline&) = delete;
    // The query refers to the mesh, so it is freed first. Both Detour functions accept null, which
    // covers a bake that threw before creating them.
    ~RecastBaseline() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

// Runs the pipeline from triangles to heightfield, compact heightfield, regions, contours,
// polygons and Detour data, freeing each intermediate result once no later step reads it. Pass a
// freshly constructed baseline: its pointers are overwritten without being freed. Throws if Detour
// cannot make its tile data.
void BakeWithRecast(const platform::NavTriangles& soup, RecastBaseline& out) {
    const platform::NavBakeSettings s;
    // False turns off Recast's logging and timers, so they add no work to the measured time.
    rcContext ctx(false);
    std::vector<float> verts;
    verts.reserve(soup.vertices.size() * 3);
    for (const Vector3& v : soup.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    const int nv = static_cast<int>(soup.vertices.size());
    const int nt = static_cast<int>(soup.indices.size() / 3);
    const int* tris = soup.indices.data();
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast counts these in cells, rounded to the strict side: the height and radius an agent
    // needs go up, the climb it can manage goes down. With cells 0.3 high, a height of 2.0 gives
    // 6.67 and becomes 7, while a climb of 0.4 gives 1.33 and becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError / s.cellSize;
    // Areas are divided by the area of a cell, not its side: an area of 2 with cells of 0.5 is 2 /
    // 0.25 = 8 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    // Detour accepts at most 6 vertices per polygon, and dtCreateNavMeshData fails for a larger
    // number.
    cfg.maxVertsPerPoly = 6;
    // The detail sampling values are in world units, so unlike the ones above they are not divided
    // by the cell size.
    cfg.detailSampleDist = s.detailSampleDistance;
    cfg.detailSampleMaxError = s.maxDetailError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Both faces of a triangle count, as in the room's bake.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    // The smallest vertical part a unit normal may have on walkable ground; a slope limit of 45
    // degrees would give about 0.707.
    const float walkableY = std::cos(s.agentMaxSlope * 3.14159265f / 180.0f);
    for (int t = 0; t < nt; ++t) {
        const float* a = &verts[static_cast<size_t>(tris[t * 3]) * 3];
        const float* b = &verts[static_cast<size_t>(tris[t * 3 + 1]) * 3];
        const float* c = &verts[static_cast<size_t>(tris[t * 3 + 2]) * 3];
        const float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // Cross product of two edges, not yet of unit length, hence the division by its length
        // below.
        const float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                            e0[0] * e1[1] - e0[1] * e1[0]};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area has length 0 and is skipped before the division. For a normal of
        // (0, -2, 0) the test is 2 / 2 = 1, so a face pointing down passes as well. Triangles that
        // fail keep the null area: they are still rasterized and block space, but cannot be walked
        // on.
        if (len > 0 && std::fabs(n[1]) / len >= walkableY) areas[static_cast<size_t>(t)] = RC_WALKABLE_AREA;
    }
    rcRasterizeTriangles(&ctx, verts.data(), nv, tris, areas.data(), nt, *solid, cfg.walkableClimb);
    // This filter can make spans walkable again, so it runs before the two that take walkability
    // away; in the other order it could undo the ledge filter's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    // Shrinks the walkable area by the agent's radius, so that a path can later treat the agent as
    // a point. It has to happen before the regions are formed from that area.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    // The region step reads the distance field built just before. The border size is 0 because a
    // single tile has no neighbours to join.
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // Takes its heights from the compact heightfield, which therefore cannot be freed before this
    // call.
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);

    // The default dtQueryFilter accepts a polygon only if it has at least one flag set; with flags
    // of 0 the queries would find nothing.
    std::vector<unsigned short> flags(static_cast<size_t>(pmesh->npolys), 1);
    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof p);
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = flags.data();
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour wants these three in world units, so they come from the settings and not from the
    // cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    // The bounding-volume tree speeds up the box search that findNearestPoly makes.
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Copies what it needs into a new block, so the polygon meshes can be freed right after it.
    // The result is checked after that, so the throw does not leak them.
    const bool made = dtCreateNavMeshData(&p, &data, &size);
    out.polygons = pmesh->npolys;
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    if (!made) throw std::runtime_error("Recast's own build made no Detour data");
    out.mesh = dtAllocNavMesh();
    // With this flag the mesh takes over the data block and frees it together with itself.
    out.mesh->init(data, size, DT_TILE_FREE_DATA);
    out.query = dtAllocNavMeshQuery();
    out.query->init(out.mesh, platform::NavMesh::kMaxPathPolygons);
}

// The path query made directly on Detour: nearest polygons, the polygon path, its corners.
int QueryWithDetour(const RecastBaseline& base, Vector3 from, Vector3 to) {
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    const float ext[3] = {platform::NavMesh::kSearchHalfExtentXZ, platform::NavMesh::kSearchHalfExtentY,
                          platform::NavMesh::kSearchHalfExtentXZ};
    const dtQueryFilter filter;
    dtPolyRef ra = 0, rb = 0;
    float pa[3], pb[3];
    // Yields the polygon and the point on it nearest to the input, within the search box; the
    // reference stays 0 if the box holds no polygon. The later steps use these snapped points, not
    // the original ones.
    base.query->findNearestPoly(a, ext, &filter, &ra, pa);
    base.query->findNearestPoly(b, ext, &filter, &rb, pb);
    // Static, as is the corner buffer below, so that repeated queries reuse the memory and
    // allocation hardly enters the timing.
    static std::vector<dtPolyRef> polys(platform::NavMesh::kMaxPathPolygons);
    int n = 0;
    base.query->findPath(ra, rb, pa, pb, &filter, polys.data(), &n, platform::NavMesh::kMaxPathPolygons);
    static std::vector<float> corners;
    // A path through n polygons crosses n - 1 shared edges and has two ends, so it has at most n +
    // 1 corners. For 5 polygons that is 6, with room for 7, or 21 floats.
    corners.resize(static_cast<size_t>(n + 2) * 3);
    int count = 0;
    base.query->findStraightPath(pa, pb, polys.data(), n, corners.data(), nullptr, nullptr, &count, n + 2);
    return count;
}

// The road is fetched before the loop, so building it is not timed. The benchmark's own time
// column covers both bakes together; the separate figures are in the counters.
void BM_BakeAgainstRecast(benchmark::State& state) {
    const BuiltRoad& road = Road(static_cast<int>(state.range(0)));
    Clock::duration measured{}, baseline{};
    int polygons = 0, recastPolygons = 0, tiles = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const auto mesh = platform::NavMesh::Bake(road.triangles);
        const auto t1 = Clock::now();
        RecastBaseline base;
        BakeWithRecast(road.triangles, base);
        // Both results are destroyed at the end of the iteration, after this reading, so freeing
        // them counts for neither side. The baseline's time does include creating the Detour mesh
        // and query.
        const auto t2 = Clock::now();
        polygons = mesh->PolygonCount();
        tiles = mesh->TileCount();
        recastPolygons = base.polygons;
        measured += t1 - t0;
        baseline += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bake_ms"] = std::chrono::duration<double, std::milli>(measured).count() / n;
    state.counters["recast_ms"] = std::chrono::duration<double, std::milli>(baseline).count() / n;
    // A ratio of the summed times, in which the iteration count cancels out: 300 ms against 200 ms
    // gives 1.5, and above 1 the room's bake is the slower one.
    state.counters["ratio"] = static_cast<double>(measured.count()) / static_cast<double>(baseline.count());
    state.counters["triangles"] = static_cast<double>(road.triangles.indices.size()) / 3;
    state.counters["polygons"] = polygons;
    state.counters["recast_polygons"] = recastPolygons;
    state.counters["tiles"] = tiles;
}
// 20 and 40 curves of 50 m: a 1 km and a 2 km track.
BENCHMARK(BM_BakeAgainstRecast)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// Bakes both meshes once, outside the loop, so that the queries alone are timed.
void BM_PathAgainstDetour(benchmark::State& state) {
    const BuiltRoad& road = Road(static_cast<int>(state.range(0)));
    const auto mesh = platform::NavMesh::Bake(road.triangles);
    RecastBaseline base;
    BakeWithRecast(road.triangles, base);
    platform::NavMeshPath path;
    // Checked before timing, since a query that finds no path would give a figure that says
    // nothing about the cost of a full one.
    if (!mesh->CalculatePath(road.start, road.end, path)) {
        state.SkipWithError("no path from the road's start to its end");
        return;
    }
    Clock::duration measured{}, baseline{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(mesh->CalculatePath(road.start, road.end, path));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(QueryWithDetour(base, road.start, road.end));
        const auto t2 = Clock::now();
        measured += t1 - t0;
        baseline += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["path_us"] = std::chrono::duration<double, std::micro>(measured).count() / n;
    state.counters["detour_us"] = std::chrono::duration<double, std::micro>(baseline).count() / n;
    state.counters["ratio"] = static_cast<double>(measured.count()) / static_cast<double>(baseline.count());
    // The same path object is passed to each query, so this is the corner count of the last one.
    state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_PathAgainstDetour)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

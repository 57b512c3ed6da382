/*
 * Bakes small synthetic roads into navigation meshes and checks what the mesh answers. The query
 * tests build triangles with the nav_test helpers, bake them, then ask for a path or the nearest
 * point and compare the result with positions worked out from the road's own shape. A path query
 * answers twice, with a bool and with the status in the path: Partial when both ends lie on the
 * mesh but are not joined, Invalid when an end is out of reach of it. Further tests cover input
 * the bake refuses and the hash that ties a mesh to its source triangles.
 */
#include "platform/nav/nav_mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/platform/nav/nav_test_roads.h"

namespace {

using platform::NavBakeError;
using platform::NavMesh;
using platform::NavMeshPath;
using platform::NavPathStatus;
using platform::NavTriangles;
using platform::Vector3;
using ::testing::HasSubstr;

// How far a corner may stray from where the road's shape puts it (m): a cell and the
// border's simplification error.
constexpr float kTolerance = 0.35f;

TEST(NavBake, FlatStripGivesAPathAlongItKeptOffTheEdges) {
    const auto mesh = NavMesh::Bake(nav_test::Strip(100));
    EXPECT_GT(mesh->PolygonCount(), 0);
    NavMeshPath path;
    const Vector3 start(1.0f, 0.0f, 3.0f);
    const Vector3 target(-1.0f, 0.0f, 95.0f);
    ASSERT_TRUE(mesh->CalculatePath(start, target, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_NEAR(Vector3::Distance(path.corners.front(), start), 0.0f, kTolerance);
    EXPECT_NEAR(Vector3::Distance(path.corners.back(), target), 0.0f, kTolerance);
    // A straight road needs no turn: start and target only.
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST(NavBake, LongRoadIsTiledAndPathsCrossTheTiles) {
    const auto mesh = NavMesh::Bake(nav_test::Strip(300));
    // 300 / 64 is 4.7, so five tiles are the fewest that can cover the length. The path below
    // starts and ends near opposite ends and so has to pass the borders between them.
    EXPECT_GE(mesh->TileCount(), 5) << "a 300 m road over 64 m tiles";
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({0, 0, 2}, {0, 0, 298}, path));
    EXPECT_NEAR(path.corners.back().z, 298.0f, kTolerance);
    for (const Vector3& c : path.corners) EXPECT_LE(std::fabs(c.x), 3.0f + kTolerance);
}

TEST(NavBake, SlopeLimitDecidesWhichRampsAreRoad) {
    struct Case {
        float degrees;
        bool climbable;
    };
    // The bake runs with its default settings, so these cases pin the default slope limit to
    // somewhere from 40 up to, but not including, 50 degrees.
    for (const Case c : {Case{20, true}, Case{40, true}, Case{50, false}, Case{70, false}}) {
        const auto mesh = NavMesh::Bake(nav_test::Ramp(c.degrees));
        // Repeats the rise that nav_test::Ramp computes; the two formulas must stay equal or the
        // target leaves the surface. At 20 degrees the rise is 7.28 m over 20 m, which puts the
        // target at z = 15 and y = 5.46.
        const float top = 20.0f * std::tan(c.degrees * 3.14159265f / 180.0f);
        // A point on the ramp three quarters up, on its surface.
        const Vector3 onRamp(0, top * 0.75f, 15);
        NavMeshPath path;
        // A ramp that is too steep adds nothing to the mesh, and the flat run-up ends at z = 0, 15
        // m short of the target. The query then finds no polygon near the target and fails.
        EXPECT_EQ(mesh->CalculatePath({0, 0, -15}, onRamp, path), c.climbable) << c.degrees << "°";
        if (c.climbable) {
            EXPECT_NEAR(path.corners.back().y, onRamp.y, kTolerance) << c.degrees << "°";
        }
    }
}

TEST(NavBake, BankedCurveKeepsThePathOnTheRoadAndAtItsHeight) {
    const float bank = 25.0f;
    const auto mesh = NavMesh::Bake(nav_test::BankedCurve(bank));
    // From the curve's start (on +X) to its end (on +Z), both on the centre line.
    const Vector3 start(nav_test::kCurveRadius, 0, 1.0f);
    const Vector3 target(1.0f, 0, nav_test::kCurveRadius);
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath(start, target, path));
    EXPECT_GE(path.corners.size(), 3u) << "a quarter circle needs corners on its inside";
    // With a radius of 40 m and a width of 10 m the corners may lie between 36 m and 44 m from the
    // origin, give or take the tolerance.
    const float inner = nav_test::kCurveRadius - nav_test::kCurveWidth / 2 + 1.0f;  // eroded by the agent's radius
    const float outer = nav_test::kCurveRadius + nav_test::kCurveWidth / 2 - 1.0f;
    for (const Vector3& c : path.corners) {
        const float r = std::hypot(c.x, c.z);
        EXPECT_GE(r, inner - kTolerance);
        EXPECT_LE(r, outer + kTolerance);
        // The height is checked at the corner's own radius, since the bank makes it vary across
        // the road: at 36 m and 25 degrees it is -4 · tan 25° = -1.87 m, far outside the tolerance
        // of the centre line's 0.
        EXPECT_NEAR(c.y, nav_test::CurveHeightAt(r, bank), kTolerance) << "corner at radius " << r;
    }
}

TEST(NavBake, RoadWithAGapGivesNoPathAcrossIt) {
    const auto mesh = NavMesh::Bake(nav_test::RoadWithGap());
    NavMeshPath path;
    path.corners = {Vector3(9, 9, 9)};  // left from an earlier query: cleared by a failure
    EXPECT_FALSE(mesh->CalculatePath({0, 0, 5}, {0, 0, 85}, path));
    // Both ends are on the mesh here, so the status is Partial and not Invalid, though the call
    // returns false and gives no corners.
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_TRUE(path.corners.empty());
    // Each side on its own still has its paths.
    EXPECT_TRUE(mesh->CalculatePath({0, 0, 5}, {0, 0, 35}, path));
    EXPECT_TRUE(mesh->CalculatePath({0, 0, 55}, {0, 0, 85}, path));
}

TEST(NavBake, SteepTrianglesBlockTheRoadTheyStandOn) {
    // The wall added below spans x from -5 to 5, a metre past the 8 m road on both sides, so the
    // path cannot go round it.
    NavTriangles road = nav_test::Strip(60);
    // A wall 3 m high straight across the road at z = 30.
    nav_test::AddGrid(road, 2, 1, [](float u, float v) { return Vector3(-5 + u * 10, v * 3, 30); });
    const auto mesh = NavMesh::Bake(road);
    NavMeshPath path;
    EXPECT_FALSE(mesh->CalculatePath({0, 0, 5}, {0, 0, 55}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_TRUE(mesh->CalculatePath({0, 0, 5}, {0, 0, 25}, path));
}

TEST(NavQuery, NearestPolygonIsFoundOnlyWithinTheFixedExtents) {
    const auto mesh = NavMesh::Bake(nav_test::Strip(60));
    // The eroded surface reaches x = ±3; the search box reaches 4 m across and 2 m up and down.
    struct Case {
        const char* what;
        Vector3 point;
        bool hit;
    };
    // Distances count from the eroded edge at x = 3: 6.5 is 3.5 m away and found, 7.5 is 4.5 m
    // away and missed. The point at z = 70 is at least 10 m past the end of the road.
    const Case cases[] = {
        {"on the road", {0, 0, 30}, true},
        {"on the road's outer metre", {3.8f, 0, 30}, true},
        {"6.5 m beside the centre", {6.5f, 0, 30}, true},
        {"7.5 m beside the centre", {7.5f, 0, 30}, false},
        {"1.5 m above", {0, 1.5f, 30}, true},
        {"2.5 m above", {0, 2.5f, 30}, false},
        {"2.5 m below", {0, -2.5f, 30}, false},
        {"beyond the road's end", {0, 0, 70}, false},
    };
    for (const Case& c : cases) {
        const platform::NavMeshHit hit = mesh->FindNearest(c.point);
        EXPECT_EQ(hit.hit, c.hit) << c.what;
        if (hit.hit) {
            EXPECT_NEAR(hit.position.y, 0.0f, kTolerance) << c.what;
        }
        NavMeshPath path;
        // A path's start is looked up with the same reach as FindNearest, so the two must agree in
        // each case. The target is plainly on the road and cannot be the cause of a failure.
        EXPECT_EQ(mesh->CalculatePath(c.point, {0, 0, 5}, path), c.hit) << c.what;
        if (!c.hit) {
            EXPECT_EQ(path.status, NavPathStatus::Invalid) << c.what;
        }
    }
}

TEST(NavQuery, CornersStartAtTheStartMovedOntoTheMesh) {
    const auto mesh = NavMesh::Bake(nav_test::BankedCurve(10));
    const Vector3 target(0.5f, 0, nav_test::kCurveRadius);
    // The starts lie 38 to 42 m from the origin, inside the eroded road, but off its surface in
    // height. Moving them onto the mesh should therefore change y and leave x and z alone, as the
    // checks below demand.
    for (const Vector3 start : {Vector3(nav_test::kCurveRadius, 0.2f, 2), Vector3(nav_test::kCurveRadius + 2, 0.5f, 3),
                                Vector3(37, -0.3f, 10), Vector3(30, 0, 26)}) {
        NavMeshPath path;
        ASSERT_TRUE(mesh->CalculatePath(start, target, path)) << start.x << ", " << start.z;
        const Vector3 first = path.corners.front();
        EXPECT_FLOAT_EQ(first.x, mesh->FindNearest(start).position.x);
        EXPECT_FLOAT_EQ(first.z, mesh->FindNearest(start).position.z);
        EXPECT_NEAR(first.x, start.x, 1e-3f);
        EXPECT_NEAR(first.z, start.z, 1e-3f);
    }
}

TEST(NavQuery, StartAndTargetOnOnePolygonGiveTheTwoPoints) {
    const auto mesh = NavMesh::Bake(nav_test::Strip(20));
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({0, 0, 10}, {0.5f, 0, 10.5f}, path));
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners[1].x, 0.5f, 1e-3f);
}

TEST(NavBake, RefusesWhatItCannotBake) {
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        NavTriangles triangles;
        platform::NavBakeSettings settings;
        const char* problem;
    };
    NavTriangles wall;
    nav_test::AddGrid(wall, 2, 2, [](float u, float v) { return Vector3(0, u * 3, v * 10); });
    NavTriangles partial = nav_test::Strip(20);
    // Dropping one index leaves 239, which does not divide by three.
    partial.indices.pop_back();
    NavTriangles outside = nav_test::Strip(20);
    // Strip(20) has 11 rows of 5 vertices, so 54 is the highest valid index.
    outside.indices[4] = 100000;
    NavTriangles notFinite = nav_test::Strip(20);
    notFinite.vertices[3].y = nan;
    platform::NavBakeSettings zeroCell;
    zeroCell.cellSize = 0;
    platform::NavBakeSettings badSlope;
    badSlope.agentMaxSlope = 120;
    // The 1.5 m road fails because erosion takes about a metre from each side, more than it has.
    // Each text is a fragment of the expected message, so a refusal for the wrong reason fails
    // too.
    const Case cases[] = {
        {"no triangles", {}, {}, "no triangle to bake is flat enough"},
        {"only a wall", wall, {}, "no triangle to bake is flat enough"},
        {"a partial triangle", partial, {}, "not whole triangles"},
        {"an index outside", outside, {}, "names vertex 100000"},
        {"a vertex not finite", notFinite, {}, "not a finite point"},
        {"a road narrower than the agent", nav_test::Strip(40, 1.5f), {}, "too narrow for the agent"},
        {"a cell size of 0", nav_test::Strip(20), zeroCell, "bad navigation bake settings"},
        {"a slope past 90°", nav_test::Strip(20), badSlope, "outside 0 to 90 degrees"},
    };
    for (const Case& c : cases) {
        try {
            NavMesh::Bake(c.triangles, c.settings);
            ADD_FAILURE() << c.what << ": baked";
        } catch (const NavBakeError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.problem)) << c.what;
        }
    }
}

TEST(NavBake, HashFollowsEveryCornerBit) {
    const NavTriangles road = nav_test::Strip(30);
    EXPECT_EQ(platform::HashNavTriangles(road), platform::HashNavTriangles(nav_test::Strip(30)));
    EXPECT_EQ(NavMesh::Bake(road)->SourceHash(), platform::HashNavTriangles(road));
    NavTriangles moved = road;
    // The smallest step a float can take, here from 0 to the first value above it, must already
    // change the hash.
    moved.vertices[5].y = std::nextafter(moved.vertices[5].y, 1.0f);
    EXPECT_NE(platform::HashNavTriangles(moved), platform::HashNavTriangles(road));
    NavTriangles fewer = road;
    // Removes the last triangle but leaves the vertices in place, so a hash over the vertex array
    // alone would not notice.
    fewer.indices.resize(fewer.indices.size() - 3);
    EXPECT_NE(platform::HashNavTriangles(fewer), platform::HashNavTriangles(road));
}

}  // namespace

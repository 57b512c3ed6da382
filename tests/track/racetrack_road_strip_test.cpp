// The road strip laid along a track: how curves are cut into pieces, where the road's
// edges lie, which way it faces, that pieces meet on the same floats, and the objects made
// for each piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/render/mesh_renderer.h"
#include "track/racetrack_road_strip.h"
#include "track/racetrack_surface.h"
#include "track_fixture.h"

using platform::Mesh;
using platform::Vector3;

namespace {

// A closed circuit of four quarter circles of 25 m (a circle of 100 m).
Racetrack& Circuit(trike_test::TestWorld& w, int curves = 4) {
    TrackBuilder b(w);
    for (int i = 0; i < curves; ++i) b.Arc(100.0f / curves, {0, 360.0f / curves, 0});
    return b.Build();
}

// The same float bit for bit (so 0 and −0 differ, as a seam would show them).
bool SameBits(float a, float b) {
    uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}
bool SameBits(Vector3 a, Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

TEST(RacetrackRoadStrip, PiecesGroupCurvesAndSkipJumps) {
    const struct {
        int curves;
        int perPiece;
        std::vector<int> jumps;
        std::vector<std::pair<int, int>> pieces;
    } cases[] = {
        {4, 1, {}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {4, 4, {}, {{0, 3}}},
        {6, 2, {2}, {{0, 1}, {3, 4}, {5, 5}}},
        {6, 3, {0, 5}, {{1, 3}, {4, 4}}},
        {3, 1, {0, 1, 2}, {}},
    };
    for (const auto& c : cases) {
        trike_test::TestWorld w;
        TrackBuilder b(w);
        for (int i = 0; i < c.curves; ++i) b.Arc(10);
        for (int j : c.jumps)
            b.track->GetTransform().GetChild(j)->GetSceneObject().GetComponent<RacetrackCurve>()->IsJump = true;
        Racetrack& track = b.Build();
        RacetrackRoadStrip::Options options;
        options.CurvesPerPiece = c.perPiece;
        const auto objects = RacetrackRoadStrip::Build(track, options);
        ASSERT_EQ(objects.size(), c.pieces.size()) << c.curves << " curves, " << c.perPiece << " per piece";
        for (size_t i = 0; i < objects.size(); ++i) {
            const auto* surface = objects[i]->GetComponent<RacetrackSurface>();
            ASSERT_NE(surface, nullptr);
            EXPECT_EQ(surface->StartCurveIndex, c.pieces[i].first) << "piece " << i;
            EXPECT_EQ(surface->EndCurveIndex, c.pieces[i].second) << "piece " << i;
            EXPECT_EQ(objects[i]->GetTransform().Parent(), &track.GetTransform());
            // The road covers its curves' stretch of path: 10 m per curve.
            const auto& bounds = objects[i]->GetComponent<platform::MeshFilter>()->mesh->GetBounds();
            EXPECT_NEAR(bounds.Min().z, 10.0f * c.pieces[i].first, 1e-3f);
            EXPECT_NEAR(bounds.Max().z, 10.0f * (c.pieces[i].second + 1), 1e-3f);
        }
    }
}

TEST(RacetrackRoadStrip, SeamsShareTheirVerticesBitForBit) {
    for (float wallHeight : {0.0f, 1.0f}) {
        trike_test::TestWorld w;
        TrackBuilder b(w);
        // Lengths that are no multiple of the row spacing, banks and a widening change, so
        // the seam rows come from interpolated frames.
        b.Arc(13.3f, {0, 40, 10}).Widening = RacetrackWidening(2, 1);
        b.Arc(7.1f, {5, -30, -15});
        b.Arc(21.7f, {0, 90, 0}).Widening = RacetrackWidening(0.5f, 3);
        Racetrack& track = b.Build();
        RacetrackRoadStrip::Options options;
        options.WallHeight = wallHeight;
        const auto objects = RacetrackRoadStrip::Build(track, options);
        ASSERT_EQ(objects.size(), 3u);
        // The banks change, so the road has several columns: every vertex of a seam row,
        // not only its edges, is the next piece's.
        const int columns =
            RacetrackRoadStrip::RoadColumns(*track.Path(), RacetrackRoadStrip::PlanPieces(track, options), options);
        EXPECT_GT(columns, 1);
        const size_t row = static_cast<size_t>(columns) + 1;
        for (size_t i = 0; i + 1 < objects.size(); ++i) {
            const Mesh& a = *objects[i]->GetComponent<platform::MeshFilter>()->mesh;
            const Mesh& next = *objects[i + 1]->GetComponent<platform::MeshFilter>()->mesh;
            ASSERT_EQ(a.Vertices().size() % row, 0u);
            for (size_t c = 0; c < row; ++c)
                EXPECT_TRUE(SameBits(a.Vertices()[a.Vertices().size() - row + c], next.Vertices()[c]))
                    << "seam " << i << " column line " << c;
        }
        // The walls of consecutive pieces meet the same way: each band's last row in one
        // piece is the same band's first row in the next.
        if (wallHeight > 0) {
            for (size_t i = 0; i + 1 < objects.size(); ++i) {
                const Mesh& a = *objects[i]
                                     ->GetTransform()
                                     .GetChild(0)
                                     ->GetSceneObject()
                                     .GetComponent<platform::MeshFilter>()
                                     ->mesh;
                const Mesh& next = *objects[i + 1]
                                        ->GetTransform()
                                        .GetChild(0)
                                        ->GetSceneObject()
                                        .GetComponent<platform::MeshFilter>()
                                        ->mesh;
                const int rowsA = a.VertexCount() / 12, rowsNext = next.VertexCount() / 12;
                for (int band = 0; band < 6; ++band)
                    for (int side = 0; side < 2; ++side)
                        EXPECT_TRUE(SameBits(a.Vertices()[2 * (band * rowsA + rowsA - 1) + side],
                                             next.Vertices()[2 * (band * rowsNext) + side]))
                            << "seam " << i << " band " << band;
            }
        }
    }
}

TEST(RacetrackRoadStrip, RoadIsAsWideAsTheWideningAndFacesUp) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.track->StartCurveWidening = RacetrackWidening(2, 1);
    b.Arc(10).Widening = RacetrackWidening(2, 1);
    RacetrackRoadStrip::Options options;
    options.RoadWidth = 4;
    options.RowSpacing = 0.4f;
    const auto path = b.Build().Path();
    const Mesh road = RacetrackRoadStrip::BuildRoadMesh(*path, {0, 0, 0, 10}, options);
    // Ten metres in steps of at most 0.4 m: 25 steps, 26 rows of two.
    ASSERT_EQ(road.VertexCount(), 52);
    EXPECT_EQ(road.TriangleCount(), 50);
    for (int k = 0; k < 26; ++k) {
        EXPECT_NEAR(road.Vertices()[2 * k].x, -4.0f, 1e-5f) << "row " << k;
        EXPECT_NEAR(road.Vertices()[2 * k + 1].x, 3.0f, 1e-5f) << "row " << k;
        EXPECT_NEAR(road.Vertices()[2 * k].z, 0.4f * k, 1e-4f) << "row " << k;
    }
    const auto& t = road.Triangles(0);
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = road.Vertices()[t[i]], bb = road.Vertices()[t[i + 1]], c = road.Vertices()[t[i + 2]];
        EXPECT_GT(Vector3::Cross(bb - a, c - a).y, 0) << "triangle " << i / 3;
    }
    for (const Vector3& n : road.Normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
}

TEST(RacetrackRoadStrip, WallsFaceAwayFromTheirInside) {
    trike_test::TestWorld w;
    TrackBuilder b(w);
    b.Arc(10);
    RacetrackRoadStrip::Options options;
    options.RoadWidth = 4;
    options.WallHeight = 1;
    options.WallThickness = 0.5f;
    const auto path = b.Build().Path();
    const Mesh walls = RacetrackRoadStrip::BuildWallMesh(*path, {0, 0, 0, 10}, options);
    // Each triangle faces out of the wall it belongs to: compare its normal with the way
    // from the wall's middle (x ±2.25, y 0.5) to the triangle's centre.
    const auto& t = walls.Triangles(0);
    ASSERT_EQ(t.size(), 6u * 20 * 6);
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = walls.Vertices()[t[i]], bb = walls.Vertices()[t[i + 1]], c = walls.Vertices()[t[i + 2]];
        const Vector3 centre = (a + bb + c) / 3.0f;
        const Vector3 middle(centre.x < 0 ? -2.25f : 2.25f, 0.5f, centre.z);
        EXPECT_GT(Vector3::Dot(Vector3::Cross(bb - a, c - a), centre - middle), 0) << "triangle " << i / 3;
    }
    EXPECT_NEAR(walls.GetBounds().Min().x, -2.5f, 1e-5f);
    EXPECT_NEAR(walls.GetBounds().Max().x, 2.5f, 1e-5f);
    EXPECT_NEAR(walls.GetBounds().Max().y, 1.0f, 1e-5f);
}

// The largest angle between the two triangles of any quad of a road mesh, degrees.
float LargestFold(const Mesh& road) {
    const auto& t = road.Triangles(0);
    const auto& v = road.Vertices();
    auto normal = [&](size_t i) { return Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]); };
    float fold = 0;
    for (size_t i = 0; i + 5 < t.size(); i += 6) fold = std::max(fold, Vector3::Angle(normal(i), normal(i + 3)));
    return fold;
}

// A road that twists (its bank changes along a curve) is cut into columns until no quad
// folds by more than the bound; a flat, turning, climbing or evenly banked road keeps one
// column; a count that is set is kept.
TEST(RacetrackRoadStrip, ColumnsKeepTwistedQuadsNearlyFlat) {
    const struct {
        const char* what;
        Vector3 angles;  // of a 30 m curve after a 30 m curve banked by −15 degrees
        int columns;     // set in the options; 0 picks
        bool twisted;
    } cases[] = {
        {"even bank, turning", {0, 120, -15}, 0, false},
        {"even bank, climbing", {10, 0, -15}, 0, false},
        {"bank changes by 30 degrees", {0, 60, 15}, 0, true},
        {"bank back to level", {0, 0, 0}, 0, true},
        {"columns set", {0, 0, 0}, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trike_test::TestWorld w;
        TrackBuilder b(w);
        b.Arc(30, {0, 0, -15});
        b.Arc(30, c.angles);
        Racetrack& track = b.Build();
        RacetrackRoadStrip::Options options;
        options.Columns = c.columns;
        const auto pieces = RacetrackRoadStrip::PlanPieces(track, options);
        ASSERT_EQ(pieces.size(), 2u);
        const Mesh second = RacetrackRoadStrip::BuildRoadMesh(*track.Path(), pieces[1], options);
        const int rows = static_cast<int>(std::ceil(30 / options.RowSpacing)) + 1;
        const int columns = second.VertexCount() / rows - 1;
        ASSERT_EQ(second.VertexCount(), rows * (columns + 1));
        EXPECT_EQ(second.TriangleCount(), 2 * (rows - 1) * columns);
        if (c.columns > 0) {
            EXPECT_EQ(columns, c.columns);
        } else if (c.twisted) {
            // Square quads of 0.5 m across the 12 m road; they fold by about the change of
            // bank per row, far less than a full-width quad does.
            EXPECT_EQ(columns, 24);
            options.Columns = 1;
            const float whole = LargestFold(RacetrackRoadStrip::BuildRoadMesh(*track.Path(), pieces[1], options));
            options.Columns = 0;
            EXPECT_GT(whole, 2.0f);
            EXPECT_LT(LargestFold(second), whole / 8);
        } else {
            EXPECT_EQ(columns, 1);
            EXPECT_LE(LargestFold(second), RacetrackRoadStrip::kMaxFoldDegrees);
        }
        // Built whole, every piece gets the count of the most twisted one (here the first,
        // which banks from level to −15 degrees), so the seam rows match.
        const auto objects = RacetrackRoadStrip::Build(track, options);
        const int all = RacetrackRoadStrip::RoadColumns(*track.Path(), pieces, options);
        EXPECT_GT(all, 1);
        for (auto* o : objects) {
            const Mesh& road = *o->GetComponent<platform::MeshFilter>()->mesh;
            EXPECT_EQ(road.VertexCount() % (all + 1), 0);
            EXPECT_EQ(road.TriangleCount(), 2 * all * (road.VertexCount() / (all + 1) - 1));
        }
    }
}

TEST(RacetrackRoadStrip, PiecesUnderAnotherParentStillLieOnThePath) {
    trike_test::TestWorld w;
    Racetrack& track = Circuit(w);
    auto& holder = w.Object("Holder");
    holder.GetTransform().SetPosition({5, 1, -3});
    RacetrackRoadStrip::Options options;
    options.Parent = &holder.GetTransform();
    const auto objects = RacetrackRoadStrip::Build(track, options);
    ASSERT_EQ(objects.size(), 4u);
    for (auto* o : objects) {
        EXPECT_EQ(o->GetTransform().Parent(), &holder.GetTransform());
        EXPECT_EQ(o->GetTransform().Position(), track.GetTransform().Position());
    }
}

TEST(RacetrackRoadStrip, RefusesOptionsThatMakeNoRoad) {
    const struct {
        const char* what;
        RacetrackRoadStrip::Options options;
    } cases[] = {
        {"RowSpacing", {.RowSpacing = 0}},
        {"RowSpacing", {.RowSpacing = NAN}},
        {"RoadWidth", {.RoadWidth = -1}},
        {"CurvesPerPiece", {.CurvesPerPiece = 0}},
        {"WallHeight", {.WallHeight = -0.5f}},
        {"WallThickness", {.WallHeight = 1, .WallThickness = 0}},
        {"rows", {.RowSpacing = 1e-6f}},
        {"Columns", {.Columns = -1}},
        {"Columns", {.Columns = RacetrackRoadStrip::kMaxColumns + 1}},
    };
    for (const auto& c : cases) {
        trike_test::TestWorld w;
        Racetrack& track = Circuit(w);
        const int children = track.GetTransform().ChildCount();
        try {
            RacetrackRoadStrip::Build(track, c.options);
            ADD_FAILURE() << c.what << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
        EXPECT_EQ(track.GetTransform().ChildCount(), children) << c.what << ": nothing is made";
    }
}

}  // namespace

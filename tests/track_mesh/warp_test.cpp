// Bending one mesh along a path section.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/track_mesh/mesh_fixture.h"

using mesh_test::Section;
using mesh_test::Strip;
using platform::Matrix4x4;
using platform::Mesh;
using platform::Vector3;

namespace {

const Matrix4x4 kIdentity = Matrix4x4::Identity();

class WarpTest : public ::testing::Test {
protected:
    // Builds a one-arc track in the fixture's world; with the default angles the road is straight,
    // so path z can be read directly as world z.
    std::shared_ptr<const RacetrackPath> Track(
        float length, Vector3 angles = {},
        RacetrackMeshOverrunOption overrun = RacetrackMeshOverrunOption::Extrapolate) {
        TrackBuilder b(w);
        b.Arc(length, angles);
        b.track->MeshOverrun = overrun;
        return b.Build().Path();
    }
    // Bends mesh (a template of extent info) over [startZ, endZ) with identity matrices.
    static void Warp(Mesh& mesh, const RacetrackMeshInfoCache::VertexInfo& v,
                     const RacetrackMeshInfoCache::TemplateInfo& info, std::shared_ptr<const RacetrackPath> path,
                     float startZ, float endZ, float zScale,
                     const RacetrackWidenRanges::Ranges& ranges = RacetrackWidenRanges::Ranges::zero(),
                     const Matrix4x4& templateFromMesh = kIdentity) {
        // The final false asks for a render mesh; the collision test passes true and so calls this
        // directly. The vertices are read from v and written to mesh, so v still holds the unbent
        // shape for comparison afterwards.
        RacetrackMeshWarp::WarpMeshToCurves(mesh, info, v, Section(std::move(path), startZ, endZ), zScale,
                                            templateFromMesh, kIdentity, kIdentity, ranges, false);
    }

    trike_test::TestWorld w;
};

TEST_F(WarpTest, OnAStraightRoadEveryVertexKeepsItsXAndYAndMovesToItsPathZ) {
    const auto path = Track(40);
    auto mesh = Strip(-2, 3, -2, 8);
    const auto v = mesh_test::InfoOf(*mesh);
    Warp(*mesh, v, {-2, 8, 10}, path, 5, 15, 1);
    for (size_t i = 0; i < v.Vertices.size(); ++i) {
        const Vector3 s = v.Vertices[i];
        EXPECT_NEAR(mesh->Vertices()[i].x, s.x, 1e-5f);
        EXPECT_NEAR(mesh->Vertices()[i].y, s.y, 1e-5f);
        // Template z counts from MinZ = -2, which lands on StartZ = 5; a vertex at z = 8 therefore
        // goes to 5 + 10 = 15.
        EXPECT_NEAR(mesh->Vertices()[i].z, 5 + (s.z + 2), 1e-4f);
    }
    // Compared exactly, unlike the rows between, because neighbouring copies meet at these two
    // ends.
    EXPECT_EQ(mesh->Vertices().front().z, 5.0f);  // MinZ lands on StartZ exactly
    EXPECT_EQ(mesh->Vertices().back().z, 15.0f);  // MaxZ on EndZ
}

TEST_F(WarpTest, ZScaleStretchesTheTemplateOverThePath) {
    const auto path = Track(40);
    auto mesh = Strip(-1, 1, 0, 10);
    const auto v = mesh_test::InfoOf(*mesh);
    // Ten units of template at scale 0.9 fill the 9 units of path. Strip lays two vertices per
    // row, 0.5 apart in z, so vertex 2 opens the second row.
    Warp(*mesh, v, {0, 10, 10}, path, 0, 9, 0.9f);
    EXPECT_EQ(mesh->Vertices().front().z, 0.0f);
    EXPECT_NEAR(mesh->Vertices()[2].z, 0.45f, 1e-5f);  // the row at template z 0.5
    EXPECT_EQ(mesh->Vertices().back().z, 9.0f);
}

// Copies laid one after another the way the planner lays them with an aligned group:
// StartZ = s + (m − s) × zScale, EndZ = s + (m + L − s) × zScale. The first and the last
// rows of neighbours must be the very same points, on a turning, banked road too.
TEST_F(WarpTest, NeighbouringCopiesShareTheirSeamBitForBit) {
    const auto path = Track(60, {0, 70, 12});
    const float length = 2.3f;
    auto source = Strip(-3, 3, 0.1f, 0.1f + length, 0.23f);
    const auto v = mesh_test::InfoOf(*source);
    RacetrackMeshInfoCache::TemplateInfo ti;
    // The extents are taken from the vertices themselves, because 0.1f + length is rounded and
    // need not give back exactly 2.3f when subtracted. MinZ and MaxZ must match real rows for the
    // ends to land exactly.
    for (const Vector3& p : v.Vertices) ti.MaxZ = std::max(ti.MaxZ, p.z);
    ti.MinZ = v.Vertices.front().z;
    ti.Length = ti.MaxZ - ti.MinZ;
    for (const float zScale : {1.0f, 0.9f, 25.0f / 30.0f, 1.37f}) {
        const float s = 3.3f;
        // Runs along in unscaled template lengths. After m += Length, the next startZ is the same
        // expression as this endZ, so both neighbours are given the same seam value. The furthest
        // copy ends near 3.3 + 27.6 × 1.37 = 41.1, well inside the 60 of path.
        float m = s;
        std::vector<std::vector<Vector3>> copies;
        bool naiveDiffers = false;
        for (int k = 0; k < 12; ++k) {
            const float startZ = s + (m - s) * zScale;
            const float endZ = s + (m + ti.Length - s) * zScale;
            // Notes whether adding the scaled length to startZ would miss endZ through rounding.
            // At least one copy must show this for each scale other than 1, or the seam check
            // would pass without testing anything.
            naiveDiffers = naiveDiffers || startZ + ti.Length * zScale != endZ;
            // Each copy starts from the unbent source, so no bend is applied on top of another.
            Mesh copy = *source;
            Warp(copy, v, ti, path, startZ, endZ, zScale);
            copies.push_back(copy.Vertices());
            m += ti.Length;
        }
        for (size_t k = 0; k + 1 < copies.size(); ++k) {
            const auto& a = copies[k];
            const auto& b = copies[k + 1];
            // The last row of one copy is its last two vertices, the first row of the next its first two.
            EXPECT_EQ(a[a.size() - 2], b[0]) << "zScale " << zScale << " seam " << k;
            EXPECT_EQ(a[a.size() - 1], b[1]) << "zScale " << zScale << " seam " << k;
        }
        if (zScale != 1.0f) {
            EXPECT_TRUE(naiveDiffers) << "zScale " << zScale << " does not exercise rounding";
        }
    }
}

TEST_F(WarpTest, WideningStretchesThroughTheBands) {
    TrackBuilder b(w);
    b.Arc(40).Widening = {2, 4};
    const auto path = b.Build().Path();
    auto mesh = Strip(-3, 3, 0, 4);
    const auto v = mesh_test::InfoOf(*mesh);
    // The vertices at x = -3 and 3 lie on the outer edges of the bands, so they move by the full
    // widening of their side.
    Warp(*mesh, v, {0, 4, 4}, path, 20, 24, 1, {{-3, -2, 0}, {2, 3, 0}});
    float segZ = 0;
    const auto seg = path->GetSegmentAndOffset(20, segZ);
    const RacetrackWidening wd = seg->GetWidening(segZ);
    // The expected values come from the path itself, so this guards against a widening near zero,
    // with which the two checks below would prove little.
    EXPECT_GT(wd.Left, 0.5f);
    EXPECT_NEAR(mesh->Vertices()[0].x, -3 - wd.Left, 1e-4f);
    EXPECT_NEAR(mesh->Vertices()[1].x, 3 + wd.Right, 1e-4f);
}

TEST_F(WarpTest, PastTheEndTheRoadRunsStraightOnOrRoundTheCircuit) {
    struct Case {
        RacetrackMeshOverrunOption overrun;
        float expectedZ;
    };
    for (const Case c :
         {Case{RacetrackMeshOverrunOption::Extrapolate, 23}, Case{RacetrackMeshOverrunOption::Loop, 3}}) {
        // Each option gets a world of its own, so the two tracks never exist side by side.
        trike_test::TestWorld local;
        TrackBuilder b(local);
        b.Arc(20);
        b.track->MeshOverrun = c.overrun;
        const auto path = b.Build().Path();
        auto mesh = Strip(-1, 1, 0, 10);
        const auto v = mesh_test::InfoOf(*mesh);
        // The copy covers path z 15 to 25 on a road 20 long. Template z 8 falls at 23:
        // extrapolated it stays at 23, looped it becomes 23 - 20 = 3.
        Warp(*mesh, v, {0, 10, 10}, path, 15, 25, 1);
        // The row at template z 8 lies at path z 23, three metres past the end.
        EXPECT_NEAR(mesh->Vertices()[32].z, c.expectedZ, 1e-3f) << static_cast<int>(c.overrun);
        EXPECT_NEAR(mesh->Vertices()[32].x, -1, 1e-3f);
    }
}

TEST_F(WarpTest, NormalsFollowTheSurfaceUnderANonUniformTemplateScale) {
    const auto path = Track(40);
    // A slope rising across x: plane y = x, normal (−1, 1, 0)/√2.
    auto mesh = std::make_shared<Mesh>("Slope");
    mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 1, 0}});
    // Normals need the inverse of the scale: (-1, 1, 0) becomes (-0.5, 1, 0), which points along
    // (-1, 2, 0). Scaled like a position it would be (-2, 1, 0), no longer square to the stretched
    // edge (2, 1, 0).
    const Vector3 n = Vector3(-1, 1, 0).Normalized();
    mesh->SetNormals({n, n, n});
    mesh->SetTriangles({0, 1, 2}, 0);
    const auto v = mesh_test::InfoOf(*mesh);
    // Stretched twice as wide, the plane becomes y = x / 2 with normal (−1, 2, 0)/√5.
    Warp(*mesh, v, {0, 1, 1}, path, 0, 1, 1, RacetrackWidenRanges::Ranges::zero(), Matrix4x4::Scale({2, 1, 1}));
    const Vector3 expected = Vector3(-1, 2, 0).Normalized();
    for (const Vector3& got : mesh->Normals()) {
        EXPECT_NEAR(got.x, expected.x, 1e-5f);
        EXPECT_NEAR(got.y, expected.y, 1e-5f);
        EXPECT_NEAR(got.z, expected.z, 1e-5f);
    }
    // The normal stands square to the warped face.
    const auto& p = mesh->Vertices();
    EXPECT_NEAR(Vector3::Dot(mesh->Normals()[0], p[2] - p[0]), 0, 1e-5f);
}

TEST_F(WarpTest, ARenderMeshWithoutNormalsGetsNormalsFromItsBentFaces) {
    const auto path = Track(40);
    auto mesh = Strip(-1, 1, 0, 2);
    // Cleared before InfoOf reads the mesh, so the warp has no source normals to turn and has to
    // derive them from the faces. The strip is flat on a straight road, hence y = 1.
    mesh->SetNormals({});
    const auto v = mesh_test::InfoOf(*mesh);
    Warp(*mesh, v, {0, 2, 2}, path, 0, 2, 1);
    ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    EXPECT_NEAR(mesh->Normals()[0].y, 1, 1e-5f);
}

TEST_F(WarpTest, ACollisionMeshKeepsItsTrianglesAndGetsNoNormalsCoordinatesOrTangents) {
    const auto path = Track(40);
    auto mesh = Strip(-1, 1, 0, 2);
    mesh->SetNormals({});
    // With normals and coordinates emptied first, any found afterwards could only have been made
    // by the warp.
    mesh->SetUV(0, {});
    const auto v = mesh_test::InfoOf(*mesh);
    // A copy taken before the warp, not a reference, so the comparison below really sets old
    // against new.
    const auto triangles = mesh->Triangles(0);
    RacetrackMeshWarp::WarpMeshToCurves(*mesh, {0, 2, 2}, v, Section(path, 10, 12), 1, kIdentity, kIdentity, kIdentity,
                                        RacetrackWidenRanges::Ranges::zero(), true);
    EXPECT_EQ(mesh->Triangles(0), triangles);
    EXPECT_TRUE(mesh->Normals().empty());
    EXPECT_TRUE(mesh->UV(0).empty());
    EXPECT_TRUE(mesh->Tangents().empty());
    EXPECT_NEAR(mesh->Vertices().front().z, 10, 1e-5f);
    // The bounds must follow the bent vertices: z runs from 10 to 12 with its centre at 11,
    // whereas the unbent strip has its centre at 1.
    EXPECT_NEAR(mesh->GetBounds().center.z, 11, 1e-4f);
}

TEST(CloneMesh, CopiesEveryArrayUnderANewName) {
    Mesh src("Road");
    src.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    src.SetNormals(std::vector<Vector3>(4, Vector3(0, 1, 0)));
    src.SetUV(0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Channel 3 is filled while 1 and 2 stay empty, so the loop over the channels also checks that
    // a gap is neither skipped over nor closed up.
    src.SetUV(3, {{3, 0}, {3, 0}, {3, 1}, {3, 1}});
    src.SetColors(std::vector<platform::Color>(4, platform::Color(1, 0, 0, 1)));
    src.SetSubMeshCount(2);
    src.SetTriangles({0, 2, 1}, 0);
    src.SetTriangles({1, 2, 3}, 1);
    src.SetIndexFormat(platform::IndexFormat::UInt32);
    // Comes after normals, coordinates and triangles are set, since tangents are worked out from
    // them.
    src.RecalculateTangents();
    const auto clone = RacetrackMeshWarp::CloneMesh(src);
    EXPECT_EQ(clone->name, "Road clone");
    EXPECT_EQ(clone->Vertices(), src.Vertices());
    EXPECT_EQ(clone->Normals(), src.Normals());
    EXPECT_EQ(clone->Tangents().size(), 4u);
    for (int c = 0; c < Mesh::kUVChannels; ++c) EXPECT_EQ(clone->UV(c), src.UV(c)) << c;
    EXPECT_EQ(clone->Colors32(), src.Colors32());
    ASSERT_EQ(clone->SubMeshCount(), 2);
    EXPECT_EQ(clone->Triangles(1), src.Triangles(1));
    EXPECT_EQ(clone->GetIndexFormat(), platform::IndexFormat::UInt32);
    EXPECT_EQ(clone->GetBounds().center, src.GetBounds().center);
    // The clone is a mesh of its own.
    clone->SetTriangles({}, 1);
    // Emptying the clone's second submesh must leave the source's three indices alone, which shows
    // that the index arrays are not shared.
    EXPECT_EQ(src.Triangles(1).size(), 3u);
}

}  // namespace

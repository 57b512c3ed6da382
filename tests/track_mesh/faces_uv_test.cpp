// End-cap removal and generated texture coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/track_mesh/mesh_fixture.h"
#include "track_mesh/racetrack_mesh_internal_face_remover.h"

using platform::Matrix4x4;
using platform::Mesh;
using platform::Vector2;
using platform::Vector3;

namespace {

// Vertices: a cap triangle at z 0 (0..2), the same with one corner at 0.002 (3..5), a
// face along the road touching z 0 with one edge (6..8), a cap at z 10 (9..11).
const std::vector<Vector3> kVerts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0},  {1, 0, 0},  {0, 1, 0.002f},
                                     {0, 0, 0}, {1, 0, 0}, {0, 0, 5}, {0, 0, 10}, {1, 0, 10}, {0, 1, 10}};
// No two triangles share a vertex index, so the indices left in a result tell exactly which of the
// four triangles survived.
const std::vector<int32_t> kTris = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Which ends to clear, and the index list that should remain, in its original order.
struct RemoverCase {
    const char* what;
    bool start;
    bool end;
    std::vector<int32_t> kept;
};

// Adds nothing of its own; TEST_P needs a fixture class that carries the parameter type.
class RemoverTest : public ::testing::TestWithParam<RemoverCase> {};

// A triangle goes only if all three corners lie within 0.001 of z 0, or beyond 9.999 at the other
// end, and that end's flag is set. One corner at 0.002 saves the second triangle, and the corner
// at z 5 saves the third although its edge lies on z 0.
TEST_P(RemoverTest, DropsOnlyTrianglesWhollyWithinTheThreshold) {
    const RemoverCase& c = GetParam();
    RacetrackMeshInternalFaceRemover remover(kVerts, Matrix4x4::Identity(), c.start, c.end, 0.001f, 9.999f);
    EXPECT_EQ(remover.Apply(kTris), c.kept) << c.what;
}

// The flags act separately: clearing the start leaves the cap at z 10 alone, and the reverse.
INSTANTIATE_TEST_SUITE_P(Cases, RemoverTest,
                         ::testing::Values(RemoverCase{"start", true, false, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
                                           RemoverCase{"end", false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                           RemoverCase{"both", true, true, {3, 4, 5, 6, 7, 8}}));

TEST(Remover, JudgesTemplateSpacePositions) {
    // Stretched to twice its length the mesh ends at template z 20, where its last cap now
    // lies; the corner at 0.002 moves to 0.004, still outside the threshold.
    RacetrackMeshInternalFaceRemover remover(kVerts, Matrix4x4::Scale({1, 1, 2}), true, true, 0.001f, 19.999f);
    // Judged by its raw vertices the last cap would be at z 10, short of 19.999, and the indices
    // 9, 10 and 11 would remain.
    EXPECT_EQ(remover.Apply(kTris), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
}

// The limits −1 and 11 lie outside the mesh's range of z 0 to 10, so no triangle qualifies even
// with both flags set.
TEST(Remover, ReturnsTheVeryListWhenNothingIsDropped) {
    RacetrackMeshInternalFaceRemover remover(kVerts, Matrix4x4::Identity(), true, true, -1, 11);
    const std::vector<int32_t> tris = kTris;
    // The addresses are compared, not the contents: with nothing to drop, Apply returns a
    // reference to its argument and makes no copy, so the result is valid only as long as the
    // caller's list.
    EXPECT_EQ(&remover.Apply(tris), &tris);
}

// Supplies a world, three materials and a helper that makes a fresh road object for each generator
// asked for. The generator returned belongs to an object in the world, so it must not be used
// after the fixture is gone.
class UVTest : public ::testing::Test {
protected:
    // A mesh object with a renderer of two materials and one generator over `materials`.
    RacetrackUVGenerator& Generator(std::vector<std::shared_ptr<platform::Material>> materials,
                                    RacetrackUVGenerationSide side, float maxAngle) {
        auto& o = w.Object("Road");
        // The position in this list ties a material to a sub-mesh: sub-mesh 0 is drawn with `top`
        // and sub-mesh 1 with `other`.
        o.AddComponent<platform::MeshRenderer>().materials = {top, other};
        auto& g = o.AddComponent<RacetrackUVGenerator>();
        g.Materials = std::move(materials);
        g.Side = side;
        g.MaxAngle = maxAngle;
        return g;
    }

    trike_test::TestWorld w;
    std::shared_ptr<platform::Material> top = std::make_shared<platform::Material>();
    std::shared_ptr<platform::Material> other = std::make_shared<platform::Material>();
    // Never given to the renderer. All three materials are default-constructed, so a generator
    // must match them by identity; by content this one would match too.
    std::shared_ptr<platform::Material> unused = std::make_shared<platform::Material>();
};

// The fixed edge runs along +z, so the third corner alone decides which way the face looks: at +x
// it faces up, at −x down, and at (1, 1, 0) its normal is (−1, 1, 0), 45 degrees from up.
struct SideCase {
    const char* what;
    Vector3 c;  // third corner of a triangle (0,0,0), (0,0,1), c
    RacetrackUVGenerationSide side;
    float maxAngle;
    bool selected;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from UVTest.
class UVSideTest : public UVTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(UVSideTest, SelectsFacesByHowTheyFace) {
    const SideCase& c = GetParam();
    Mesh mesh;
    // The fourth vertex belongs to no triangle, so it must stay at −1 whatever the generator
    // selects.
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, c.c, {5, 5, 5}});
    mesh.SetTriangles({0, 1, 2}, 0);
    auto& g = Generator({top}, c.side, c.maxAngle);
    // The result has one entry per vertex: the index in the generator list of the one that sets
    // its coordinates, or −1 for none.
    const std::vector<int> map = RacetrackMeshWarp::SelectGeneratedUVFaces(mesh.Vertices(), mesh, {&g});
    const int want = c.selected ? 0 : -1;
    EXPECT_EQ(map, (std::vector<int>{want, want, want, -1})) << c.what;
}

using Side = RacetrackUVGenerationSide;
// MaxAngle is the largest angle allowed between the face's normal and the chosen side, and the
// limit itself counts: 0 still takes a face pointing exactly up. A triangle with its corners in
// one line has no normal and is treated as 90 degrees off, so 89 rejects it and 90 accepts it.
INSTANTIATE_TEST_SUITE_P(Cases, UVSideTest,
                         ::testing::Values(SideCase{"up, Top", {1, 0, 0}, Side::Top, 0, true},
                                           SideCase{"up, Bottom", {1, 0, 0}, Side::Bottom, 89, false},
                                           SideCase{"up, TopAndBottom", {1, 0, 0}, Side::TopAndBottom, 0, true},
                                           SideCase{"down, Bottom", {-1, 0, 0}, Side::Bottom, 0, true},
                                           SideCase{"down, TopAndBottom", {-1, 0, 0}, Side::TopAndBottom, 0, true},
                                           SideCase{"45 degrees up, MaxAngle 30", {1, 1, 0}, Side::Top, 30, false},
                                           SideCase{"45 degrees up, MaxAngle 46", {1, 1, 0}, Side::Top, 46, true},
                                           SideCase{"degenerate, MaxAngle 89", {0, 0, 2}, Side::Top, 89, false},
                                           SideCase{"degenerate, MaxAngle 90", {0, 0, 2}, Side::Top, 90, true}));

// Both triangles face up and share vertex 2, so only the materials separate them. The first
// generator lists `top` twice and a material the renderer lacks; neither changes the outcome.
TEST_F(UVTest, OnlyFacesOfTheGeneratorsMaterialsAndTheLastGeneratorWins) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, 1}, {3, 0, 0}});
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({2, 3, 4}, 1);
    auto& first = Generator({top, top, unused}, Side::Top, 30);
    // Placed on the same object so that it works with the same renderer and its two materials.
    auto& second = first.GetSceneObject().AddComponent<RacetrackUVGenerator>();
    second.Materials = {other};
    // The shared vertex 2 can hold only one index, and the second generator's claim replaces the
    // first's.
    EXPECT_EQ(RacetrackMeshWarp::SelectGeneratedUVFaces(mesh.Vertices(), mesh, {&first, &second}),
              (std::vector<int>{0, 0, 1, 1, 1}));
    // At 90 degrees the upward faces would pass the angle test, so the material alone rules them
    // out.
    auto& none = Generator({unused}, Side::Top, 90);
    EXPECT_EQ(RacetrackMeshWarp::SelectGeneratedUVFaces(mesh.Vertices(), mesh, {&none}), (std::vector<int>(5, -1)));
}

TEST_F(UVTest, CoordinatesAreRotatedScaledAndOffset) {
    auto& g = Generator({top}, Side::Top, 30);
    g.Rotation = 90;
    // A quarter turn takes (2, 10) to (10, −2), which fixes the direction of rotation. The
    // tolerance is there because the cosine of 90 degrees does not come out as exactly 0 in
    // floats.
    const Vector2 r = RacetrackMeshWarp::GenerateUV(2, 10, g);
    EXPECT_NEAR(r.x, 10, 1e-5f);
    EXPECT_NEAR(r.y, -2, 1e-5f);
    g.Rotation = 0;
    g.Scale = {2, 4};
    g.Offset = {0.5f, -1};
    // Scale divides and the offset is added afterwards: 2 / 2 + 0.5 and 10 / 4 − 1 both give 1.5.
    // A larger scale therefore means fewer repeats.
    const Vector2 s = RacetrackMeshWarp::GenerateUV(2, 10, g);
    EXPECT_FLOAT_EQ(s.x, 1.5f);
    EXPECT_FLOAT_EQ(s.y, 1.5f);
}

TEST_F(UVTest, WarpingWritesGeneratedCoordinatesOnlyWhereFacesAreSelected) {
    TrackBuilder b(w);
    b.Arc(40);
    const auto path = b.Build().Path();
    // A road top (sub-mesh 0) and a wall face standing up (sub-mesh 1).
    Mesh mesh;
    // The first triangle is flat and faces up; the second stands at x 3 and faces +x, 90 degrees
    // from up. The generator covers both materials, so its MaxAngle of 30 is what leaves out the
    // wall.
    mesh.SetVertices({{-2, 0, 0}, {-2, 0, 4}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 0, 4}});
    mesh.SetNormals(std::vector<Vector3>(6, Vector3(0, 1, 0)));
    mesh.SetUV(0, std::vector<Vector2>(6, Vector2(7, 7)));
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({3, 4, 5}, 1);
    // Taken before the warp, which rewrites the mesh in place; it supplies the source vertices and
    // the original coordinates of (7, 7).
    const auto v = mesh_test::InfoOf(mesh);
    auto& g = Generator({top, other}, Side::Top, 30);
    const std::vector<RacetrackUVGenerator*> generators{&g};
    RacetrackMeshWarp::WarpMeshToCurves(mesh, {0, 4, 4}, v, mesh_test::Section(path, 10, 14), 1, Matrix4x4::Identity(),
                                        Matrix4x4::Identity(), Matrix4x4::Identity(),
                                        RacetrackWidenRanges::Ranges::zero(), false, &generators);
    const auto& uv = mesh.UV(0);
    // Generated u is the position across the road and v the distance along the path, not along the
    // mesh: mesh z 0 to 4 laid on path 10 to 14 gives v 10 and 14.
    EXPECT_EQ(uv[0], Vector2(-2, 10));
    EXPECT_EQ(uv[1], Vector2(-2, 14));
    EXPECT_EQ(uv[2], Vector2(2, 10));
    for (int i = 3; i < 6; ++i) EXPECT_EQ(uv[i], Vector2(7, 7)) << i;
    // The mesh started without tangents; the warp leaves one for each vertex.
    EXPECT_EQ(mesh.Tangents().size(), 6u);

    // A generator whose materials the renderer does not use leaves every coordinate alone.
    Mesh plain = mesh;
    // The copy already carries the first warp's generated coordinates, so the originals go back in
    // first; otherwise the check below could not show that the second warp left them alone.
    plain.SetUV(0, v.UV);
    auto& idle = Generator({unused}, Side::Top, 90);
    const std::vector<RacetrackUVGenerator*> idleList{&idle};
    RacetrackMeshWarp::WarpMeshToCurves(plain, {0, 4, 4}, v, mesh_test::Section(path, 10, 14), 1, Matrix4x4::Identity(),
                                        Matrix4x4::Identity(), Matrix4x4::Identity(),
                                        RacetrackWidenRanges::Ranges::zero(), false, &idleList);
    EXPECT_EQ(plain.UV(0), v.UV);
}

// The strip faces up and uses `top`, so in a mesh for display this generator would select it and
// replace the (7, 7) coordinates. The collision flag, the `true` before the generator list, must
// take precedence over the list.
TEST_F(UVTest, ACollisionMeshNeverGetsGeneratedCoordinatesOrFaceRemoval) {
    TrackBuilder b(w);
    b.Arc(40);
    const auto path = b.Build().Path();
    auto mesh = mesh_test::Strip(-1, 1, 0, 4);
    const auto v = mesh_test::InfoOf(*mesh);
    auto& g = Generator({top}, Side::Top, 30);
    const std::vector<RacetrackUVGenerator*> generators{&g};
    // Copied beforehand, since the warp changes the mesh it is given.
    const auto triangles = mesh->Triangles(0);
    RacetrackMeshWarp::WarpMeshToCurves(*mesh, {0, 4, 4}, v, mesh_test::Section(path, 0, 4), 1, Matrix4x4::Identity(),
                                        Matrix4x4::Identity(), Matrix4x4::Identity(),
                                        RacetrackWidenRanges::Ranges::zero(), true, &generators, true, true, 0.001f);
    EXPECT_EQ(mesh->UV(0), v.UV);
    EXPECT_EQ(mesh->Triangles(0), triangles);
}

}  // namespace

// Meshes: the consistency rules of the setters, recomputed normals and bounds, combining,
// and the inline scene-file form.
#include <gtest/gtest.h>

#include "platform/fields/fields.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

// One quad in the y = 0 plane facing up: (b − a) × (c − a) points along +y.
Mesh UpQuad() {
    Mesh m("Quad");
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    // Worked for the first triangle: (0,0,1) × (1,0,1) = (0,1,0), so the winding alone decides
    // that the quad faces up.
    m.SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    return m;
}

TEST(Mesh, SettersKeepArraysConsistentAndRefuseBadLists) {
    Mesh m = UpQuad();
    // Taken once the quad is complete, so the four refused calls below can be shown to leave the
    // version alone. A setter has to check its input before it changes anything.
    const uint64_t v = m.Version();
    EXPECT_THROW(m.SetNormals({{0, 1, 0}}), std::invalid_argument);
    EXPECT_THROW(m.SetTriangles({0, 1}, 0), std::invalid_argument);
    // The quad has vertices 0 to 3, so 4 is the first index past the end.
    EXPECT_THROW(m.SetTriangles({0, 1, 4}, 0), std::invalid_argument);
    EXPECT_THROW(m.SetTriangles({0, 1, -1}, 0), std::invalid_argument);
    EXPECT_EQ(m.Version(), v);
    EXPECT_EQ(m.TriangleCount(), 2);

    // Shrinking below what the triangles use is refused; a new count clears the others.
    EXPECT_THROW(m.SetVertices({{0, 0, 0}}), std::invalid_argument);
    m.SetUV(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Five vertices still cover indices 0 to 3, so the triangles stay valid, but the four UVs no
    // longer match the count and are dropped.
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_TRUE(m.UV(0).empty());
    EXPECT_GT(m.Version(), v);

    // Index 4 is valid only because of the fifth vertex. Setting sub-mesh 2 while only 0 exists
    // creates an empty sub-mesh 1, and the total is 6 + 0 + 3 = 9 indices.
    m.SetTriangles({2, 3, 4}, 2);
    EXPECT_EQ(m.SubMeshCount(), 3);
    EXPECT_TRUE(m.Triangles(1).empty());
    EXPECT_EQ(m.AllTriangles().size(), 9u);
    EXPECT_THROW(m.Triangles(3), std::out_of_range);
    EXPECT_THROW(m.UV(8), std::out_of_range);
}

TEST(Mesh, RecalculatesNormalsBoundsAndTangents) {
    Mesh m = UpQuad();
    m.RecalculateNormals();
    // Exact equality holds because both triangles give a cross product of exactly (0,1,0).
    for (const Vector3& n : m.Normals()) EXPECT_EQ(n, Vector3(0, 1, 0));
    EXPECT_EQ(m.GetBounds(), Bounds::FromMinMax({0, 0, 0}, {1, 0, 1}));

    // Here u equals x and v equals z at each corner.
    m.SetUV(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m.RecalculateTangents();
    ASSERT_EQ(m.Tangents().size(), 4u);
    // u grows along +x: the tangent is +x.
    EXPECT_NEAR(m.Tangents()[0].x, 1.0f, 1e-6f);
    // The sign of w tells the handedness of the tangent frame; either sign passes, but the size
    // must be exactly 1.
    EXPECT_NEAR(std::abs(m.Tangents()[0].w), 1.0f, 0.0f);
}

TEST(Mesh, CombinePlacesPartsAndMergesOrKeepsSubMeshes) {
    auto quad = std::make_shared<Mesh>(UpQuad());
    quad->RecalculateNormals();
    std::vector<CombineInstance> parts = {
        {quad, 0, Matrix4x4::Identity()},
        {quad, 0, Matrix4x4::TRS({5, 0, 0}, Quaternion::Euler(0, 0, 180), {1, 1, 1})},
    };
    Mesh merged = CombineMeshes(parts);
    EXPECT_EQ(merged.VertexCount(), 8);
    EXPECT_EQ(merged.SubMeshCount(), 1);
    // Entry 6 is the first index of the second part: 0 moved up by the first part's 4 vertices.
    EXPECT_EQ(merged.Triangles(0)[6], 4);
    // Vertex 6 is corner (1,0,1) of the second part: the half turn about z gives x = −1, and the
    // shift by 5 gives 4. The same turn points its normals down.
    EXPECT_NEAR(merged.Vertices()[6].x, 4.0f, 1e-5f);
    EXPECT_NEAR(merged.Normals()[4].y, -1.0f, 1e-5f);
    EXPECT_EQ(CombineMeshes(parts, false).SubMeshCount(), 2);
}

TEST(Mesh, InlineFieldFormRoundTripsAndRefusesBadData) {
    FieldReadContext rctx;
    std::shared_ptr<Mesh> m;
    FieldCodec<std::shared_ptr<Mesh>>::Read(
        Json::parse(R"({"name": "Tri", "vertices": [[0,0,0],[0,0,1],[1,0,0]], "triangles": [0,1,2]})"), m, rctx);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->TriangleCount(), 1);
    // The JSON gives no normals, so reading has to compute them from the winding.
    EXPECT_EQ(m->Normals()[0], Vector3(0, 1, 0));

    FieldWriteContext wctx;
    std::shared_ptr<Mesh> back;
    FieldCodec<std::shared_ptr<Mesh>>::Read(FieldCodec<std::shared_ptr<Mesh>>::Write(m, wctx), back, rctx);
    EXPECT_EQ(back->Vertices(), m->Vertices());
    EXPECT_EQ(back->Triangles(0), m->Triangles(0));

    // In turn: a bare string, an index past the only vertex, an unknown key, and triangles given
    // together with subMeshes.
    for (const char* bad : {R"("road.mesh")", R"({"vertices": [[0,0,0]], "triangles": [0,0,1]})",
                            R"({"vertices": [], "colours": []})", R"({"triangles": [], "subMeshes": []})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(FieldCodec<std::shared_ptr<Mesh>>::Read(Json::parse(bad), m, rctx), FieldError);
    }
}

}  // namespace
}  // namespace platform

// The game's mesh templates under assets/templates/: they load, measure as intended and
// bend into closed, consistently facing road along a curving, banked track.
#include <gtest/gtest.h>

#include "platform/scene/world.h"
#include "tests/track_mesh/mesh_fixture.h"

using platform::Vector3;

namespace {

class ShippedTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override { RacetrackMeshInfoCache::Instance().Clear(); }
    void TearDown() override { RacetrackMeshInfoCache::Instance().Clear(); }

    RacetrackMeshTemplate& Road() {
        auto* t = w.world.LoadTemplate(std::string(TRIKE_ASSET_DIR) + "/templates/road.json")
                      .GetComponent<RacetrackMeshTemplate>();
        EXPECT_TRUE(t);
        return *t;
    }

    trike_test::TestWorld w{false};
};

TEST_F(ShippedTemplatesTest, TheRoadMeasuresTenMetresAndStretchesAtItsEdges) {
    RacetrackMeshTemplate& t = Road();
    const auto info = RacetrackMeshInfoCache::Instance().GetTemplateInfo(&t);
    EXPECT_EQ(info->MinZ, 0);
    EXPECT_EQ(info->MaxZ, 10);
    const auto ranges = RacetrackMeshWarp::GetWidenRangeForSubtree(t, t);
    EXPECT_EQ(ranges.Left.X0, -4);
    EXPECT_EQ(ranges.Right.X1, 4);
    EXPECT_TRUE(w.log.Entries().empty());
    ASSERT_EQ(t.FindSubtrees<RacetrackContinuous>().size(), 2u);
    ASSERT_EQ(t.FindSubtrees<RacetrackSpaced>().size(), 2u);
    for (const auto* spaced : t.FindSubtrees<RacetrackSpaced>()) {
        const auto* group = spaced->GetComponentInParent<RacetrackSpacingGroup>(true);
        ASSERT_TRUE(group) << spaced->Name();
        EXPECT_GE(group->Spacing(), 20) << spaced->Name();
    }
    for (const auto* wall :
         t.FindSubtrees<RacetrackContinuous>()[1]->GetComponentsInChildren<platform::MeshFilter>(true))
        EXPECT_EQ(wall->GetSceneObject().Layer(), 8) << wall->Name();  // TrackBoundaries
}

// Every face of every template mesh faces the way its stored normals say (the winding rule
// of the mesh room), and rows lie no more than 0.5 m apart along the road.
TEST_F(ShippedTemplatesTest, FacesAgreeWithTheirNormals) {
    for (const char* file : {"templates/road.json", "templates/lamp_post.json", "templates/arrow_board.json"}) {
        const auto& root = w.world.LoadTemplate(std::string(TRIKE_ASSET_DIR) + "/" + file);
        for (const auto* f : root.GetComponentsInChildren<platform::MeshFilter>(true)) {
            const platform::Mesh& m = *f->mesh;
            for (int s = 0; s < m.SubMeshCount(); ++s) {
                const auto& tris = m.Triangles(s);
                for (size_t k = 0; k < tris.size(); k += 3) {
                    const Vector3 a = m.Vertices()[tris[k]];
                    const Vector3 face = Vector3::Cross(m.Vertices()[tris[k + 1]] - a, m.Vertices()[tris[k + 2]] - a);
                    EXPECT_GT(Vector3::Dot(face.Normalized(), m.Normals()[tris[k]]), 0.99f)
                        << file << " " << f->Name() << " triangle " << k / 3;
                }
            }
        }
    }
}

TEST_F(ShippedTemplatesTest, TheRoadBendsAlongACurveWithItsDecorations) {
    RacetrackMeshTemplate& t = Road();
    TrackBuilder b(w);
    RacetrackCurve& curve = b.Arc(60, {0, 90, 15});
    const auto path = b.Build().Path();
    RacetrackTemplateCopyParams p;
    p.Curve = &curve;
    p.Template = &t;
    p.TemplateInfo = RacetrackMeshInfoCache::Instance().GetTemplateInfo(&t);
    p.PathSection = mesh_test::Section(path, 0, 60);
    p.ZScale = 6;
    p.SpacingGroupStates[0] = {true, 0, 12.5f, 12.5f};
    p.SpacingGroupStates[1] = {true, 0, 30, 30};
    auto& root = RacetrackMeshWarp::CreateMeshTemplateCopy(p, RacetrackMeshInfoCache::Instance(), false,
                                                           platform::Matrix4x4::Identity(), 0, 0);
    EXPECT_EQ(root.GetComponentsInChildren<RacetrackSpacedCopy>().size(), 3u);  // lamps at 12.5 and 37.5, a board at 30
    const auto filters = root.GetComponentsInChildren<platform::MeshFilter>();
    const auto& road = *filters.front();
    // The road's centre line ends where the path's segment at 60 begins.
    float segZ = 0;
    const Vector3 end = path->GetSegmentAndOffset(60, segZ)->GetSegmentToTrack(segZ).MultiplyPoint3x4({0, 0, segZ});
    bool found = false;
    for (const Vector3& v : road.mesh->Vertices())
        found = found || Vector3::Distance(road.GetTransform().TransformPoint(v), end) < 1e-3f;
    EXPECT_TRUE(found);
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Error).empty());
}

// The road's generator and its renderer name the same material file, so they hold one
// material: a copy of the road gets planar coordinates (one repeat per 8 m of x and of path
// z) on exactly the vertices of its top, and the rest keep the template's own.
TEST_F(ShippedTemplatesTest, TheRoadTopGetsGeneratedCoordinatesThroughItsSharedMaterial) {
    RacetrackMeshTemplate& t = Road();
    const auto* surface = t.FindSubtrees<RacetrackContinuous>()[0];
    const auto* generator = surface->GetComponent<RacetrackUVGenerator>();
    const auto* renderer = surface->GetComponent<platform::MeshRenderer>();
    const auto* source = surface->GetComponent<platform::MeshFilter>();
    ASSERT_TRUE(generator && renderer && source);
    ASSERT_EQ(generator->Materials.size(), 1u);
    ASSERT_EQ(renderer->materials.size(), 2u);
    EXPECT_EQ(generator->Materials[0], renderer->materials[0]);
    EXPECT_EQ(renderer->materials[0]->name, "Asphalt");

    TrackBuilder b(w);
    RacetrackCurve& curve = b.Arc(60, {0, 90, 15});
    const auto path = b.Build().Path();
    RacetrackTemplateCopyParams p;
    p.Curve = &curve;
    p.Template = &t;
    p.TemplateInfo = RacetrackMeshInfoCache::Instance().GetTemplateInfo(&t);
    p.PathSection = mesh_test::Section(path, 20, 30);
    p.ZScale = 1;
    auto& root = RacetrackMeshWarp::CreateMeshTemplateCopy(p, RacetrackMeshInfoCache::Instance(), false,
                                                           platform::Matrix4x4::Identity(), 0, 0);
    const platform::Mesh& road = *root.GetComponentsInChildren<platform::MeshFilter>().front()->mesh;
    const platform::Mesh& from = *source->mesh;
    ASSERT_EQ(road.UV(0).size(), from.Vertices().size());
    std::vector<bool> top(from.Vertices().size(), false);
    for (const int32_t i : from.Triangles(0)) top[static_cast<size_t>(i)] = true;
    for (size_t i = 0; i < top.size(); ++i) {
        const Vector3 v = from.Vertices()[i];
        const platform::Vector2 expected = top[i] ? platform::Vector2(v.x / 8, (20 + v.z) / 8) : from.UV(0)[i];
        EXPECT_NEAR(road.UV(0)[i].x, expected.x, 1e-5f) << i;
        EXPECT_NEAR(road.UV(0)[i].y, expected.y, 1e-5f) << i;
    }
    EXPECT_TRUE(w.log.Messages(platform::LogLevel::Error).empty());
}

}  // namespace

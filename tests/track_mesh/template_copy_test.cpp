// Building one template copy in the scene: the copy root, its continuous duplicates and
// its spaced items.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "tests/track_mesh/mesh_fixture.h"
#include "track/hasher.h"
#include "track/racetrack_surface.h"

using platform::LogLevel;
using platform::SceneObject;
using platform::Vector3;

namespace {

// Builds one small template by hand: a continuous Surface with a Kerb under it, and a spacing
// group holding one Lamp. Tests change these parts before they build a copy, since a copy is made
// from the template as it stands at that moment.
class TemplateCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is a single instance that outlives each test and is asked by template pointer,
        // so an old entry could otherwise turn up for a new template at the same address.
        RacetrackMeshInfoCache::Instance().Clear();
        auto& surface = Child("Surface", t.GetSceneObject());
        surface.AddComponent<RacetrackContinuous>();
        // A strip 6 m wide and 10 m long. The pointer is kept so that tests can check that copies
        // get meshes of their own and leave this one as it was.
        roadMesh = mesh_test::Strip(-3, 3, 0, 10);
        surface.AddComponent<platform::MeshFilter>().mesh = roadMesh;
        surface.AddComponent<platform::MeshRenderer>();
        // The kerb gets a mesh filter but no renderer, so it is bent along with the surface
        // without counting as a render mesh.
        Child("Kerb", surface).AddComponent<platform::MeshFilter>().mesh = mesh_test::Strip(3, 3.5f, 0, 10);
        lamps = &Child("Lamps", t.GetSceneObject()).AddComponent<RacetrackSpacingGroup>();
        // A slot is 10 + 20 = 30 m long with its item 10 m in, so lamps fall at the state's offset
        // plus 10, 40, 70 and so on.
        lamps->SpacingBefore = 10;
        lamps->SpacingAfter = 20;
        lamp = &Child("Lamp", lamps->GetSceneObject()).AddComponent<RacetrackSpaced>();
        lamp->GetTransform().SetLocalPosition({4, 0, 0});
    }
    void TearDown() override { RacetrackMeshInfoCache::Instance().Clear(); }

    SceneObject& Child(const char* name, SceneObject& parent) { return w.Object(name, &parent.GetTransform()); }

    // Gives a copy plan for the path from startZ to endZ, with group 0 active and zOffset as the
    // start of its slots. The 10 and 20 repeat the fixture's values and do not follow later
    // changes to lamps. ZScale is left at its default, so a test that stretches the template sets
    // it itself.
    RacetrackTemplateCopyParams Plan(RacetrackCurve& curve, std::shared_ptr<const RacetrackPath> path, float startZ,
                                     float endZ, float zOffset) {
        RacetrackTemplateCopyParams p;
        p.Curve = &curve;
        p.Template = &t;
        p.TemplateInfo = RacetrackMeshInfoCache::Instance().GetTemplateInfo(&t);
        p.PathSection = mesh_test::Section(std::move(path), startZ, endZ);
        p.SpacingGroupStates[0] = {true, zOffset, 10, 20};
        return p;
    }
    // Reads world z. That equals the distance along the path only while the road runs straight
    // from the origin along +z, as it does in the tests that use this.
    static std::vector<float> ItemZs(const SceneObject& root) {
        std::vector<float> zs;
        for (const auto* item : root.GetComponentsInChildren<RacetrackSpacedCopy>())
            zs.push_back(item->GetTransform().Position().z);
        return zs;
    }

    // Has to be declared before t: members are initialised in order of declaration, and t is
    // created in this world.
    trike_test::TestWorld w{false};
    RacetrackMeshTemplate& t = w.Add<RacetrackMeshTemplate>("Road");
    std::shared_ptr<platform::Mesh> roadMesh;
    RacetrackSpacingGroup* lamps = nullptr;
    RacetrackSpaced* lamp = nullptr;
};

TEST_F(TemplateCopyTest, TheCopyHangsUnderItsCurveWithItsHashesAndBentDuplicates) {
    TrackBuilder b(w);
    RacetrackCurve& curve = b.Arc(100);
    const auto path = b.Build().Path();
    // The section is as long as the template, so nothing is stretched. With offset 0 the lamps
    // would be at 10 and 40, both outside it.
    const RacetrackTemplateCopyParams p = Plan(curve, path, 20, 30, 0);
    SceneObject& root = RacetrackMeshWarp::CreateMeshTemplateCopy(p, RacetrackMeshInfoCache::Instance(), false,
                                                                  platform::Matrix4x4::Identity(), 123, -45);
    EXPECT_EQ(root.Name(), "Curve 0 > Road");
    EXPECT_EQ(root.GetTransform().Parent(), &curve.GetTransform());
    // The copy's root sits where its section starts, not at the curve's origin.
    EXPECT_NEAR(root.GetTransform().Position().z, 20, 1e-4f);
    const auto* copy = root.GetComponent<RacetrackTemplateCopy>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Template.Get(), &t);
    // 123 and −45 are just recognisable values; the copy has to store both as handed in, without
    // working them out again.
    EXPECT_EQ(copy->ParamHash, 123);
    EXPECT_EQ(copy->SpacingGroupsHash, -45);

    ASSERT_EQ(root.GetTransform().ChildCount(), 1);  // no lamp falls into [20, 30)
    const SceneObject& c = root.GetTransform().GetChild(0)->GetSceneObject();
    EXPECT_EQ(c.Name(), "Surface Continuous");
    const auto filters = c.GetComponentsInChildren<platform::MeshFilter>();
    ASSERT_EQ(filters.size(), 2u);
    // The duplicate must own its mesh, or bending it would bend the template and every later copy
    // made from it.
    EXPECT_NE(filters[0]->mesh, roadMesh);
    EXPECT_EQ(filters[0]->mesh->name, "Strip clone");
    EXPECT_EQ(roadMesh->Vertices().front(), Vector3(-3, 0, 0));  // the template is untouched
    // World positions of the bent road: the template's z 0 row at path z 20.
    const auto& f = *filters[0];
    // The vertices are stored in the duplicate's local space, so they are taken to world space
    // before being compared with path positions.
    const Vector3 first = f.GetTransform().TransformPoint(f.mesh->Vertices().front());
    const Vector3 last = f.GetTransform().TransformPoint(f.mesh->Vertices().back());
    EXPECT_NEAR(first.x, -3, 1e-4f);
    EXPECT_NEAR(first.z, 20, 1e-4f);
    EXPECT_NEAR(last.x, 3, 1e-4f);
    EXPECT_NEAR(last.z, 30, 1e-4f);
}

// Two mesh filters are copied, yet only one surface may appear, as the kerb has no renderer.
TEST_F(TemplateCopyTest, OnlyTheFirstRenderMeshGetsASurfaceNamingTheCurvesTheCopySpans) {
    struct Case {
        float startZ;
        float endZ;
        int startCurve;
        int endCurve;
    };
    // The curves cover 0 to 10, 10 to 20 and 20 to 30. A section ending exactly at 10 still ends
    // on curve 0, while one starting at 10 starts on curve 1. The last case runs past the end of
    // the track and still names the last curve, 2.
    for (const Case c : {Case{0, 10, 0, 0}, Case{5, 15, 0, 1}, Case{10, 20, 1, 1}, Case{15, 35, 1, 2}}) {
        TrackBuilder b(w);
        RacetrackCurve& curve = b.Arc(10);
        b.Arc(10);
        b.Arc(10);
        const auto path = b.Build().Path();
        SceneObject& root = RacetrackMeshWarp::CreateMeshTemplateCopy(Plan(curve, path, c.startZ, c.endZ, 0),
                                                                      RacetrackMeshInfoCache::Instance(), false,
                                                                      platform::Matrix4x4::Identity(), 0, 0);
        const auto surfaces = root.GetComponentsInChildren<RacetrackSurface>();
        ASSERT_EQ(surfaces.size(), 1u) << c.startZ;
        EXPECT_EQ(surfaces[0]->Name(), "Surface Continuous");
        EXPECT_EQ(surfaces[0]->StartCurveIndex, c.startCurve) << c.startZ;
        EXPECT_EQ(surfaces[0]->EndCurveIndex, c.endCurve) << c.startZ;
    }
}

TEST_F(TemplateCopyTest, CopyRecordHashesFollowTheirFields) {
    TrackBuilder b(w);
    RacetrackCurve& curve = b.Arc(100);
    const auto path = b.Build().Path();
    RacetrackTemplateCopyParams p = Plan(curve, path, 20, 30, 0);
    // A Hasher keeps its result, as the check on h1 shows, so each call gets a fresh one.
    Hasher h1, h2;
    const int32_t base = p.CalcHash(h1);
    EXPECT_EQ(base, h1.Hash());
    p.RemoveEndFaces = true;
    EXPECT_NE(p.CalcHash(h2), base);

    Hasher g1, g2, g3;
    // RemoveEndFaces is set on p by now but not on moved below, so the equal hashes also show that
    // the flag has no part in the spacing hash.
    const int32_t spacing = p.CalcSpacingGroupsHash(g1);
    // Moving the section and the group's phase together leaves the hash alone.
    RacetrackTemplateCopyParams moved = Plan(curve, path, 40, 50, 20);
    // Section start and group offset both grew by 20, so the lamps sit at the same places relative
    // to the copy, and such a copy need not count as changed.
    EXPECT_EQ(moved.CalcSpacingGroupsHash(g2), spacing);
    // No group in the template uses index 3, yet its state still counts towards the hash.
    moved.SpacingGroupStates[3].IsActive = true;
    EXPECT_NE(moved.CalcSpacingGroupsHash(g3), spacing);
}

// One section of road, the offset where the slots start, and the z positions where lamps are
// expected, in order.
struct SpacedCase {
    float startZ;
    float endZ;
    float zOffset;
    std::vector<float> items;
};

// Takes over the whole fixture, so each case gets a newly built template.
class SpacedItemsTest : public TemplateCopyTest, public ::testing::WithParamInterface<SpacedCase> {};

TEST_P(SpacedItemsTest, ItemsFallSpacingBeforeIntoEachSlotFromTheStatesOffset) {
    const SpacedCase& c = GetParam();
    TrackBuilder b(w);
    RacetrackCurve& curve = b.Arc(200);
    const auto path = b.Build().Path();
    SceneObject& root = RacetrackMeshWarp::CreateMeshTemplateCopy(Plan(curve, path, c.startZ, c.endZ, c.zOffset),
                                                                  RacetrackMeshInfoCache::Instance(), false,
                                                                  platform::Matrix4x4::Identity(), 0, 0);
    const std::vector<float> zs = ItemZs(root);
    // Must stop the test on a mismatch, because the loop below indexes both lists together.
    ASSERT_EQ(zs.size(), c.items.size());
    for (size_t i = 0; i < zs.size(); ++i) EXPECT_NEAR(zs[i], c.items[i], 1e-3f) << i;
    for (const auto* item : root.GetComponentsInChildren<RacetrackSpacedCopy>()) {
        // The item's name is put together from the template object's name and its group index.
        EXPECT_EQ(item->Name(), "Lamp Spacing group 0");
        EXPECT_EQ(item->SpacingGroupIndex, 0);
        // The lamp's sideways offset in the template survives the placing; only its position along
        // the road comes from the slot.
        EXPECT_NEAR(item->GetTransform().Position().x, 4, 1e-4f);
    }
}

// Lamps stand at zOffset + 10 + 30k and must lie before the section's end. From 0 to 50 that gives
// 10 and 40. With offset 60 it gives 70, and 100 is left out as the end itself. From 45 with
// offset 0, 10 and 40 lie before the start. From 0 to 10 the only candidate is the end, so nothing
// is placed.
INSTANTIATE_TEST_SUITE_P(Cases, SpacedItemsTest,
                         ::testing::Values(SpacedCase{0, 50, 0, {10, 40}}, SpacedCase{50, 100, 60, {70}},
                                           SpacedCase{45, 100, 0, {70}}, SpacedCase{0, 10, 0, {}}));

// The slots fall at 10, 40, 70 and 100. Only 40 lies on the stretch from 20 to 60 that is held at
// 35 degrees, beyond the lamp's limit of 30.
TEST_F(TemplateCopyTest, ASlotOnASteeplyBankedSegmentStaysEmpty) {
    TrackBuilder b(w);
    RacetrackCurve& curve = b.Arc(20, {0, 0, 35});  // banks up to 35 degrees
    b.Arc(40, {0, 0, 35});                          // stays at 35
    b.Arc(10, {0, 0, 0});                           // back to level
    b.Arc(40);
    const auto path = b.Build().Path();
    lamp->MaxZAngle = 30;
    SceneObject& root = RacetrackMeshWarp::CreateMeshTemplateCopy(
        Plan(curve, path, 0, 110, 0), RacetrackMeshInfoCache::Instance(), false, platform::Matrix4x4::Identity(), 0, 0);
    const std::vector<float> zs = ItemZs(root);
    // Three items remain: the refused slot is left empty, and the later lamps do not move up to
    // fill it.
    ASSERT_EQ(zs.size(), 3u);
    EXPECT_NEAR(zs[0], 10, 0.5f);
    EXPECT_NEAR(zs[1], 70, 0.5f);
    EXPECT_NEAR(zs[2], 100, 0.5f);
}

// The cases share one fixture, so each sets the index and both spacings again. The case without a
// group has to come last, because moving the lamp is not undone.
TEST_F(TemplateCopyTest, SpacingGroupErrorsSkipOnlyTheirSubtree) {
    struct Case {
        int index;
        float before;
        bool withGroup;
        const char* error;
    };
    for (const Case c : {Case{16, 10, true, "Invalid spacing group 16 found in template: Road"},
                         Case{-1, 10, true, "Invalid spacing group -1 found in template: Road"},
                         Case{0, 0.1f, true, "Spacing too small in spacing group, in template: Road"},
                         Case{0, 10, false, "Cannot find spacing group for spaced template component: Lamp"}}) {
        TrackBuilder b(w);
        RacetrackCurve& curve = b.Arc(100);
        const auto path = b.Build().Path();
        lamps->Index = c.index;
        lamps->SpacingBefore = c.before;
        // A case with a before value of 0.1 gets 0.1 after as well, making a slot of only 0.2 m.
        // The plan's state still says 10 and 20, so the error has to come from the group's own
        // values.
        lamps->SpacingAfter = c.before == 10 ? 20 : 0.1f;
        // Hung directly under the template, the lamp has no spacing group among its parents.
        if (!c.withGroup) lamp->GetTransform().SetParent(&t.GetTransform());
        w.log.Clear();
        SceneObject& root =
            RacetrackMeshWarp::CreateMeshTemplateCopy(Plan(curve, path, 0, 50, 0), RacetrackMeshInfoCache::Instance(),
                                                      false, platform::Matrix4x4::Identity(), 0, 0);
        // Compares the whole list, so a second error, or the same one logged twice, would fail
        // too.
        EXPECT_EQ(w.log.Messages(LogLevel::Error), std::vector<std::string>{c.error});
        EXPECT_TRUE(ItemZs(root).empty()) << c.error;
        EXPECT_EQ(root.GetTransform().ChildCount(), 1) << c.error;  // the road is built all the same
    }
}

TEST_F(TemplateCopyTest, AStateThatWasNeverActivatedPlacesNothingAndDoesNotHang) {
    TrackBuilder b(w);
    RacetrackCurve& curve = b.Arc(100);
    const auto path = b.Build().Path();
    RacetrackTemplateCopyParams p = Plan(curve, path, 0, 50, 0);
    // Puts the state back to its defaults while the template still has a lamp in group 0. The walk
    // along the section must notice this before it starts stepping from slot to slot, and answer
    // with a warning, not an error.
    p.SpacingGroupStates[0] = {};
    SceneObject& root = RacetrackMeshWarp::CreateMeshTemplateCopy(p, RacetrackMeshInfoCache::Instance(), false,
                                                                  platform::Matrix4x4::Identity(), 0, 0);
    EXPECT_TRUE(ItemZs(root).empty());
    EXPECT_TRUE(w.log.Contains(LogLevel::Warning, "Spacing group 0 is not active"));
}

TEST_F(TemplateCopyTest, AVerticalItemStandsUprightOnABankedRoad) {
    TrackBuilder b(w);
    // The bank is reached within the first 5 m, so both lamps, at 10 and 40, stand on road that is
    // evenly tilted by 20 degrees.
    RacetrackCurve& curve = b.Arc(5, {0, 0, 20});
    b.Arc(100, {0, 0, 20});
    const auto path = b.Build().Path();
    lamp->IsVertical = true;
    SceneObject& root = RacetrackMeshWarp::CreateMeshTemplateCopy(
        Plan(curve, path, 0, 50, 0), RacetrackMeshInfoCache::Instance(), false, platform::Matrix4x4::Identity(), 0, 0);
    const auto items = root.GetComponentsInChildren<RacetrackSpacedCopy>();
    ASSERT_EQ(items.size(), 2u);
    const Vector3 up = items[0]->GetTransform().Up();
    EXPECT_NEAR(up.y, 1, 1e-5f);
    // Builds the same copy with the flag off as a comparison. Tilted by 20 degrees, the up vector
    // has y = cos 20° ≈ 0.94, just under the limit of 0.95, so the upright result above cannot
    // come from a level road.
    lamp->IsVertical = false;
    SceneObject& tilted = RacetrackMeshWarp::CreateMeshTemplateCopy(
        Plan(curve, path, 0, 50, 0), RacetrackMeshInfoCache::Instance(), false, platform::Matrix4x4::Identity(), 0, 0);
    EXPECT_LT(tilted.GetComponentsInChildren<RacetrackSpacedCopy>()[0]->GetTransform().Up().y, 0.95f);
}

// A strip of road closed at both ends by one cap triangle each, without normals or texture
// coordinates, as collider meshes come.
std::shared_ptr<platform::Mesh> CappedColliderStrip() {
    auto mesh = mesh_test::Strip(-3, 3, 0, 10);
    std::vector<Vector3> v = mesh->Vertices();
    std::vector<int32_t> tris = mesh->Triangles(0);
    // Index of the first added vertex. The caps use vertices of their own and share none with the
    // strip, so its indices stay valid.
    const auto n = static_cast<int32_t>(v.size());
    v.insert(v.end(), {{-3, 0, 0}, {0, -1, 0}, {3, 0, 0}, {-3, 0, 10}, {3, 0, 10}, {0, -1, 10}});
    // The two caps are wound in opposite directions, so they face opposite ways along z.
    tris.insert(tris.end(), {n, n + 1, n + 2, n + 3, n + 4, n + 5});
    // Starts a new mesh and hands over positions and triangles only; that is how the strip's other
    // arrays are left behind.
    auto collider = std::make_shared<platform::Mesh>("Guard");
    collider->SetVertices(std::move(v));
    collider->SetTriangles(tris, 0);
    return collider;
}

TEST_F(TemplateCopyTest, CollidersAreBentLikeTheRoadAndKeepEveryTriangleWithoutNormalsOrCoordinates) {
    TrackBuilder b(w);
    RacetrackCurve& curve = b.Arc(60, {0, 90, 15});
    const auto path = b.Build().Path();
    // Surface is the template's first child because SetUp creates it before Lamps.
    SceneObject& surface = t.GetTransform().GetChild(0)->GetSceneObject();
    // Guard and Hidden share this mesh, so comparing pointers later tells which collider was given
    // a bent clone.
    const auto source = CappedColliderStrip();
    auto& guardObject = Child("Guard", surface);
    // The raised object makes sure that the offset between object and template goes into the
    // bending and is not lost.
    guardObject.GetTransform().SetLocalPosition({0, 0.5f, 0});
    guardObject.AddComponent<platform::MeshCollider>().sharedMesh = source;
    guardObject.AddComponent<platform::MeshCollider>();  // no mesh: left alone
    auto& hidden = Child("Hidden", surface);
    hidden.SetActive(false);
    hidden.AddComponent<platform::MeshCollider>().sharedMesh = source;

    RacetrackTemplateCopyParams p = Plan(curve, path, 20, 50, 0);
    // Stretches the 10 m template over the 30 m from 20 to 50.
    p.ZScale = 3;
    // Asks for the faces at both ends to be removed. Colliders must not follow this, and the caps
    // are there to show it.
    p.RemoveStartFaces = true;
    p.RemoveEndFaces = true;
    SceneObject& root = RacetrackMeshWarp::CreateMeshTemplateCopy(p, RacetrackMeshInfoCache::Instance(), false,
                                                                  platform::Matrix4x4::Identity(), 0, 0);
    // Passing true includes inactive objects. The order is Guard's two colliders, then Hidden's.
    const auto colliders = root.GetComponentsInChildren<platform::MeshCollider>(true);
    ASSERT_EQ(colliders.size(), 3u);
    const platform::MeshCollider& guard = *colliders[0];
    EXPECT_FALSE(colliders[1]->sharedMesh);
    EXPECT_EQ(colliders[2]->sharedMesh, source);  // inactive: not copied
    ASSERT_TRUE(guard.sharedMesh);
    ASSERT_NE(guard.sharedMesh, source);
    EXPECT_EQ(guard.sharedMesh->name, "Guard clone");
    EXPECT_EQ(source->Vertices().front(), Vector3(-3, 0, 0));  // the template's mesh is untouched

    const platform::Mesh& m = *guard.sharedMesh;
    EXPECT_EQ(m.Triangles(0), source->Triangles(0));  // the end caps stay
    // The source has none of these arrays, so the bending has to work without them and must not
    // invent them.
    EXPECT_TRUE(m.Normals().empty());
    EXPECT_TRUE(m.UV(0).empty());
    EXPECT_TRUE(m.Tangents().empty());
    // Each vertex lies where the path's segment frame puts its template position (the
    // object's offset included), z stretched by the copy's zScale.
    ASSERT_EQ(m.Vertices().size(), source->Vertices().size());
    for (size_t i = 0; i < m.Vertices().size(); ++i) {
        const Vector3 tv = source->Vertices()[i] + Vector3(0, 0.5f, 0);
        float segZ = 0;
        // Template z becomes path z: the far row at z 10 lands at 20 + 10 × 3 = 50, the end of the
        // section. The call also sets segZ, the distance into the segment found, which the next
        // line uses both to pick the frame and as the z within it.
        const auto seg = path->GetSegmentAndOffset(20 + tv.z * 3, segZ);
        const Vector3 expected = seg->GetSegmentToTrack(segZ).MultiplyPoint3x4({tv.x, tv.y, segZ});
        // Compares in world space, so the result does not depend on where the guard object itself
        // was placed in the copy.
        EXPECT_LT(Vector3::Distance(guard.GetTransform().TransformPoint(m.Vertices()[i]), expected), 1e-3f) << i;
    }
    EXPECT_TRUE(w.log.Messages(LogLevel::Error).empty());
}

}  // namespace

// Collider mesh combining: the merge of a subtree's mesh colliders into the object's own
// (skipping the target, ignored colliders and inactive objects), the weld, the unit box
// mesh and its face orientation, converting box colliders and undoing it, and the log lines.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/scene/transform.h"
#include "tests/support/test_world.h"
#include "track_mesh/simple_mesh_collider_combine.h"

namespace {

using platform::BoxCollider;
using platform::LogLevel;
using platform::Mesh;
using platform::MeshCollider;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

// One quad in the y = 0 plane, 1 m on a side, from the origin along +x and +z.
std::shared_ptr<Mesh> Quad() {
    // Each triangle faces up: for 0, 1, 2 the cross product (0, 0, 1) × (1, 0, 1) is (0, 1, 0).
    // Each call makes a new mesh, so a test can edit one part's mesh without changing another's.
    auto m = std::make_shared<Mesh>("Quad");
    m->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    m->SetUV(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    return m;
}

// Compares by distance and not by equality, since vertices carried through several transforms pick
// up rounding errors.
bool Near(Vector3 a, Vector3 b, float eps = 1e-5f) { return Vector3::Distance(a, b) <= eps; }

// googletest builds a new fixture for each test, so each one starts with its own world and its own
// log.
class ColliderCombine : public ::testing::Test {
protected:
    // A child of parent at a local position with a mesh collider of its own quad.
    MeshCollider& Part(const std::string& name, SceneObject& parent, Vector3 localPosition) {
        // The object is parented first and then placed locally, so a part under another part adds
        // its offset to that parent's.
        SceneObject& o = w.Object(name, &parent.GetTransform());
        o.GetTransform().SetLocalPosition(localPosition);
        auto& c = o.AddComponent<MeshCollider>();
        c.sharedMesh = Quad();
        return c;
    }
    std::vector<std::string> Infos() const { return w.log.Messages(LogLevel::Info); }

    trike_test::TestWorld w;
};

// Lays out one collider for each way of being treated: the target, a plain part, a listed one, one
// in the same place as a listed one, an inactive one and a scaled grandchild. The search is depth
// first, so Deep comes straight after A.
TEST_F(ColliderCombine, MergesTheSubtreeIntoTheObjectsOwnColliderInItsLocalSpace) {
    SceneObject& root = w.Object("Root");
    // Moves the root off the origin, so a merge left in world space would show up as vertices at x
    // 10 instead of x 0.
    root.GetTransform().SetPosition({10, 0, 0});
    auto& own = root.AddComponent<MeshCollider>();
    own.sharedMesh = Quad();
    auto& combine = root.AddComponent<SimpleMeshColliderCombine>();
    MeshCollider& a = Part("A", root, {0, 0, 5});
    MeshCollider& ignored = Part("Ignored", root, {0, 3, 0});
    // Is not listed itself, but sits only 0.000005 m from Ignored. It is skipped all the same, so
    // the match goes by local position with a small tolerance.
    MeshCollider& samePlace = Part("Same place", root, {0, 3, 0.000005f});
    MeshCollider& inactive = Part("Inactive", root, {0, 9, 0});
    // Must happen before the merge: an inactive object is not found at all and so gets no entry in
    // the record, while an ignored one gets a null entry.
    inactive.GetSceneObject().SetActive(false);
    // A grandchild, scaled: its quad lands 2 m wide at y = 1 in root space.
    MeshCollider& deep = Part("Deep", a.GetSceneObject(), {0, 1, 0});
    // The offsets of A and Deep add up to (0, 1, 5) in root space, and the quad's far corner (1,
    // 0, 1) becomes (2, 0, 2), which lands at (2, 1, 7).
    deep.GetTransform().SetLocalScale({2, 2, 2});
    combine.IgnoreMeshColliders = {&ignored};

    // Leaves only the merge's own line in the log, since the whole list of info messages is
    // compared below.
    w.log.Clear();
    combine.CombineMeshes();

    // The record holds one entry for each collider found, in search order. Null marks one that was
    // found but not merged, so positions still match the search.
    const std::vector<SceneObject*> expected = {nullptr, &a.GetSceneObject(), &deep.GetSceneObject(), nullptr, nullptr};
    ASSERT_EQ(combine.combinedGameOjects.size(), expected.size()) << "own, A, Deep, Ignored, Same place";
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(combine.combinedGameOjects[i].Get(), expected[i]) << i;

    EXPECT_TRUE(own.Enabled()) << "the target stays on";
    EXPECT_FALSE(a.Enabled());
    EXPECT_FALSE(deep.Enabled());
    EXPECT_TRUE(ignored.Enabled());
    EXPECT_TRUE(samePlace.Enabled()) << "at an ignored collider's local position";
    EXPECT_TRUE(inactive.Enabled());

    const std::shared_ptr<Mesh>& merged = own.sharedMesh;
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->name, "MeshCollider Combine Instance");
    const std::vector<Vector3> vertices = {{0, 0, 5}, {0, 0, 6}, {1, 0, 6}, {1, 0, 5},
                                           {0, 1, 5}, {0, 1, 7}, {2, 1, 7}, {2, 1, 5}};
    // Two parts of four vertices each. The target's former quad is not among them, because its
    // mesh is replaced and not added to.
    ASSERT_EQ(merged->VertexCount(), 8);
    for (size_t i = 0; i < vertices.size(); ++i) EXPECT_TRUE(Near(merged->Vertices()[i], vertices[i])) << i;
    // The second part's indices are raised by 4, the number of vertices that the first part put in
    // front of them.
    EXPECT_EQ(merged->Triangles(0), (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Verts reduced from 8 to 8\nRemoved 0 Verts (0%)"}));
}

// The root starts without a mesh collider here, so the merge has to create its own target before
// it can store anything.
TEST_F(ColliderCombine, AddsTheTargetWhenMissingAndCountsEveryTriangleOfAPart) {
    SceneObject& root = w.Object("Root");
    auto& combine = root.AddComponent<SimpleMeshColliderCombine>();
    MeshCollider& a = Part("A", root, {0, 0, 0});
    // Two sub-meshes: the collider stands for both.
    a.sharedMesh->SetSubMeshCount(2);
    // Splits the quad's two triangles over the sub-meshes. Reading only sub-mesh 0 would give a
    // total of 3 triangles below and not 4.
    a.sharedMesh->SetTriangles({0, 1, 2}, 0);
    a.sharedMesh->SetTriangles({0, 2, 3}, 1);
    MeshCollider& b = Part("B", root, {1, 0, 0});  // shares an edge with A: two corners weld

    combine.CombineMeshes();

    // Looked up only after the merge, as there is no such component before it.
    auto* target = root.GetComponent<MeshCollider>();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->sharedMesh, nullptr);
    // The added target is the object's own collider, so it is the first found and skipped.
    EXPECT_EQ(combine.combinedGameOjects[0].Get(), nullptr);
    EXPECT_EQ(combine.combinedGameOjects.size(), 3u);
    EXPECT_FALSE(a.Enabled());
    EXPECT_FALSE(b.Enabled());
    // A's corners at (1, 0, 0) and (1, 0, 1) coincide with two of B's, so 8 − 2 = 6 remain, and 2
    // of 8 is the logged 25%. Welding joins vertices only, so the triangles stay at 2 + 2.
    EXPECT_EQ(target->sharedMesh->VertexCount(), 6);
    EXPECT_EQ(target->sharedMesh->TriangleCount(), 4);
    EXPECT_EQ(Infos().back(), "Verts reduced from 8 to 6\nRemoved 2 Verts (25%)");
}

// A collider without a mesh adds nothing to the merge, so it is not switched off as if
// its shape were now in the merged one.
TEST_F(ColliderCombine, AColliderWithoutAMeshIsLeftOnAndOutOfTheRecord) {
    SceneObject& root = w.Object("Root");
    root.AddComponent<MeshCollider>();
    auto& combine = root.AddComponent<SimpleMeshColliderCombine>();
    MeshCollider& empty = Part("Empty", root, {0, 0, 0});
    // Part always hands out a quad, so it is taken away again here.
    empty.sharedMesh = nullptr;
    MeshCollider& a = Part("A", root, {0, 0, 5});
    combine.CombineMeshes();
    // Target, Empty and A: the collider without a mesh still takes up a slot, filled with null, so
    // A stays at index 2.
    ASSERT_EQ(combine.combinedGameOjects.size(), 3u);
    EXPECT_EQ(combine.combinedGameOjects[1].Get(), nullptr);
    EXPECT_EQ(combine.combinedGameOjects[2].Get(), &a.GetSceneObject());
    EXPECT_TRUE(empty.Enabled());
    EXPECT_FALSE(a.Enabled());
    EXPECT_EQ(root.GetComponent<MeshCollider>()->sharedMesh->VertexCount(), 4);
    // Switching back on has to cope with the null entries for the target and for Empty and still
    // reach A.
    combine.ToggleMeshCollider(true);
    EXPECT_TRUE(a.Enabled());
}

// The only collider found is the target, which is skipped, so the old quad gives way to a mesh
// with no vertices. The percentage would then be 0 / 0 and has to be reported as 0.
TEST_F(ColliderCombine, OnlyItsOwnColliderGivesAnEmptyMeshAndZeroPercent) {
    SceneObject& root = w.Object("Root");
    root.AddComponent<MeshCollider>().sharedMesh = Quad();
    auto& combine = root.AddComponent<SimpleMeshColliderCombine>();
    w.log.Clear();
    combine.CombineMeshes();
    EXPECT_EQ(root.GetComponent<MeshCollider>()->sharedMesh->VertexCount(), 0);
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Verts reduced from 0 to 0\nRemoved 0 Verts (0%)"}));
}

TEST_F(ColliderCombine, PercentIsTruncated) {
    // Three quads in a row: 12 vertices, 8 after the weld: 33.33…% logs as 33.
    SceneObject& root = w.Object("Root");
    auto& combine = root.AddComponent<SimpleMeshColliderCombine>();
    root.AddComponent<MeshCollider>();
    // Part i starts at x = i, so its left edge lies on the right edge of the part before it. The
    // two shared edges weld two corners each: 12 − 4 = 8.
    for (int i = 0; i < 3; ++i) Part("P" + std::to_string(i), root, {static_cast<float>(i), 0, 0});
    combine.CombineMeshes();
    EXPECT_EQ(Infos().back(), "Verts reduced from 12 to 8\nRemoved 4 Verts (33%)");
}

// One distance to try: offset is the x of the fourth vertex, measured from the first at the
// origin, and kept is the vertex count after the weld.
struct WeldCase {
    const char* what;
    float offset;
    int kept;
};

TEST(MergeVertices, WeldsWithinTheThresholdInclusive) {
    const WeldCase cases[] = {
        {"coincident", 0.0f, 3},
        {"0.1 apart merge at 0.1", 0.1f, 3},
        {"0.11 apart stay apart", 0.11f, 4},
    };
    for (const WeldCase& c : cases) {
        Mesh m;
        // The other corners are at least 0.89 m from the moving one, so only vertices 0 and 3 can
        // ever weld.
        m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {c.offset, 0, 0}});
        m.SetTriangles({0, 1, 2, 3, 1, 2}, 0);
        SimpleMeshColliderCombine::MergeVertices(m, 0.1f);
        EXPECT_EQ(m.VertexCount(), c.kept) << c.what;
        // When vertex 3 welds into vertex 0, the second triangle {3, 1, 2} becomes {0, 1, 2}. It
        // then equals the first triangle but is still kept; at 0.11 nothing is renumbered.
        const std::vector<int32_t> second = c.kept == 3 ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{3, 1, 2};
        EXPECT_EQ(std::vector<int32_t>(m.Triangles(0).begin() + 3, m.Triangles(0).end()), second) << c.what;
    }
}

// The result depends on vertex order, as each vertex is tested against those already kept, in
// order, and takes the first within reach.
TEST(MergeVertices, JoinsTheFirstKeptVertexNotTheNearestAndResetsTheArrays) {
    Mesh m;
    // c lies 0.08 from a and 0.07 from b: it joins a, the first kept within 0.1.
    const Vector3 a(0, 0, 0), b(0.15f, 0, 0), c(0.08f, 0, 0), far(0, 0, 1), far2(0, 0, 2);
    m.SetVertices({a, b, c, far, far2});
    m.SetUV(0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 2}});
    m.SetColors({{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}});
    m.SetSubMeshCount(2);
    m.SetTriangles({0, 3, 1}, 0);
    m.SetTriangles({2, 4, 1}, 1);
    SimpleMeshColliderCombine::MergeVertices(m, 0.1f);
    // a and b are 0.15 apart and both stay. With c gone, far moves from index 3 to 2 and far2 from
    // 4 to 3.
    EXPECT_EQ(m.Vertices(), (std::vector<Vector3>{a, b, far, far2}));
    EXPECT_EQ(m.SubMeshCount(), 1);
    // Both sub-meshes end up in one list, in order: {0, 3, 1} becomes {0, 2, 1}, and {2, 4, 1}
    // becomes {0, 3, 1} since c now stands for a.
    EXPECT_EQ(m.Triangles(0), (std::vector<int32_t>{0, 2, 1, 0, 3, 1}));
    // The old arrays had five entries for what are now four vertices, so they are dropped and not
    // left out of step.
    EXPECT_TRUE(m.UV(0).empty());
    EXPECT_TRUE(m.Colors().empty());
    ASSERT_EQ(m.Normals().size(), 4u) << "recomputed";
    // Both triangles (a, far, b) and (a, far2, b) face along (far − a) × (b − a) = +y.
    EXPECT_TRUE(Near(m.Normals()[0], {0, 1, 0}));
    // The bounds cover the kept vertices: x from b, z from far2.
    EXPECT_EQ(m.GetBounds().Max(), Vector3(0.15f, 0, 2));
}

TEST(CreateBoxMesh, HasTheCornersFacesAndOutwardTriangles) {
    const auto box = SimpleMeshColliderCombine::CreateBoxMesh();
    // Corners 0 to 3 form the bottom and 4 to 7 the top, each going round in the same order, so
    // corner k + 4 lies right above corner k.
    const Vector3 p[8] = {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f},
                          {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, -0.5f}};
    // Each row picks four corners of p for one face, in the order −y, −x, +z, −z, +x, +y.
    const int faces[6][4] = {{0, 1, 2, 3}, {7, 4, 0, 3}, {4, 5, 1, 0}, {6, 7, 3, 2}, {5, 6, 2, 1}, {7, 6, 5, 4}};
    // Six faces with four vertices of their own; faces do not share corners, though p has only
    // eight.
    ASSERT_EQ(box->VertexCount(), 24);
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(box->Vertices()[static_cast<size_t>(4 * f + k)], p[faces[f][k]]);
    const std::vector<int32_t>& t = box->Triangles(0);
    ASSERT_EQ(t.size(), 36u);
    // Face f uses 4f + {3, 1, 0} and 4f + {3, 2, 1}. For f = 1 that gives 7, 5, 4 and 7, 6, 5; the
    // last face, f = 5, starts with 23, 21, 20.
    EXPECT_EQ(std::vector<int32_t>(t.begin(), t.begin() + 12),
              (std::vector<int32_t>{3, 1, 0, 3, 2, 1, 7, 5, 4, 7, 6, 5}));
    EXPECT_EQ(std::vector<int32_t>(t.end() - 6, t.end()), (std::vector<int32_t>{23, 21, 20, 23, 22, 21}));
    // Each triangle faces along (b − a) × (c − a), away from the centre.
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = box->Vertices()[static_cast<size_t>(t[i])];
        const Vector3 b = box->Vertices()[static_cast<size_t>(t[i + 1])];
        const Vector3 c = box->Vertices()[static_cast<size_t>(t[i + 2])];
        // The box is centred on the origin, so a triangle's mean corner points outward. For 3, 1,
        // 0 the cross product is (1, 0, 1) × (0, 0, 1) = (0, −1, 0), and the mean has y −0.5, so
        // the dot product is 0.5.
        const Vector3 facing = Vector3::Cross(b - a, c - a);
        EXPECT_GT(Vector3::Dot(facing, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
    }
    // With sides of exactly 1, a collider's size can be applied purely as scale.
    EXPECT_EQ(box->GetBounds().Size(), Vector3(1, 1, 1));
}

// The crate is moved, turned and scaled, and its box is off centre with three different sides, so
// a step left out or swapped in the conversion would misplace corners.
TEST_F(ColliderCombine, ConvertsBoxCollidersToBoxMeshesAndUndoes) {
    SceneObject& root = w.Object("Root");
    auto& combine = root.AddComponent<SimpleMeshColliderCombine>();
    SceneObject& crate = w.Object("Crate", &root.GetTransform());
    crate.GetTransform().SetPosition({5, 0, 2});
    crate.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    crate.GetTransform().SetLocalScale({2, 2, 2});
    auto& box = crate.AddComponent<BoxCollider>();
    box.center = {0, 1, 0};
    box.size = {1, 3, 4};
    SceneObject& wall = w.Object("Wall", &root.GetTransform());
    auto& wallBox = wall.AddComponent<BoxCollider>();

    combine.ConvertBoxColliders();

    EXPECT_FALSE(box.Enabled());
    EXPECT_FALSE(wallBox.Enabled());
    SceneObject* holder = combine.boxMeshHolder.Get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Name(), "Converted Box Colliders");
    EXPECT_EQ(holder->GetTransform().Parent(), &root.GetTransform());
    ASSERT_EQ(holder->GetTransform().ChildCount(), 2);
    SceneObject& converted = holder->GetTransform().GetChild(0)->GetSceneObject();
    EXPECT_EQ(converted.Name(), "Crate (Box Collider)");
    EXPECT_EQ(holder->GetTransform().GetChild(1)->GetSceneObject().Name(), "Wall (Box Collider)");
    auto* meshCollider = converted.GetComponent<MeshCollider>();
    ASSERT_NE(meshCollider, nullptr);
    // Sharing works because each collider's centre and size go into the converted object's
    // transform and not into the vertices.
    EXPECT_EQ(meshCollider->sharedMesh,
              holder->GetTransform().GetChild(1)->GetSceneObject().GetComponent<MeshCollider>()->sharedMesh)
        << "one box mesh for every conversion";
    // Each corner of the unit box lands on the matching corner of the box collider.
    const auto boxToWorld = crate.GetTransform().LocalToWorldMatrix();
    const auto meshToWorld = converted.GetTransform().LocalToWorldMatrix();
    for (const Vector3& corner : meshCollider->sharedMesh->Vertices()) {
        // For example, corner (0.5, 0.5, 0.5) scales to (0.5, 1.5, 2) and, with the centre added,
        // is (0.5, 2.5, 2) in the crate's space before its transform applies.
        const Vector3 expected = boxToWorld.MultiplyPoint(box.center + Vector3::Scale(corner, box.size));
        EXPECT_TRUE(Near(meshToWorld.MultiplyPoint(corner), expected, 1e-4f)) << corner;
    }

    combine.UndoConvertBoxColliders();
    EXPECT_TRUE(box.Enabled());
    EXPECT_TRUE(wallBox.Enabled());
    // The holder is checked only after a step, which gives a deferred destruction time to happen.
    w.Step();
    EXPECT_EQ(combine.boxMeshHolder.Get(), nullptr) << "the holder is destroyed";
    // Only Crate and Wall are left under the root.
    EXPECT_EQ(root.GetTransform().ChildCount(), 2);
}

TEST_F(ColliderCombine, NoBoxCollidersIsAnErrorAndChangesNothing) {
    SceneObject& root = w.Object("Root");
    auto& combine = root.AddComponent<SimpleMeshColliderCombine>();
    w.log.Clear();
    combine.ConvertBoxColliders();
    EXPECT_EQ(w.log.Messages(LogLevel::Error), (std::vector<std::string>{"Found no box colliders"}));
    EXPECT_EQ(combine.boxMeshHolder.Get(), nullptr);
    // The holder must not be created before the search has found something, or an empty child
    // would remain.
    EXPECT_EQ(root.GetTransform().ChildCount(), 0);
}

TEST(ContainsMaterial, FindsTheFirstEntryByIdentity) {
    auto road = std::make_shared<platform::Material>();
    // Has the same contents as road but is a different object, so comparing by value would wrongly
    // find road at index 0.
    auto lookalike = std::make_shared<platform::Material>(*road);
    const std::vector<std::shared_ptr<platform::Material>> list = {lookalike, road, road};
    EXPECT_EQ(SimpleMeshColliderCombine::Contains(list, road), 1);
    EXPECT_EQ(SimpleMeshColliderCombine::Contains(list, lookalike), 0);
    EXPECT_EQ(SimpleMeshColliderCombine::Contains(list, std::make_shared<platform::Material>()), -1);
    EXPECT_EQ(SimpleMeshColliderCombine::Contains({}, road), -1);
}

TEST_F(ColliderCombine, RunTimeCombineMergesBeforeTheFirstFrame) {
    SceneObject& root = w.Object("Root");
    // Keeps the root inactive while it is put together, so nothing on it starts before the
    // components and part A are in place.
    root.SetActive(false);
    root.AddComponent<SimpleMeshColliderCombine>();
    root.AddComponent<RunTimeCombine>();
    MeshCollider& a = Part("A", root, {0, 0, 0});
    root.SetActive(true);
    // Activation alone does not merge; that happens in the first step after it.
    EXPECT_TRUE(a.Enabled());
    w.Step();
    EXPECT_FALSE(a.Enabled());
    // The root had no mesh collider of its own, so this one was added by the merge.
    ASSERT_NE(root.GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(root.GetComponent<MeshCollider>()->sharedMesh->VertexCount(), 4);

    SceneObject& alone = w.Object("Alone");
    // Without a combiner beside it, the component reports an error naming its object instead of
    // failing.
    alone.AddComponent<RunTimeCombine>();
    w.log.Clear();
    w.Step();
    EXPECT_EQ(
        w.log.Messages(LogLevel::Error),
        (std::vector<std::string>{"RunTimeCombine on 'Alone' needs a SimpleMeshColliderCombine on the same object"}));
}

}  // namespace

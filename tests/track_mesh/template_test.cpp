// Mesh templates: the search for marked subtrees, measuring, the cache and widen ranges.
#include <gtest/gtest.h>

#include "tests/track_mesh/mesh_fixture.h"
#include "track_mesh/racetrack_mesh_info_cache.h"
#include "track_mesh/racetrack_mesh_template.h"
#include "track_mesh/racetrack_widen_ranges.h"

using platform::LogLevel;
using platform::Vector3;
using Range = RacetrackWidenRanges::Range;
using Ranges = RacetrackWidenRanges::Ranges;

namespace {

// One row of the table: Apply(x, widening) on these bands must give expected. The widening is
// given as left, then right, and what is printed when the row fails.
struct AdjustCase {
    const char* what;
    Ranges ranges;
    RacetrackWidening widening;
    float x;
    float expected;
};

class WidenRangesTest : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(WidenRangesTest, ApplyMovesTheProfileThroughTheBands) {
    const AdjustCase& c = GetParam();
    EXPECT_FLOAT_EQ(c.ranges.Apply(c.x, c.widening), c.expected) << c.what;
}

// A band is X0, X1 and MinWidth. Both bands are 2 wide and may shrink to 1, so narrowing can take
// at most 1 from either.
const Range kLeft{-4, -2, 1};
const Range kRight{2, 4, 1};

// The edge nearer the centre stays put and the band's width changes by the widening. For kLeft
// widened by 1, the width goes from 2 to 3, so x = -3 becomes -2 - 1 × 1.5 = -3.5, and a point
// outside the band shifts by the whole 1. Narrowing by 1.5 would leave 0.5, so the width is held
// at 1: x = -3 gives -2.5 and x = -5 gives -4. A band that starts below MinWidth keeps its own
// width and is not pushed out to the minimum.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidenRangesTest,
    ::testing::Values(AdjustCase{"left of the left band moves out", {kLeft, {}}, {1, 0}, -5, -6},
                      AdjustCase{"inside the left band scales about X1", {kLeft, {}}, {1, 0}, -3, -3.5f},
                      AdjustCase{"right of the left band stays", {kLeft, {}}, {1, 0}, -1, -1},
                      AdjustCase{"narrowing clamps at MinWidth, outside", {kLeft, {}}, {-1.5f, 0}, -5, -4},
                      AdjustCase{"narrowing clamps at MinWidth, inside", {kLeft, {}}, {-1.5f, 0}, -3, -2.5f},
                      AdjustCase{"right of the right band moves out", {{}, kRight}, {0, 1}, 5, 6},
                      AdjustCase{"inside the right band scales about X0", {{}, kRight}, {0, 1}, 3, 3.5f},
                      AdjustCase{"left of the right band stays", {{}, kRight}, {0, 1}, 1, 1},
                      AdjustCase{"zero bands: left side", Ranges::zero(), {1, 2}, -1, -2},
                      AdjustCase{"zero bands: right side", Ranges::zero(), {1, 2}, 1, 3},
                      AdjustCase{"zero bands: the centre stays", Ranges::zero(), {1, 2}, 0, 0},
                      AdjustCase{"zero bands do not narrow, left", Ranges::zero(), {-1, -1}, -1, -1},
                      AdjustCase{"zero bands do not narrow, right", Ranges::zero(), {-1, -1}, 1, 1},
                      AdjustCase{
                          "a band narrower than MinWidth never narrows", {Range{-4, -3.5f, 1}, {}}, {-1, 0}, -5, -5}));

// The edges are mapped as points, 2 × -4 + 1 = -7 and 2 × -2 + 1 = -3, while MinWidth is a
// distance: it takes the scale but not the translation.
TEST(WidenRanges, TransformUsesTheFirstRowOnly) {
    platform::Matrix4x4 m = platform::Matrix4x4::Scale({2, 3, 4});
    m.m[0][3] = 1;  // x translation
    m.m[1][3] = 9;  // ignored
    const Range r = Range{-4, -2, 1}.Transform(m);
    EXPECT_FLOAT_EQ(r.X0, -7);
    EXPECT_FLOAT_EQ(r.X1, -3);
    EXPECT_FLOAT_EQ(r.MinWidth, 2);
}

// The cache is a single instance shared by the whole test program, so it is emptied on both sides
// of each test; otherwise entries made for one test's objects could answer another's.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { RacetrackMeshInfoCache::Instance().Clear(); }
    // Runs before the fixture's members are destroyed, so the cache is emptied while the world and
    // its template still exist.
    void TearDown() override { RacetrackMeshInfoCache::Instance().Clear(); }

    platform::SceneObject& Child(const char* name, platform::SceneObject& parent) {
        return w.Object(name, &parent.GetTransform());
    }
    // Puts the mesh on a child of its own, so the marker component sits on the parent and the
    // measuring has to look below it.
    platform::MeshFilter& Holder(const char* name, platform::SceneObject& parent,
                                 std::shared_ptr<platform::Mesh> mesh) {
        auto& filter = Child(name, parent).AddComponent<platform::MeshFilter>();
        filter.mesh = std::move(mesh);
        return filter;
    }

    // Must stay declared before t: members are initialised in order, and t is created inside this
    // world.
    trike_test::TestWorld w;
    RacetrackMeshTemplate& t = w.Add<RacetrackMeshTemplate>("Road template");
};

TEST_F(TemplateTest, FindSubtreesStopsAtAMarkerAndPassesThroughOtherKinds) {
    auto& a = Child("A", t.GetSceneObject());
    auto& outer = a.AddComponent<RacetrackContinuous>();
    // Sits below a marker of its own kind, so the search, which stops at A, must not report it.
    Child("Nested", a).AddComponent<RacetrackContinuous>();
    // The marker on A is of another kind, so the search for spaced subtrees goes on through it and
    // finds this one.
    auto& spacedUnderContinuous = Child("Lamp", a).AddComponent<RacetrackSpaced>();
    auto& b = Child("B", t.GetSceneObject());
    b.SetActive(false);
    auto& inactive = Child("Inactive", b).AddComponent<RacetrackContinuous>();
    // Neither the inactive parent nor the disabled component hides a marker from the search.
    inactive.SetEnabled(false);

    EXPECT_EQ(t.FindSubtrees<RacetrackContinuous>(), (std::vector<RacetrackContinuous*>{&outer, &inactive}));
    EXPECT_EQ(t.FindSubtrees<RacetrackSpaced>(), (std::vector<RacetrackSpaced*>{&spacedUnderContinuous}));
}

TEST_F(TemplateTest, MeasuresTheFirstContinuousMeshOnly) {
    auto& road = Child("Road", t.GetSceneObject());
    road.AddComponent<RacetrackContinuous>();
    Holder("Surface", road, mesh_test::Strip(-1, 1, -2, 8));
    // Spans 50 against the 10 of Surface; if it were measured too, MinZ would be -20 and MaxZ 30.
    Holder("Longer", road, mesh_test::Strip(-1, 1, -20, 30));
    const auto info = RacetrackMeshInfoCache::Instance().GetTemplateInfo(&t);
    ASSERT_TRUE(info);
    EXPECT_FLOAT_EQ(info->MinZ, -2);
    EXPECT_FLOAT_EQ(info->MaxZ, 8);
    EXPECT_FLOAT_EQ(info->Length, 10);
}

TEST_F(TemplateTest, LengthsAreInTemplateSpaceWithTheRootsWorldScale) {
    t.GetTransform().SetLocalScale({2, 2, 2});
    t.GetTransform().SetPosition({100, 5, -40});
    // The position and the turn must cancel out while the scale remains: 5 × 2 = 10 long, still
    // starting at 0. The tolerance allows for rounding in the rotation.
    t.GetTransform().SetLocalEulerAngles({0, 90, 0});
    auto& road = Child("Road", t.GetSceneObject());
    road.AddComponent<RacetrackContinuous>();
    Holder("Surface", road, mesh_test::Strip(-1, 1, 0, 5));
    const auto info = RacetrackMeshInfoCache::Instance().GetTemplateInfo(&t);
    EXPECT_NEAR(info->MinZ, 0, 1e-5f);
    EXPECT_NEAR(info->Length, 10, 1e-5f);
}

TEST_F(TemplateTest, WithoutAContinuousMeshTheLengthIsZeroAndTheEntryIsCached) {
    // This mesh lies under the template but under no continuous marker, so it does not count for
    // the length.
    Holder("Loose", t.GetSceneObject(), mesh_test::Strip(-1, 1, 0, 5));
    const auto info = RacetrackMeshInfoCache::Instance().GetTemplateInfo(&t);
    EXPECT_EQ(info->Length, 0);
    EXPECT_EQ(w.log.Messages(LogLevel::Warning),
              std::vector<std::string>{
                  "RacetrackMeshTemplate 'Road template' has no continuous meshes. Cannot measure length."});
    // The same entry comes back and the warning count stays at 1, so a failed measurement is
    // remembered and not repeated on each request.
    EXPECT_EQ(RacetrackMeshInfoCache::Instance().GetTemplateInfo(&t), info);
    EXPECT_EQ(w.log.Messages(LogLevel::Warning).size(), 1u);
}

TEST_F(TemplateTest, AMeasuringMeshWithoutVerticesMeasuresZeroWithAWarningNamingTheTemplate) {
    auto& road = Child("Road", t.GetSceneObject());
    road.AddComponent<RacetrackContinuous>();
    // The marker and the mesh are both found here, but there is no vertex to take a z from; the
    // extents must come out as 0.
    Holder("Empty", road, std::make_shared<platform::Mesh>("Nothing"));
    const auto info = RacetrackMeshInfoCache::Instance().GetTemplateInfo(&t);
    EXPECT_EQ(info->MinZ, 0);
    EXPECT_EQ(info->MaxZ, 0);
    EXPECT_EQ(info->Length, 0);
    EXPECT_TRUE(w.log.Contains(LogLevel::Warning, "RacetrackMeshTemplate 'Road template'"));
}

TEST_F(TemplateTest, NullAsksForNothing) {
    EXPECT_EQ(RacetrackMeshInfoCache::Instance().GetTemplateInfo(nullptr), nullptr);
    EXPECT_EQ(RacetrackMeshInfoCache::Instance().GetMeshVertexInfo(nullptr), nullptr);
}

TEST_F(TemplateTest, VertexInfoKeepsTheFirstCopyUntilCleared) {
    auto& cache = RacetrackMeshInfoCache::Instance();
    auto mesh = mesh_test::Strip(-1, 1, 0, 1);
    const auto first = cache.GetMeshVertexInfo(mesh);
    std::vector<Vector3> moved(mesh->Vertices().size(), Vector3(5, 5, 5));
    // Changing the mesh does not refresh its entry: the cache goes on returning the old copy. Code
    // that edits a mesh must call Clear before it can see the new vertices.
    mesh->SetVertices(moved);
    const auto second = cache.GetMeshVertexInfo(mesh);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->Vertices.front(), Vector3(-1, 0, 0));
    cache.Clear();
    EXPECT_EQ(cache.GetMeshVertexInfo(mesh)->Vertices.front(), Vector3(5, 5, 5));
}

TEST_F(TemplateTest, AFreedMeshsAddressTakenByANewMeshGetsItsOwnEntry) {
    auto& cache = RacetrackMeshInfoCache::Instance();
    // Keep asking with fresh meshes until one lands on a freed address (the allocator
    // reuses it at once in practice); each must see its own vertices.
    for (int i = 0; i < 8; ++i) {
        // The mesh dies at the end of each pass, which frees its address for the next one. The
        // first x equals i, so an entry left over from an earlier mesh would show at once.
        auto mesh = mesh_test::Strip(static_cast<float>(i), static_cast<float>(i + 1), 0, 1);
        EXPECT_EQ(cache.GetMeshVertexInfo(mesh)->Vertices.front().x, static_cast<float>(i));
    }
}

}  // namespace

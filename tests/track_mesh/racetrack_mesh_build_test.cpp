// The planning of a track's template copies, the full build and the incremental update:
// where copies start and end, which end faces they drop, where spacing groups run, which
// copies an update keeps, and what the host services see.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/test_world.h"
#include "tests/track/track_fixture.h"
#include "track/hasher.h"
#include "track/racetrack_host_services.h"
#include "track/racetrack_surface.h"
#include "track_mesh/racetrack_mesh_builder.h"
#include "track_mesh/racetrack_template_components.h"

using platform::SceneObject;
using platform::Vector3;

namespace {

// A flat road strip 12 m wide from z = 0 to z = length, a vertex row every metre.
std::shared_ptr<platform::Mesh> RoadStrip(float length) {
    auto mesh = std::make_shared<platform::Mesh>("Road");
    std::vector<Vector3> v;
    std::vector<int32_t> tris;
    const int rows = static_cast<int>(std::ceil(length)) + 1;
    for (int r = 0; r < rows; ++r) {
        const float z = std::min(static_cast<float>(r), length);
        v.push_back({-6, 0, z});
        v.push_back({6, 0, z});
        if (r > 0) {
            const int a = 2 * (r - 1);
            tris.insert(tris.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(tris, 0);
    mesh->RecalculateNormals();
    return mesh;
}

struct GroupSpec {
    int index = 0;
    float before = 10;
    float after = 10;
};

// A template in the world: a continuous road of the given length and, per group, a
// spaced post in that group.
SceneObject& MakeTemplate(trike_test::TestWorld& w, const std::string& name, float length,
                          const std::vector<GroupSpec>& groups = {}) {
    SceneObject& root = w.Object(name);
    root.GetTransform().SetLocalPosition(Vector3(500, 0, 500));  // anywhere: template space is the root's
    root.AddComponent<RacetrackMeshTemplate>();
    SceneObject& road = w.Object("Road", &root.GetTransform());
    road.AddComponent<RacetrackContinuous>();
    if (length > 0) road.AddComponent<platform::MeshFilter>().mesh = RoadStrip(length);
    road.AddComponent<platform::MeshRenderer>();
    for (const GroupSpec& g : groups) {
        SceneObject& post = w.Object("Post " + std::to_string(g.index), &root.GetTransform());
        post.AddComponent<RacetrackSpaced>();
        auto& group = post.AddComponent<RacetrackSpacingGroup>();
        group.Index = g.index;
        group.SpacingBefore = g.before;
        group.SpacingAfter = g.after;
    }
    return root;
}

// One planned copy, as the tests compare it.
struct Planned {
    int curve = 0;
    float startZ = 0;
    float endZ = 0;
    bool removeStart = false;
    bool removeEnd = false;
};

std::vector<Planned> Plan(Racetrack& track, RacetrackMeshInfoCache& cache, bool removeInternalFaces = false) {
    std::vector<Planned> out;
    for (const auto& p :
         RacetrackMeshBuilder::GetTemplateCopyParams(track.Curves(), track.Path(), cache, removeInternalFaces))
        out.push_back(
            {p->Curve->Index, p->PathSection.StartZ, p->PathSection.EndZ, p->RemoveStartFaces, p->RemoveEndFaces});
    return out;
}

void ExpectPlans(const std::vector<Planned>& got, const std::vector<Planned>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("copy " + std::to_string(i));
        EXPECT_EQ(got[i].curve, want[i].curve);
        EXPECT_NEAR(got[i].startZ, want[i].startZ, 1e-4f);
        EXPECT_NEAR(got[i].endZ, want[i].endZ, 1e-4f);
        EXPECT_EQ(got[i].removeStart, want[i].removeStart);
        EXPECT_EQ(got[i].removeEnd, want[i].removeEnd);
    }
}

// The copies under the track's curves, in curve order.
std::vector<RacetrackTemplateCopy*> Copies(Racetrack& track) {
    std::vector<RacetrackTemplateCopy*> out;
    for (RacetrackCurve* c : track.Curves())
        for (RacetrackTemplateCopy* copy : c->GetSceneObject().GetComponentsInChildren<RacetrackTemplateCopy>())
            out.push_back(copy);
    return out;
}

// Positions the curves (their Index) before planning, as a build does.
void Position(Racetrack& track) { RacetrackMeshBuilder::PositionCurves(track.Curves(), *track.Path()); }

class MeshBuild : public ::testing::Test {
protected:
    trike_test::TestWorld w{/*playing=*/false};
    TrackBuilder b{w};
    RacetrackMeshInfoCache cache;
};

TEST_F(MeshBuild, CurvesBeforeTheFirstTemplateGetNoCopies) {
    SceneObject& road = MakeTemplate(w, "Road", 10);
    b.Arc(5);
    b.Arc(6);
    b.Arc(10).Template = &road;
    b.Arc(10);
    Racetrack& track = b.Build();
    Position(track);
    ExpectPlans(Plan(track, cache), {{2, 11, 21}, {3, 21, 31}});
}

// Three curves of 10, 10 and 5, only the first naming a template of length 10.
TEST_F(MeshBuild, CopiesFollowTheTemplateLengthAndTheLastRunsPastTheEnd) {
    SceneObject& road = MakeTemplate(w, "Road", 10);
    b.Arc(10).Template = &road;
    b.Arc(10);
    b.Arc(5);
    Racetrack& track = b.Build();
    Position(track);
    ExpectPlans(Plan(track, cache), {{0, 0, 10}, {1, 10, 20}, {2, 20, 30}});
}

TEST_F(MeshBuild, AlignmentSqueezesTheGroupOntoItsLastCurvesEnd) {
    SceneObject& road = MakeTemplate(w, "Road", 10);
    b.Arc(10).Template = &road;
    b.Arc(10);
    b.Arc(5).AlignMeshesToEnd = true;
    b.Arc(10);
    Racetrack& track = b.Build();
    Position(track);
    const auto plans = RacetrackMeshBuilder::GetTemplateCopyParams(track.Curves(), track.Path(), cache, false).ToList();
    ASSERT_EQ(plans.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(plans[static_cast<size_t>(i)]->ZScale, 25.0f / 30.0f);
    EXPECT_FLOAT_EQ(plans[3]->ZScale, 1.0f);
    ExpectPlans(Plan(track, cache), {{0, 0, 25.0f / 3}, {1, 25.0f / 3, 50.0f / 3}, {2, 50.0f / 3, 25}, {3, 25, 35}});
}

TEST_F(MeshBuild, AJumpKeepsTheFacesOnBothSidesAndRestartsTheSpacingGroups) {
    SceneObject& road = MakeTemplate(w, "Road", 10, {{0, 3, 4}});
    b.Arc(20).Template = &road;
    b.Arc(7).IsJump = true;
    b.Arc(20);
    Racetrack& track = b.Build();
    Position(track);
    ExpectPlans(
        Plan(track, cache, /*removeInternalFaces=*/true),
        {{0, 0, 10, false, true}, {0, 10, 20, true, false}, {2, 27, 37, false, true}, {2, 37, 47, true, false}});
    const auto plans = RacetrackMeshBuilder::GetTemplateCopyParams(track.Curves(), track.Path(), cache, true).ToList();
    const RacetrackSpacingGroupState& before = plans[1]->SpacingGroupStates[0];
    const RacetrackSpacingGroupState& after = plans[2]->SpacingGroupStates[0];
    EXPECT_TRUE(before.IsActive);
    EXPECT_FLOAT_EQ(before.ZOffset, 7);  // slots of 7 from 0: the first at or after 10 − 3
    EXPECT_FLOAT_EQ(after.ZOffset, 27);  // afresh at the jump's end
    EXPECT_FLOAT_EQ(after.SpacingBefore, 3);
    EXPECT_FLOAT_EQ(after.SpacingAfter, 4);
}

TEST_F(MeshBuild, TheCurvesFaceOptionsOverrideWhatThePlannerWorksOut) {
    struct Case {
        bool removeInternalFaces;
        RemoveInternalFacesOption start, end;
        std::vector<Planned> want;  // two curves of 20, one template of 10
    };
    using O = RemoveInternalFacesOption;
    const std::vector<Case> cases = {
        {false, O::Auto, O::Auto, {{0, 0, 10}, {0, 10, 20}, {1, 20, 30}, {1, 30, 40}}},
        {false, O::Yes, O::Auto, {{0, 0, 10, true}, {0, 10, 20, true}, {1, 20, 30}, {1, 30, 40}}},
        {false, O::Auto, O::Yes, {{0, 0, 10, false, true}, {0, 10, 20, false, true}, {1, 20, 30}, {1, 30, 40}}},
        {true,
         O::Auto,
         O::Auto,
         {{0, 0, 10, false, true}, {0, 10, 20, true, true}, {1, 20, 30, true, true}, {1, 30, 40, true, false}}},
        {true,
         O::No,
         O::No,
         {{0, 0, 10, false, false}, {0, 10, 20, false, false}, {1, 20, 30, true, true}, {1, 30, 40, true, false}}},
    };
    for (const Case& c : cases) {
        trike_test::TestWorld world(false);
        TrackBuilder tb(world);
        SceneObject& road = MakeTemplate(world, "Road", 10);
        RacetrackCurve& first = tb.Arc(20);
        first.Template = &road;
        first.RemoveStartInternalFaces = c.start;
        first.RemoveEndInternalFaces = c.end;
        tb.Arc(20);
        Racetrack& track = tb.Build();
        Position(track);
        SCOPED_TRACE(::testing::Message() << "removeInternalFaces " << c.removeInternalFaces << ", start "
                                          << static_cast<int>(c.start) << ", end " << static_cast<int>(c.end));
        ExpectPlans(Plan(track, cache, c.removeInternalFaces), c.want);
    }
}

TEST_F(MeshBuild, ASpacingGroupShorterThanASegmentIsNeverActive) {
    // Segments of 0.25 m: a group of 0.2 m is skipped, one of exactly 0.25 m is not, one
    // outside 0 to 15 neither.
    SceneObject& road = MakeTemplate(w, "Road", 10, {{1, 0.1f, 0.1f}, {2, 0.125f, 0.125f}, {16, 5, 5}});
    b.Arc(20).Template = &road;
    Racetrack& track = b.Build();
    Position(track);
    for (const auto& p : RacetrackMeshBuilder::GetTemplateCopyParams(track.Curves(), track.Path(), cache, false)) {
        for (int i = 0; i < RacetrackTemplateCopyParams::MaxSpacingGroups; ++i)
            EXPECT_EQ(p->SpacingGroupStates[static_cast<size_t>(i)].IsActive, i == 2) << "group " << i;
    }
}

TEST_F(MeshBuild, ASharedGroupKeepsItsPlaceAcrossATemplateChangeAndANewOneStartsThere) {
    SceneObject& a = MakeTemplate(w, "A", 10, {{0, 2, 2}, {1, 5, 5}});
    SceneObject& c = MakeTemplate(w, "C", 10, {{0, 2, 2}, {3, 1, 1}});
    b.Arc(10).Template = &a;
    b.Arc(10).Template = &c;
    Racetrack& track = b.Build();
    Position(track);
    const auto plans = RacetrackMeshBuilder::GetTemplateCopyParams(track.Curves(), track.Path(), cache, false).ToList();
    ASSERT_EQ(plans.size(), 2u);
    const auto& s = plans[1]->SpacingGroupStates;
    EXPECT_TRUE(s[0].IsActive);
    EXPECT_FLOAT_EQ(s[0].ZOffset, 8);  // 0, 4, 8: the first slot whose item is at or after 10
    EXPECT_FALSE(s[1].IsActive);       // only A has it
    EXPECT_TRUE(s[3].IsActive);
    EXPECT_FLOAT_EQ(s[3].ZOffset, 10);  // new with C: from C's first copy
}

// A template read from a file sits in a scene that never runs, so none of its objects is
// active in the hierarchy; its groups count by their objects' own active flags.
TEST_F(MeshBuild, SpacingGroupsOfATemplateOutsideTheRunningSceneCountByTheirOwnFlags) {
    SceneObject& shelf = w.Object("Shelf");
    SceneObject& road = MakeTemplate(w, "Road", 10, {{0, 2, 2}, {1, 3, 3}});
    road.GetTransform().SetParent(&shelf.GetTransform());
    road.GetTransform().Children()[2]->GetSceneObject().SetActive(false);  // group 1's post
    shelf.SetActive(false);
    RacetrackSpacingGroupStates states{};
    RacetrackMeshBuilder::ActivateTemplateSpacingGroups(*road.GetComponent<RacetrackMeshTemplate>(), states, 5, 0.25f);
    EXPECT_TRUE(states[0].IsActive);
    EXPECT_FLOAT_EQ(states[0].ZOffset, 5);
    EXPECT_FALSE(states[1].IsActive);
}

TEST_F(MeshBuild, EachEnumerationStartsAfresh) {
    SceneObject& road = MakeTemplate(w, "Road", 4, {{0, 1, 2}});
    b.Arc(10).Template = &road;
    b.Arc(9);
    Racetrack& track = b.Build();
    Position(track);
    const RacetrackTemplateCopyPlans plans =
        RacetrackMeshBuilder::GetTemplateCopyParams(track.Curves(), track.Path(), cache, true);
    const auto first = plans.ToList();
    const auto second = plans.ToList();
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NE(first[i], second[i]);  // new records every time
        Hasher h1, h2, s1, s2;
        EXPECT_EQ(first[i]->CalcHash(h1), second[i]->CalcHash(h2));
        EXPECT_EQ(first[i]->CalcSpacingGroupsHash(s1), second[i]->CalcSpacingGroupsHash(s2));
    }
    // A state belongs to its record alone.
    EXPECT_NE(first[0]->SpacingGroupStates[0].ZOffset, first[4]->SpacingGroupStates[0].ZOffset);
}

TEST_F(MeshBuild, ATemplateOfLengthZeroIsRefusedByNameAndTheOldCopiesStay) {
    SceneObject& road = MakeTemplate(w, "Road", 10);
    SceneObject& flat = MakeTemplate(w, "Flat", 0);  // nothing to measure
    RacetrackCurve& first = b.Arc(20);
    first.Template = &road;
    b.Arc(20);
    Racetrack& track = b.Build();
    RacetrackMeshBuilder::Build(track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(), false, false,
                                cache);
    ASSERT_EQ(Copies(track).size(), 4u);

    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "build");
        first.Template = &flat;
        try {
            std::string msg;
            if (update)
                RacetrackMeshBuilder::Update(track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(),
                                             false, cache, msg);
            else
                RacetrackMeshBuilder::Build(track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(),
                                            false, false, cache);
            FAIL() << "expected an error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("'Flat'"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Copies(track).size(), 4u);
    }
}

TEST_F(MeshBuild, AnObjectNamedAsTemplateThatIsNoneIsRefusedByName) {
    SceneObject& plain = w.Object("Plain");
    b.Arc(20).Template = &plain;
    Racetrack& track = b.Build();
    try {
        RacetrackMeshBuilder::GetTemplateCopyParams(track.Curves(), track.Path(), cache, false).ToList();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'Plain'"), std::string::npos) << e.what();
    }
}

// Records what the builder asks of the host.
class CountingHost final : public IRacetrackHostServices {
public:
    void ObjectCreated(SceneObject&) override { ++created; }
    void DestroyObject(platform::Object& o) override { RuntimeRacetrackHostServices::Instance().DestroyObject(o); }
    void ObjectChanging(platform::Object&) override {}
    void SetTransformParent(platform::Transform& t, platform::Transform* parent) override {
        RuntimeRacetrackHostServices::Instance().SetTransformParent(t, parent);
    }
    void GenerateSecondaryUVSet(platform::Mesh&) override {}
    int created = 0;
};

TEST_F(MeshBuild, TheHostServicesInUseArePutBackAlsoWhenAStepFails) {
    SceneObject& flat = MakeTemplate(w, "Flat", 0);
    b.Arc(20).Template = &flat;
    Racetrack& track = b.Build();
    CountingHost host;
    RacetrackHostServices::SetInstance(host);
    EXPECT_THROW(RacetrackMeshBuilder::Build(track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(),
                                             false, false, cache),
                 std::runtime_error);
    EXPECT_EQ(&RacetrackHostServices::Instance(), &host);
    std::string msg;
    EXPECT_THROW(RacetrackMeshBuilder::Update(track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(),
                                              false, cache, msg),
                 std::runtime_error);
    EXPECT_EQ(&RacetrackHostServices::Instance(), &host);
    EXPECT_EQ(host.created, 0);  // the runtime services did the work, not this host
    RacetrackHostServices::SetInstance(RuntimeRacetrackHostServices::Instance());
}

TEST_F(MeshBuild, ASecondUpdateMakesNothingAndReusesEveryCopy) {
    SceneObject& road = MakeTemplate(w, "Road", 10, {{0, 3, 3}});
    b.Arc(20, {0, 30, 0}).Template = &road;
    b.Arc(15, {2, 0, 10});
    b.Arc(20, {0, -45, 0});
    Racetrack& track = b.Build();
    const RacetrackBuildCounts first = RacetrackMeshBuilder::Update(track);
    EXPECT_EQ(first.Created, 6);
    EXPECT_EQ(track.LastUpdateMsg(), "6 template copies created, 0 unmodified, 0 spaced items only");
    std::vector<platform::Ref<RacetrackTemplateCopy>> before;
    for (RacetrackTemplateCopy* c : Copies(track)) before.emplace_back(c);

    const RacetrackBuildCounts second = RacetrackMeshBuilder::Update(track);
    EXPECT_EQ(second.Created, 0);
    EXPECT_EQ(second.Reused, 6);
    EXPECT_EQ(second.SpacedItemsOnly, 0);
    EXPECT_EQ(second.Removed, 0);
    EXPECT_EQ(track.LastUpdateMsg(), "0 template copies created, 6 unmodified, 0 spaced items only");
    const auto after = Copies(track);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i].Get()) << "copy " << i;
}

TEST_F(MeshBuild, AnUpdateAfterOneCurveChangedRebuildsOnlyTheCopiesOverIt) {
    // Each curve banks a little further, so that no two copies have the same shape.
    SceneObject& road = MakeTemplate(w, "Road", 10);
    b.Arc(20, {0, 0, 4}).Template = &road;
    RacetrackCurve& changed = b.Arc(20, {0, 0, 8});
    b.Arc(20, {0, 0, 12});
    b.Arc(20, {0, 0, 16});
    Racetrack& track = b.Build();
    EXPECT_EQ(RacetrackMeshBuilder::Update(track).Created, 8);
    std::vector<platform::Ref<RacetrackTemplateCopy>> before;
    for (RacetrackTemplateCopy* c : Copies(track)) before.emplace_back(c);

    changed.Angles = Vector3(0, 40, 8);  // a turn: the later curves only change heading
    track.InvalidatePath();
    const RacetrackBuildCounts counts = RacetrackMeshBuilder::Update(track);
    EXPECT_EQ(counts.Created, 2);
    EXPECT_EQ(counts.Reused, 6);
    EXPECT_EQ(counts.SpacedItemsOnly, 0);
    EXPECT_EQ(counts.Removed, 2);
    // The two old copies over the turn are gone at once; the others are the same objects,
    // placed on their curves again.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(static_cast<bool>(before[i]), i != 2 && i != 3) << i;
    const auto after = Copies(track);
    ASSERT_EQ(after.size(), 8u);
    const std::shared_ptr<const RacetrackPath> path = track.Path();
    for (size_t i = 0; i < after.size(); ++i) {
        const Vector3 expected = path->GetSegmentAtZ(10.0f * static_cast<float>(i))->Position;
        const Vector3 at = after[i]->GetTransform().Position();
        EXPECT_NEAR((at - expected).Magnitude(), 0, 1e-3f) << "copy " << i;
        EXPECT_EQ(after[i]->GetTransform().Parent(), &track.Curves()[i / 2]->GetTransform());
    }
}

TEST_F(MeshBuild, AChangeOfSpacingAloneMakesOnlyTheSpacedItemsAgain) {
    SceneObject& road = MakeTemplate(w, "Road", 10, {{0, 3, 3}});
    b.Arc(30).Template = &road;
    Racetrack& track = b.Build();
    RacetrackMeshBuilder::Update(track);
    road.GetTransform().Children()[1]->GetSceneObject().GetComponent<RacetrackSpacingGroup>()->SpacingAfter = 4;
    const RacetrackBuildCounts counts = RacetrackMeshBuilder::Update(track);
    EXPECT_EQ(counts.Created, 0);
    EXPECT_EQ(counts.Reused, 0);
    EXPECT_EQ(counts.SpacedItemsOnly, 3);  // the spacing is in every copy's spacing hash
    EXPECT_EQ(track.LastUpdateMsg(), "0 template copies created, 0 unmodified, 3 spaced items only");
    // Every copy's stored hash now matches its plan: a third update keeps everything.
    const RacetrackBuildCounts third = RacetrackMeshBuilder::Update(track);
    EXPECT_EQ(third.Reused, 3);
}

TEST_F(MeshBuild, ABuildReplacesEveryCopy) {
    SceneObject& road = MakeTemplate(w, "Road", 10);
    b.Arc(20).Template = &road;
    b.Arc(5);
    Racetrack& track = b.Build();
    const RacetrackBuildCounts first = RacetrackMeshBuilder::Build(track);
    EXPECT_EQ(first.Created, 3);
    EXPECT_EQ(first.Removed, 0);
    std::vector<platform::Ref<RacetrackTemplateCopy>> before;
    for (RacetrackTemplateCopy* c : Copies(track)) before.emplace_back(c);
    const RacetrackBuildCounts second = RacetrackMeshBuilder::Build(track);
    EXPECT_EQ(second.Created, 3);
    EXPECT_EQ(second.Removed, 3);
    for (const auto& ref : before) EXPECT_FALSE(ref);  // gone at once in a tool
    EXPECT_EQ(Copies(track).size(), 3u);
}

// A copy that ends exactly where its curve ends belongs to that curve, whether it was
// just made or reused.
TEST_F(MeshBuild, TheCurveRangeOfASectionEndsOnTheCurveItEndsIn) {
    b.Arc(10);
    b.Arc(10);
    b.Arc(10);
    Racetrack& track = b.Build();
    Position(track);
    struct Case {
        float startZ, endZ;
        int startIndex, endIndex;
    };
    for (const Case& c : std::vector<Case>{{0, 10, 0, 0}, {0, 10.25f, 0, 1}, {10, 20, 1, 1}, {5, 25, 0, 2}}) {
        RacetrackPathSection s;
        s.Path = track.Path();
        s.StartZ = c.startZ;
        s.EndZ = c.endZ;
        const RacetrackMeshBuilder::CurveRange range = RacetrackMeshBuilder::GetCurveRange(s);
        EXPECT_EQ(range.StartIndex, c.startIndex) << c.startZ << " to " << c.endZ;
        EXPECT_EQ(range.EndIndex, c.endIndex) << c.startZ << " to " << c.endZ;
    }
}

// Past about 256 m a float step is wider than the look-back before EndZ: the end curve is
// then looked up one step before EndZ, so a section ending on a curve's end still belongs
// to it.
TEST_F(MeshBuild, FarAlongThePathASectionEndingOnACurvesEndStillBelongsToIt) {
    for (int i = 0; i < 4; ++i) b.Arc(300);
    b.Arc(1500);
    b.Arc(10);
    Racetrack& track = b.Build();
    Position(track);
    struct Case {
        float startZ, endZ;
        int startIndex, endIndex;
    };
    for (const Case& c : std::vector<Case>{{290, 300, 0, 0},
                                           {300, 600, 1, 1},
                                           {590, 900, 1, 2},
                                           {1190, 1200, 3, 3},
                                           {1200, 1200.25f, 4, 4},
                                           {2690, 2700, 4, 4},
                                           {2690, 2700.25f, 4, 5}}) {
        RacetrackPathSection s;
        s.Path = track.Path();
        s.StartZ = c.startZ;
        s.EndZ = c.endZ;
        const RacetrackMeshBuilder::CurveRange range = RacetrackMeshBuilder::GetCurveRange(s);
        EXPECT_EQ(range.StartIndex, c.startIndex) << c.startZ << " to " << c.endZ;
        EXPECT_EQ(range.EndIndex, c.endIndex) << c.startZ << " to " << c.endZ;
    }
    for (const float z : {10.0f, 300.0f, 2700.0f}) {
        const float lookup = RacetrackMeshBuilder::EndCurveLookupZ(z);
        EXPECT_LT(lookup, z);
        EXPECT_GE(lookup, z - 0.00001f - std::numeric_limits<float>::epsilon() * z);
    }
}

// Copies that lie within their curves, far along the path, name only that curve as
// their road's range, as built and as reused by an update.
TEST_F(MeshBuild, FarAlongThePathEachCopysRoadNamesTheCurveItLiesIn) {
    SceneObject& road = MakeTemplate(w, "Road", 10);
    b.Arc(300).Template = &road;
    b.Arc(50);
    b.Arc(50);
    b.Arc(400);
    Racetrack& track = b.Build();
    RacetrackMeshBuilder::Build(track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(), false, false,
                                cache, {});
    for (const char* step : {"built", "reused"}) {
        const std::vector<RacetrackTemplateCopy*> copies = Copies(track);
        ASSERT_EQ(copies.size(), 80u) << step;
        for (const RacetrackTemplateCopy* copy : copies) {
            const int curve = copy->GetSceneObject().GetComponentInParent<RacetrackCurve>()->Index;
            const auto* surface = copy->GetSceneObject().GetComponentInChildren<RacetrackSurface>();
            ASSERT_NE(surface, nullptr) << step;
            EXPECT_EQ(surface->StartCurveIndex, curve) << step << ", " << copy->Name();
            EXPECT_EQ(surface->EndCurveIndex, curve) << step << ", " << copy->Name();
        }
        std::string msg;
        const RacetrackBuildCounts counts = RacetrackMeshBuilder::Update(
            track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(), false, cache, msg, {});
        EXPECT_EQ(counts.Reused, 80);
    }
}

TEST_F(MeshBuild, PositionCurvesPlacesEachCurveAtItsStartAndNumbersThem) {
    b.Arc(10, {0, 90, 0});
    b.Arc(10);
    Racetrack& track = b.Build();
    for (RacetrackCurve* c : track.Curves()) c->Index = 7;
    Position(track);
    const auto curves = track.Curves();
    EXPECT_EQ(curves[0]->Index, 0);
    EXPECT_EQ(curves[1]->Index, 1);
    const Vector3 end = track.Path()->GetSegmentAtZ(10)->Position;
    EXPECT_NEAR((curves[1]->GetTransform().Position() - end).Magnitude(), 0, 1e-4f);
}

TEST(MeshBuildWarnings, AnArcOffTheSegmentGridIsNamed) {
    trike_test::TestWorld w(false);
    TrackBuilder b(w);
    b.Arc(10);
    b.Arc(10.1f);
    Racetrack& track = b.Build();
    const auto warnings = RacetrackMeshBuilder::SegmentGridWarnings(track.Curves(), 0.25f);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Curve 1'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("not a multiple of the segment length"), std::string::npos) << warnings[0];
}

}  // namespace

// A template far from the origin and turned, whose road lies one object below its
// continuous subtree, offset in the template, with a collider of the same strip, widen ranges and generated
// coordinates of one metre per repeat: the generated v of a vertex is its path z and
// its u the widened template x, to the bit.
SceneObject& MakeDeepTemplate(trike_test::TestWorld& w, float length) {
    SceneObject& root = w.Object("Deep road");
    root.GetTransform().SetLocalPosition(Vector3(-700, 3, 1200));
    root.GetTransform().SetLocalEulerAngles(Vector3(0, 33, 0));
    root.AddComponent<RacetrackMeshTemplate>();
    SceneObject& deck = w.Object("Deck", &root.GetTransform());
    deck.GetTransform().SetLocalPosition(Vector3(0.25f, 0.1f, 0));
    deck.AddComponent<RacetrackContinuous>();
    SceneObject& surface = w.Object("Surface", &deck.GetTransform());
    surface.GetTransform().SetLocalPosition(Vector3(0, 0.05f, 0.5f));
    std::shared_ptr<platform::Mesh> strip = RoadStrip(length);
    strip->SetUV(0, std::vector<platform::Vector2>(strip->Vertices().size()));
    surface.AddComponent<platform::MeshFilter>().mesh = strip;
    auto material = std::make_shared<platform::Material>();
    surface.AddComponent<platform::MeshRenderer>().materials = {material};
    surface.AddComponent<RacetrackUVGenerator>().Materials = {material};
    surface.AddComponent<platform::MeshCollider>().sharedMesh = strip;
    auto& widen = surface.AddComponent<RacetrackWidenRanges>();
    widen.Left = {-6, -2, 0};
    widen.Right = {2, 6, 0};
    return root;
}

// Far from the origin, on a turning, banked and widening path whose copies are squeezed
// (zScale below 1), each copy's first row lies exactly on its StartZ and its last row
// exactly on its EndZ, so consecutive copies meet at one path z and widened x to the bit;
// the collider, made from the same strip on the same object, lies exactly on the road.
TEST_F(MeshBuild, FarAlongABentPathSqueezedCopiesMeetToTheBitAndTheirCollidersLieOnTheRoad) {
    SceneObject& road = MakeDeepTemplate(w, 10);
    b.object.GetTransform().SetLocalPosition(Vector3(900, -40, -1300));
    RacetrackCurve& first = b.Arc(700, {0, 37, 0});
    first.Template = &road;
    b.Arc(650, {4, -61, 12}).Widening = {1.5f, 0.75f};
    b.Arc(253, {-4, 20, -8}).AlignMeshesToEnd = true;
    Racetrack& track = b.Build();
    RacetrackMeshBuilder::Build(track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(), false, false,
                                cache, {});
    const auto plans = RacetrackMeshBuilder::GetTemplateCopyParams(track.Curves(), track.Path(), cache, false).ToList();
    const std::vector<RacetrackTemplateCopy*> copies = Copies(track);
    ASSERT_EQ(copies.size(), plans.size());
    ASSERT_GE(copies.size(), 160u);
    ASSERT_NE(plans.back()->ZScale, 1.0f);
    ASSERT_GE(plans.back()->PathSection.StartZ, 1500.0f);

    // Rows by the template's vertex order: two vertices per row, z from 0 to the length.
    std::vector<std::vector<platform::Vector2>> uvs;
    for (size_t k = 0; k < copies.size(); ++k) {
        SCOPED_TRACE("copy " + std::to_string(k));
        const auto* filter = copies[k]->GetSceneObject().GetComponentInChildren<platform::MeshFilter>();
        const auto* collider = copies[k]->GetSceneObject().GetComponentInChildren<platform::MeshCollider>();
        ASSERT_TRUE(filter && filter->mesh && collider && collider->sharedMesh);
        const std::vector<platform::Vector2>& uv = filter->mesh->UV(0);
        ASSERT_EQ(uv.size(), 22u);
        const RacetrackPathSection& s = plans[k]->PathSection;
        for (size_t side = 0; side < 2; ++side) {
            EXPECT_EQ(uv[side].y, s.StartZ) << "side " << side;
            EXPECT_EQ(uv[uv.size() - 2 + side].y, s.EndZ) << "side " << side;
        }
        EXPECT_EQ(collider->sharedMesh->Vertices(), filter->mesh->Vertices());
        uvs.push_back(uv);
    }
    for (size_t k = 0; k + 1 < uvs.size(); ++k) {
        if (plans[k]->PathSection.EndZ != plans[k + 1]->PathSection.StartZ) continue;  // a group's end
        for (size_t side = 0; side < 2; ++side) {
            EXPECT_EQ(uvs[k][uvs[k].size() - 2 + side], uvs[k + 1][side]) << "seam " << k << ", side " << side;
        }
    }
}

// The navigation surface of a track: the road colliders under the road's objects (not
// walls, triggers, "Ignore Raycast" or anything outside them) and a strip over each jump
// as wide as the road beside it, so a path runs from the start over the gap to the end;
// without the strips the road falls apart at the gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/nav/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/scene/layers.h"
#include "tests/track/track_fixture.h"
#include "track/racetrack_nav_source.h"
#include "track/racetrack_road_strip.h"

using platform::Vector3;

namespace {

// A straight of 40 m, a jump curve of 15 m climbing a little, and 40 m of straight,
// roadWidth wide with walls; a path from 5 m in to 5 m before the end.
struct JumpTrack {
    explicit JumpTrack(float roadWidth = 8) {
        TrackBuilder b(w);
        b.Arc(40);
        b.Arc(15, {-4, 0, 0}).IsJump = true;
        b.Arc(40, {0, 0, 0});
        track = &b.Build();
        RacetrackRoadStrip::Options options;
        options.RoadWidth = roadWidth;
        options.WallHeight = 1;
        road = RacetrackRoadStrip::Build(*track, options);
        const auto& segments = track->Segments();
        from = segments[20]->Position;
        to = segments[segments.size() - 20]->Position;
    }
    // The vertices the road's colliders give: the strips' come after them.
    int32_t RoadVertices() const {
        int32_t n = 0;
        for (const platform::SceneObject* piece : road)
            for (const platform::MeshCollider* c : piece->GetComponentsInChildren<platform::MeshCollider>())
                if (c->GetSceneObject().Layer() != platform::LayerFromName("TrackBoundaries"))
                    n += c->sharedMesh->VertexCount();
        return n;
    }

    trike_test::TestWorld w;
    Racetrack* track = nullptr;
    std::vector<platform::SceneObject*> road;
    Vector3 from;
    Vector3 to;
};

TEST(RacetrackNavSource, APathRunsOverTheJump) {
    JumpTrack t;
    const platform::NavTriangles triangles = RacetrackNavTriangles(*t.track, t.road);
    // The walls stand outside the road's 4 m half width: none of their vertices is taken.
    for (const Vector3& v : triangles.vertices) EXPECT_LE(std::fabs(v.x), 4.0f + 1e-3f);
    const auto mesh = platform::NavMesh::Bake(triangles);
    platform::NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath(t.from, t.to, path));
    EXPECT_EQ(path.status, platform::NavPathStatus::Complete);
    EXPECT_NEAR(path.corners.back().z, t.to.z, 0.5f);
}

TEST(RacetrackNavSource, TheRoadAloneBreaksAtTheJump) {
    JumpTrack t;
    platform::NavTriangles triangles = RacetrackNavTriangles(*t.track, t.road);
    // Keep only the road's triangles.
    const int32_t strip = t.RoadVertices();
    std::vector<int32_t> road;
    for (size_t i = 0; i < triangles.indices.size(); i += 3)
        if (std::max({triangles.indices[i], triangles.indices[i + 1], triangles.indices[i + 2]}) < strip)
            road.insert(road.end(), triangles.indices.begin() + static_cast<long>(i),
                        triangles.indices.begin() + static_cast<long>(i) + 3);
    ASSERT_LT(road.size(), triangles.indices.size());
    triangles.indices = road;
    const auto mesh = platform::NavMesh::Bake(triangles);
    platform::NavMeshPath path;
    EXPECT_FALSE(mesh->CalculatePath(t.from, t.to, path));
    EXPECT_EQ(path.status, platform::NavPathStatus::Partial);
}

// The strip over the jump is as wide as the road on either side of it, whatever that
// width is: its vertices reach the road's edges and no further.
TEST(RacetrackNavSource, TheJumpStripIsAsWideAsTheRoad) {
    for (const float width : {5.0f, 8.0f, 12.0f, 16.0f}) {
        SCOPED_TRACE(width);
        JumpTrack t(width);
        const platform::NavTriangles triangles = RacetrackNavTriangles(*t.track, t.road);
        const auto first = static_cast<size_t>(t.RoadVertices());
        ASSERT_GT(triangles.vertices.size(), first) << "no strip";
        float left = 0;
        float right = 0;
        for (size_t i = first; i < triangles.vertices.size(); ++i) {
            left = std::min(left, triangles.vertices[i].x);
            right = std::max(right, triangles.vertices[i].x);
        }
        EXPECT_NEAR(left, -width / 2, 1e-3f);
        EXPECT_NEAR(right, width / 2, 1e-3f);
        // And a path still runs over it.
        const auto mesh = platform::NavMesh::Bake(triangles);
        platform::NavMeshPath path;
        EXPECT_TRUE(mesh->CalculatePath(t.from, t.to, path));
    }
}

// Colliders that are not road give nothing to the bake, nor do colliders outside the
// road's objects: each case adds one flat 2 m square beside the road, only the plain one
// under the road is taken.
TEST(RacetrackNavSource, OnlyTheRoadCollidersUnderTheRoadObjectsAreTaken) {
    struct Case {
        const char* name;
        bool underRoad;
        int layer;
        bool trigger;
        bool enabled;
        bool taken;
    };
    const int walls = platform::LayerFromName("TrackBoundaries");
    const Case cases[] = {
        {"a road collider under the road", true, 0, false, true, true},
        {"a wall", true, walls, false, true, false},
        {"on the Ignore Raycast layer", true, platform::kIgnoreRaycastLayer, false, true, false},
        {"a trigger", true, 0, true, true, false},
        {"a disabled collider", true, 0, false, false, false},
        {"a collider of the track outside the road", false, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JumpTrack t;
        const size_t before = RacetrackNavTriangles(*t.track, t.road).vertices.size();
        platform::Transform* parent = c.underRoad ? &t.road.front()->GetTransform() : &t.track->GetTransform();
        platform::SceneObject& extra = t.w.Object("Extra", parent);
        extra.SetLayer(c.layer);
        auto square = std::make_shared<platform::Mesh>("Square");
        square->SetVertices({{20, 0, 10}, {22, 0, 10}, {20, 0, 12}, {22, 0, 12}});
        square->SetTriangles({0, 2, 1, 1, 2, 3}, 0);
        auto& collider = extra.AddComponent<platform::MeshCollider>();
        collider.sharedMesh = square;
        collider.isTrigger = c.trigger;
        collider.SetEnabled(c.enabled);
        const platform::NavTriangles after = RacetrackNavTriangles(*t.track, t.road);
        EXPECT_EQ(after.vertices.size(), before + (c.taken ? 4u : 0u));
        const bool found =
            std::any_of(after.vertices.begin(), after.vertices.end(), [](const Vector3& v) { return v.x > 19.0f; });
        EXPECT_EQ(found, c.taken);
    }
}

}  // namespace

// The navigation surface of a track: its road colliders (not its walls) and a strip over
// each jump, so a path runs from the start over the gap to the end; without the strips
// the road falls apart at the gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
// 8 m wide with walls; a path from 5 m in to 5 m before the end.
struct JumpTrack {
    JumpTrack() {
        TrackBuilder b(w);
        b.Arc(40);
        b.Arc(15, {-4, 0, 0}).IsJump = true;
        b.Arc(40, {0, 0, 0});
        track = &b.Build();
        RacetrackRoadStrip::Options options;
        options.RoadWidth = 8;
        options.WallHeight = 1;
        RacetrackRoadStrip::Build(*track, options);
        const auto& segments = track->Segments();
        from = segments[20]->Position;
        to = segments[segments.size() - 20]->Position;
    }
    trike_test::TestWorld w;
    Racetrack* track = nullptr;
    Vector3 from;
    Vector3 to;
};

TEST(RacetrackNavSource, APathRunsOverTheJump) {
    JumpTrack t;
    const platform::NavTriangles triangles = RacetrackNavTriangles(*t.track);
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
    platform::NavTriangles triangles = RacetrackNavTriangles(*t.track);
    // The strip's vertices come after the road colliders': keep only the road's triangles.
    int32_t strip = 0;
    for (const platform::MeshCollider* c : t.track->GetComponentsInChildren<platform::MeshCollider>())
        if (c->GetSceneObject().Layer() != platform::LayerFromName("TrackBoundaries"))
            strip += c->sharedMesh->VertexCount();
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

}  // namespace

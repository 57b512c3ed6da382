#include "track/racetrack_nav_source.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/matrix4x4.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "track/racetrack.h"
#include "track/racetrack_curve.h"
#include "track/racetrack_path.h"
#include "track/racetrack_segment.h"

namespace {

// How far into the road, along the path from the jump's ends, the road's width is
// measured (m): clear of the road's last row, which ends on the gap's edge.
constexpr float kWidthProbe = 0.5f;
// Only road this close to the path's plane there counts for its width (m): up and down,
// so a road passing above or below is not taken, and across, so a far part of the track
// crossing the same plane is not either.
constexpr float kWidthProbeHeight = 1.5f;
constexpr float kWidthProbeReach = 50.0f;

void AddColliders(const std::vector<platform::SceneObject*>& roads, platform::NavTriangles& out) {
    const int walls = platform::LayerFromName("TrackBoundaries");
    for (platform::SceneObject* road : roads) {
        for (platform::MeshCollider* collider : road->GetComponentsInChildren<platform::MeshCollider>()) {
            const int layer = collider->GetSceneObject().Layer();
            if (!collider->Enabled() || collider->isTrigger || !collider->sharedMesh || layer == walls ||
                layer == platform::kIgnoreRaycastLayer)
                continue;
            const platform::Mesh& mesh = *collider->sharedMesh;
            const platform::Matrix4x4 toWorld = collider->GetTransform().LocalToWorldMatrix();
            const auto first = static_cast<int32_t>(out.vertices.size());
            for (const platform::Vector3& v : mesh.Vertices()) out.vertices.push_back(toWorld.MultiplyPoint3x4(v));
            for (const int32_t index : mesh.AllTriangles()) out.indices.push_back(first + index);
        }
    }
}

// The road's reach across the path, as the left and right offsets from the centre line
// (x of segment space, left negative), where the road's triangles cut the plane z = 0 of
// the frame toFrame takes world space into; none when no road cuts it near the path.
struct Reach {
    float left = 0;
    float right = 0;
};
std::optional<Reach> RoadReach(const platform::NavTriangles& road, const platform::Matrix4x4& toFrame) {
    std::optional<Reach> reach;
    const auto take = [&](platform::Vector3 p) {
        if (std::fabs(p.y) > kWidthProbeHeight || std::fabs(p.x) > kWidthProbeReach) return;
        if (!reach) reach = Reach{p.x, p.x};
        reach->left = std::min(reach->left, p.x);
        reach->right = std::max(reach->right, p.x);
    };
    for (size_t i = 0; i + 2 < road.indices.size(); i += 3) {
        platform::Vector3 corner[3];
        for (int k = 0; k < 3; ++k)
            corner[k] = toFrame.MultiplyPoint3x4(road.vertices[static_cast<size_t>(road.indices[i + k])]);
        for (int k = 0; k < 3; ++k) {
            const platform::Vector3 a = corner[k];
            const platform::Vector3 b = corner[(k + 1) % 3];
            if ((a.z < 0) == (b.z < 0)) continue;
            const float t = a.z / (a.z - b.z);
            take(a + (b - a) * t);
        }
    }
    return reach;
}

// The road's reach at distance along (m) from the start of segment s, or none.
std::optional<Reach> ReachAt(const platform::NavTriangles& road, const RacetrackSegment& s, float along,
                             const platform::Matrix4x4& trackToWorld) {
    const platform::Matrix4x4 frame =
        trackToWorld * s.GetSegmentToTrack(0) * platform::Matrix4x4::Translate(platform::Vector3(0, 0, along));
    return RoadReach(road, frame.Inverse());
}

// A strip over the segments [begin, end) of a jump curve and one segment beyond, so it
// meets the road on both sides, as wide as the road at take-off and landing.
void AddStrip(const std::vector<RacetrackSegmentPtr>& segments, size_t begin, size_t end,
              const platform::Matrix4x4& trackToWorld, const platform::NavTriangles& road,
              platform::NavTriangles& out) {
    const size_t last = std::min(end, segments.size() - 1);
    std::optional<Reach> takeOff = ReachAt(road, *segments[begin], -kWidthProbe, trackToWorld);
    std::optional<Reach> landing =
        end < segments.size() ? ReachAt(road, *segments[end], kWidthProbe, trackToWorld) : std::nullopt;
    if (!takeOff && !landing) return;
    if (!takeOff) takeOff = landing;
    if (!landing) landing = takeOff;

    const float segmentLength = segments[begin]->Length;
    const size_t every = std::max<size_t>(1, static_cast<size_t>(std::lround(kNavJumpStripStep / segmentLength)));
    std::vector<size_t> rows;
    for (size_t i = begin; i < end; i += every) rows.push_back(i);
    rows.push_back(last);
    const auto first = static_cast<int32_t>(out.vertices.size());
    for (const size_t i : rows) {
        const float f = last > begin ? static_cast<float>(i - begin) / static_cast<float>(last - begin) : 0.0f;
        const float left = takeOff->left + (landing->left - takeOff->left) * f;
        const float right = takeOff->right + (landing->right - takeOff->right) * f;
        const platform::Matrix4x4 m = trackToWorld * segments[i]->GetSegmentToTrack(0);
        out.vertices.push_back(m.MultiplyPoint3x4({left, 0, 0}));
        out.vertices.push_back(m.MultiplyPoint3x4({right, 0, 0}));
    }
    // Row r's left and right edge are vertices first + 2r and first + 2r + 1.
    for (size_t r = 1; r < rows.size(); ++r) {
        const int32_t a = first + static_cast<int32_t>(2 * (r - 1));
        const int32_t b = a + 2;
        out.indices.insert(out.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

}  // namespace

platform::NavTriangles RacetrackNavTriangles(Racetrack& track, const std::vector<platform::SceneObject*>& roads) {
    platform::NavTriangles out;
    AddColliders(roads, out);
    // The strips are measured against the road alone, not against each other.
    const platform::NavTriangles road = out;
    const std::shared_ptr<const RacetrackPath> path = track.Path();
    const std::vector<RacetrackSegmentPtr>& segments = path->Segments;
    const platform::Matrix4x4 trackToWorld = track.GetTransform().LocalToWorldMatrix();
    size_t i = 0;
    while (i < segments.size()) {
        const RacetrackCurve* curve = segments[i]->Curve.Get();
        if (curve == nullptr || !curve->IsJump) {
            ++i;
            continue;
        }
        const size_t begin = i;
        while (i < segments.size() && segments[i]->Curve.Get() != nullptr && segments[i]->Curve->IsJump) ++i;
        AddStrip(segments, begin, i, trackToWorld, road, out);
    }
    return out;
}

#include "track/racetrack_nav_source.h"

#include <algorithm>
#include <cmath>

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

// Half the width of the road template without widening, metres.
constexpr float kRoadHalfWidth = 4.0f;

void AddColliders(Racetrack& track, platform::NavTriangles& out) {
    const int walls = platform::LayerFromName("TrackBoundaries");
    for (platform::MeshCollider* collider : track.GetComponentsInChildren<platform::MeshCollider>()) {
        if (!collider->Enabled() || collider->isTrigger || !collider->sharedMesh) continue;
        if (collider->GetSceneObject().Layer() == walls) continue;
        const platform::Mesh& mesh = *collider->sharedMesh;
        const platform::Matrix4x4 toWorld = collider->GetTransform().LocalToWorldMatrix();
        const auto first = static_cast<int32_t>(out.vertices.size());
        for (const platform::Vector3& v : mesh.Vertices()) out.vertices.push_back(toWorld.MultiplyPoint3x4(v));
        for (const int32_t index : mesh.AllTriangles()) out.indices.push_back(first + index);
    }
}

// A strip over the segments [begin, end) of a jump curve and one segment beyond, so it
// meets the road on both sides.
void AddStrip(const std::vector<RacetrackSegmentPtr>& segments, size_t begin, size_t end,
              const platform::Matrix4x4& trackToWorld, platform::NavTriangles& out) {
    const float segmentLength = segments[begin]->Length;
    const size_t every = std::max<size_t>(1, static_cast<size_t>(std::lround(kNavJumpStripStep / segmentLength)));
    std::vector<size_t> rows;
    for (size_t i = begin; i < end; i += every) rows.push_back(i);
    rows.push_back(std::min(end, segments.size() - 1));
    const auto first = static_cast<int32_t>(out.vertices.size());
    for (const size_t i : rows) {
        const RacetrackSegment& s = *segments[i];
        const RacetrackWidening widening = s.GetWidening(0);
        const platform::Matrix4x4 m = trackToWorld * s.GetSegmentToTrack(0);
        out.vertices.push_back(m.MultiplyPoint3x4({-(kRoadHalfWidth + widening.Left), 0, 0}));
        out.vertices.push_back(m.MultiplyPoint3x4({kRoadHalfWidth + widening.Right, 0, 0}));
    }
    // Row r's left and right edge are vertices first + 2r and first + 2r + 1.
    for (size_t r = 1; r < rows.size(); ++r) {
        const int32_t a = first + static_cast<int32_t>(2 * (r - 1));
        const int32_t b = a + 2;
        out.indices.insert(out.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

}  // namespace

platform::NavTriangles RacetrackNavTriangles(Racetrack& track) {
    platform::NavTriangles out;
    AddColliders(track, out);
    AddRacetrackJumpStrips(track, out);
    return out;
}

void AddRacetrackJumpStrips(Racetrack& track, platform::NavTriangles& out) {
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
        AddStrip(segments, begin, i, trackToWorld, out);
    }
}

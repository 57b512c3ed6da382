#include "app/trikerace_track/track_navigation.h"

#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

#include "platform/fields/quote.h"
#include "platform/nav/nav_mesh_file.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/scene/asset_cache.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"
#include "platform/storage/file_io.h"
#include "track/racetrack.h"
#include "track/racetrack_nav_source.h"
#include "track_mesh/racetrack_template_copy.h"

namespace {

bool HoldsBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const platform::ReadResult read = platform::ReadFile(path, platform::kMaxNavMeshFileBytes);
    return read.bytes && *read.bytes == bytes;
}

// The mesh in the file at path when it is whole and baked with these settings from a
// road of this hash; null otherwise (a missing or damaged file is simply baked again).
std::shared_ptr<platform::NavMesh> KeptMesh(const std::string& path, uint64_t hash,
                                            const platform::NavBakeSettings& settings) {
    try {
        auto mesh = platform::ReadNavMeshFile(path);
        if (mesh->SourceHash() == hash && mesh->Settings() == settings) return mesh;
    } catch (const platform::NavMeshFileError&) {}
    return nullptr;
}

// Names the file in the track object's NavMeshData, adding one when there is none.
void NameInScene(Racetrack& track, const std::string& navFile) {
    platform::SceneObject& object = track.GetSceneObject();
    auto* data = object.GetComponent<platform::NavMeshData>();
    if (data && data->file == navFile) return;
    if (!data) data = &object.AddComponent<platform::NavMeshData>();
    data->file = navFile;
}

}  // namespace

platform::NavTriangles RoadTriangles(Racetrack& track) {
    const int walls = platform::LayerFromName("TrackBoundaries");
    platform::NavTriangles out;
    const std::vector<RacetrackCurve*> curves = track.Curves();
    for (RacetrackCurve* curve : curves) {
        for (RacetrackTemplateCopy* copy : curve->GetSceneObject().GetComponentsInChildren<RacetrackTemplateCopy>()) {
            for (platform::MeshCollider* c : copy->GetSceneObject().GetComponentsInChildren<platform::MeshCollider>()) {
                const int layer = c->GetSceneObject().Layer();
                if (!c->Enabled() || !c->sharedMesh || c->isTrigger || layer == walls ||
                    layer == platform::kIgnoreRaycastLayer)
                    continue;
                const platform::Matrix4x4 toWorld = c->GetTransform().LocalToWorldMatrix();
                const int32_t first = static_cast<int32_t>(out.vertices.size());
                for (const platform::Vector3& v : c->sharedMesh->Vertices())
                    out.vertices.push_back(toWorld.MultiplyPoint3x4(v));
                for (int s = 0; s < c->sharedMesh->SubMeshCount(); ++s)
                    for (int32_t index : c->sharedMesh->Triangles(s)) out.indices.push_back(first + index);
            }
        }
    }
    // Strips over the jumps, so that a path reaches across each gap the trikes fly over.
    AddRacetrackJumpStrips(track, out);
    return out;
}

TrackNavigationOutcome BakeTrackNavigation(bool update, Racetrack& track, const std::string& navFile) {
    platform::World& world = track.GetWorld();
    const std::string path = platform::AssetPlace{&world.Assets(), world.AssetDirectory()}.FileOf(navFile);
    const platform::NavBakeSettings settings;
    platform::NavTriangles road = RoadTriangles(track);
    TrackNavigationOutcome outcome;
    if (road.indices.empty()) {
        if (auto* data = track.GetSceneObject().GetComponent<platform::NavMeshData>()) world.DestroyImmediate(*data);
        outcome.line = "navigation: not baked, the track's copies have no road collider";
        return outcome;
    }
    if (update) {
        if (auto kept = KeptMesh(path, platform::HashNavTriangles(road), settings)) {
            outcome.polygons = kept->PolygonCount();
            outcome.line = fmt::format("navigation: road unchanged, {} polygons kept", outcome.polygons);
            NameInScene(track, navFile);
            return outcome;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    std::shared_ptr<platform::NavMesh> mesh;
    try {
        mesh = platform::NavMesh::Bake(road, settings);
    } catch (const platform::NavBakeError& e) {
        if (auto* data = track.GetSceneObject().GetComponent<platform::NavMeshData>()) world.DestroyImmediate(*data);
        outcome.line = std::string("navigation: not baked, ") + e.what();
        return outcome;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    outcome.baked = true;
    outcome.polygons = mesh->PolygonCount();
    outcome.line =
        fmt::format("navigation: {} polygons in {} tiles in {:.0f} ms", outcome.polygons, mesh->TileCount(), ms);
    const std::vector<std::uint8_t> bytes = platform::EncodeNavMeshFile(*mesh);
    if (!HoldsBytes(path, bytes)) {
        const platform::WriteResult written = platform::WriteFileAtomic(path, bytes);
        if (!written.Ok()) throw std::runtime_error(written.error);
        outcome.written = true;
    }
    NameInScene(track, navFile);
    return outcome;
}

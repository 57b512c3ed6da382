/*
 * Gathers the road triangles under a track's template copies, settles whether they need baking,
 * and hands the result on in a TrackNavigationOutcome. Baking and writing are separate calls
 * joined by that outcome: only a fresh bake fills its path and bytes, and WriteTrackNavigation
 * acts on nothing else. The bake call also edits the scene object, so it has to come before the
 * scene is turned into text.
 */
#include "app/trikerace_track/track_navigation.h"

#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

#include "platform/fields/quote.h"
#include "platform/nav/nav_mesh_file.h"
#include "platform/nav/navigation.h"
#include "platform/scene/asset_cache.h"
#include "platform/scene/world.h"
#include "platform/storage/file_io.h"
#include "track/racetrack.h"
#include "track/racetrack_nav_source.h"
#include "track_mesh/racetrack_template_copy.h"

namespace {

// A file that yields no bytes counts as different, so the caller goes on to write it.
bool HoldsBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const platform::ReadResult read = platform::ReadFile(path, platform::kMaxNavMeshFileBytes);
    return read.bytes && *read.bytes == bytes;
}

// The mesh in the file at path when it is whole and baked with these settings from a
// road of this hash; null otherwise (a missing or damaged file is simply baked again).
std::shared_ptr<platform::NavMesh> KeptMesh(const std::string& path, uint64_t hash,
                                            const platform::NavBakeSettings& settings) {
    // Only NavMeshFileError means "bake again"; any other exception passes through to the caller.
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

std::vector<platform::SceneObject*> RoadObjects(Racetrack& track) {
    std::vector<platform::SceneObject*> roads;
    for (RacetrackCurve* curve : track.Curves())
        for (RacetrackTemplateCopy* copy : curve->GetSceneObject().GetComponentsInChildren<RacetrackTemplateCopy>())
            roads.push_back(&copy->GetSceneObject());
    return roads;
}

TrackNavigationOutcome BakeTrackNavigation(bool update, Racetrack& track, const std::string& navFile) {
    platform::World& world = track.GetWorld();
    const std::string path = platform::AssetPlace{&world.Assets(), world.AssetDirectory()}.FileOf(navFile);
    const platform::NavBakeSettings settings;
    const platform::NavTriangles road = RacetrackNavTriangles(track, RoadObjects(track));
    TrackNavigationOutcome outcome;
    // The outcome's bytes stay empty here, so WriteTrackNavigation returns at once and an existing
    // .nav file stays on disk, no longer named by the scene.
    if (road.indices.empty()) {
        if (auto* data = track.GetSceneObject().GetComponent<platform::NavMeshData>()) world.DestroyImmediate(*data);
        outcome.line = "navigation: not baked, the track's copies have no road collider";
        return outcome;
    }
    if (update) {
        // The hash covers the triangles just gathered, so copies made afresh with the same road
        // still keep the old mesh. A plain build skips this test and bakes every time.
        if (auto kept = KeptMesh(path, platform::HashNavTriangles(road), settings)) {
            outcome.polygons = kept->PolygonCount();
            outcome.line = fmt::format("navigation: road unchanged, {} polygons kept", outcome.polygons);
            // Needed even for a kept mesh: the file may match while the scene has no NavMeshData
            // or one naming another file.
            NameInScene(track, navFile);
            return outcome;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    // A bake error goes to the caller: the level and its old file stay as they were.
    const std::shared_ptr<platform::NavMesh> mesh = platform::NavMesh::Bake(road, settings);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    outcome.polygons = mesh->PolygonCount();
    outcome.line =
        fmt::format("navigation: {} polygons in {} tiles in {:.0f} ms", outcome.polygons, mesh->TileCount(), ms);
    outcome.path = path;
    outcome.bytes = platform::EncodeNavMeshFile(*mesh);
    // Comes after the bake and the encoding, so an exception from either leaves the NavMeshData
    // untouched.
    NameInScene(track, navFile);
    return outcome;
}

void WriteTrackNavigation(TrackNavigationOutcome& outcome) {
    // A bake that gives the same bytes as the file also ends here, with written still false.
    if (outcome.bytes.empty() || HoldsBytes(outcome.path, outcome.bytes)) return;
    const platform::WriteResult written = platform::WriteFileAtomic(outcome.path, outcome.bytes);
    if (!written.Ok()) throw std::runtime_error(written.error);
    outcome.written = true;
}

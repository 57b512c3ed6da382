#include "app/trikerace_track/track_build.h"

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <unordered_set>

#include "app/trikerace_track/progress_line.h"
#include "app/trikerace_track/track_navigation.h"
#include "platform/fields/quote.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_file.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/file_io.h"
#include "track/racetrack.h"
#include "track_mesh/racetrack_template_copy.h"

namespace {

// Scene files of a level stay far below this; a larger file is simply written again.
constexpr std::size_t kMaxCompared = std::size_t{1} << 30;

// True when the file at path already holds exactly text.
bool HoldsText(const std::string& path, const std::string& text) {
    const platform::ReadResult read = platform::ReadFile(path, kMaxCompared);
    return read.bytes && read.bytes->size() == text.size() &&
           std::equal(read.bytes->begin(), read.bytes->end(), text.begin(),
                      [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

bool HoldsBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const platform::ReadResult read = platform::ReadFile(path, platform::kMaxMeshFileBytes);
    return read.bytes && *read.bytes == bytes;
}

// A file beside a level's scene file, as a path under the asset directory
// ("scenes/level.meshes" for assets/scenes/level.json and the extension ".meshes"). Throws
// when the level lies outside the asset directory, where no reference could name it.
std::string LevelFileOf(const std::string& file, const std::string& assetDirectory, const char* extension) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path level = fs::weakly_canonical(fs::absolute(file), error);
    const fs::path assets = fs::weakly_canonical(fs::absolute(assetDirectory), error);
    const fs::path relative = level.parent_path().lexically_relative(assets);
    const std::string name = level.stem().string() + extension;
    std::string text = relative.empty() || relative == "." ? name : (relative / name).generic_string();
    if (relative.empty() || !platform::AssetPathStaysBelow(text) || text.find('#') != std::string::npos)
        throw std::runtime_error(platform::ShownPath(file) + ": the level is not under the asset directory " +
                                 platform::ShownPath(assetDirectory) +
                                 " (give it with --assets), so its built meshes could not be named");
    return text;
}

// The render and collider meshes of the track's copies, each once, in the order of the
// copies, named by their place so that an unchanged copy keeps its names. The bent meshes
// are the copies' own; a spaced item shares its template's meshes, which thus go into the
// level's file once for all the items instead of inline with each. A mesh that another
// asset file holds stays named by its own reference.
std::vector<std::shared_ptr<platform::Mesh>> BuiltMeshes(Racetrack& track, const std::string& meshFile) {
    const platform::AssetCache& assets = track.GetWorld().Assets();
    std::unordered_set<const platform::Mesh*> seen;
    std::vector<std::shared_ptr<platform::Mesh>> meshes;
    int copyNumber = 0;
    for (RacetrackCurve* curve : track.Curves()) {
        for (RacetrackTemplateCopy* copy : curve->GetSceneObject().GetComponentsInChildren<RacetrackTemplateCopy>()) {
            int k = 0;
            auto add = [&](const std::shared_ptr<platform::Mesh>& mesh) {
                if (!mesh || !seen.insert(mesh.get()).second) return;
                const std::string text = assets.TextOf(mesh.get());
                if (!text.empty() && text.rfind(meshFile + "#", 0) != 0) return;
                mesh->name = fmt::format("{:05} {} {}", copyNumber, copy->Name(), k++);
                meshes.push_back(mesh);
            };
            const platform::SceneObject& root = copy->GetSceneObject();
            for (platform::MeshFilter* f : root.GetComponentsInChildren<platform::MeshFilter>()) add(f->mesh);
            for (platform::MeshCollider* c : root.GetComponentsInChildren<platform::MeshCollider>()) add(c->sharedMesh);
            ++copyNumber;
        }
    }
    return meshes;
}

// Writes the built meshes into the level's mesh file and records them for the scene
// writer; leaves the file alone when it already holds exactly these meshes under the
// names they were read by. Returns whether it wrote.
bool WriteBuiltMeshes(platform::World& world, Racetrack& track, const std::string& file) {
    const std::string meshFile = LevelFileOf(file, world.AssetDirectory(), ".meshes");
    const std::vector<std::shared_ptr<platform::Mesh>> meshes = BuiltMeshes(track, meshFile);
    const bool recorded = std::all_of(meshes.begin(), meshes.end(), [&](const auto& mesh) {
        return world.Assets().TextOf(mesh.get()) == meshFile + "#" + mesh->name;
    });
    const std::string path = world.AssetDirectory() + "/" + meshFile;
    if (recorded && HoldsBytes(path, platform::EncodeMeshFile(meshes))) return false;
    platform::WriteMeshAssets(world, meshFile, meshes);
    return true;
}

}  // namespace

TrackBuildOutcome BuildTrackInScene(bool update, platform::Scene& scene, Racetrack& track, const std::string& file,
                                    ProgressLine& progress) {
    const std::string what = update ? "updating template copies" : "building template copies";
    const auto show = [&](int done, int total) { progress.Show(what, done, total); };
    // Refused before the work when the level's meshes could not be named.
    LevelFileOf(file, track.GetWorld().AssetDirectory(), ".meshes");
    TrackBuildOutcome outcome;
    try {
        outcome.counts =
            update ? RacetrackMeshBuilder::Update(track, show) : RacetrackMeshBuilder::Build(track, false, show);
    } catch (const std::exception& e) {
        progress.Finish();
        throw std::runtime_error(platform::ShownPath(file) + ": " + e.what());
    }
    progress.Finish();

    // The navigation mesh of the road just built, named in the scene before it is written.
    // It is baked before any file is written, so a road that cannot be baked leaves the
    // level, its meshes and its old .nav file as they were.
    TrackNavigationOutcome navigation;
    try {
        navigation = BakeTrackNavigation(update, track, LevelFileOf(file, track.GetWorld().AssetDirectory(), ".nav"));
    } catch (const platform::NavBakeError& e) {
        throw std::runtime_error(platform::ShownPath(file) +
                                 ": the road's navigation mesh cannot be baked, nothing was written: " + e.what());
    }
    progress.Line(navigation.line);
    try {
        outcome.written = WriteBuiltMeshes(track.GetWorld(), track, file);
    } catch (const platform::MeshFileError& e) {
        throw std::runtime_error(e.what());
    }
    WriteTrackNavigation(navigation);
    outcome.written = outcome.written || navigation.written;
    std::string text;
    try {
        text = platform::SceneToJson(scene).dump(2) + "\n";
    } catch (const std::exception& e) {
        throw std::runtime_error(platform::ShownPath(file) + ": cannot write the scene: " + e.what());
    }
    if (!HoldsText(file, text)) {
        const platform::WriteResult written = platform::WriteFileAtomic(file, std::string_view(text));
        if (!written.Ok()) throw std::runtime_error(written.error);
        outcome.written = true;
    }

    const RacetrackBuildCounts& c = outcome.counts;
    const std::string done = update ? fmt::format(
                                          "{} template copies created, {} unmodified, {} spaced items only, {} "
                                          "removed",
                                          c.Created, c.Reused, c.SpacedItemsOnly, c.Removed)
                                    : fmt::format("{} template copies made, {} removed", c.Created, c.Removed);
    outcome.summary = fmt::format("{}: {}; {}", platform::ShownPath(file), done,
                                  outcome.written ? "written" : "unchanged, not written");
    return outcome;
}

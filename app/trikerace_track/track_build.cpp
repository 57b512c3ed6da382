#include "app/trikerace_track/track_build.h"

#include <fmt/format.h>
#include <stdexcept>

#include "app/trikerace_track/progress_line.h"
#include "platform/fields/quote.h"
#include "platform/scene/scene_file.h"
#include "platform/storage/file_io.h"
#include "track/racetrack.h"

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

}  // namespace

TrackBuildOutcome BuildTrackInScene(bool update, platform::Scene& scene, Racetrack& track, const std::string& file,
                                    ProgressLine& progress) {
    const std::string what = update ? "updating template copies" : "building template copies";
    const auto show = [&](int done, int total) { progress.Show(what, done, total); };
    TrackBuildOutcome outcome;
    try {
        outcome.counts =
            update ? RacetrackMeshBuilder::Update(track, show) : RacetrackMeshBuilder::Build(track, false, show);
    } catch (const std::exception& e) {
        progress.Finish();
        throw std::runtime_error(platform::ShownPath(file) + ": " + e.what());
    }
    progress.Finish();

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

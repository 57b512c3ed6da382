// trikerace-track: the track tool. It reads the same scene files as the game.
//
//   trikerace-track print FILE               the curves with their computed lengths and end
//                                            points, the path and each curve's runtime info
//   trikerace-track print FILE --json        the same and every segment, as JSON at full
//                                            float precision (for scripts and diffs)
//   trikerace-track preview FILE --png OUT   a top-down picture of the path
//   trikerace-track roundtrip FILE --out OUT reads the scene and writes it back (the arcs'
//                                            end points and Bezier lengths as generated)
//   trikerace-track build FILE               makes every template copy of the track afresh,
//                                            bakes the road's navigation mesh (level.nav)
//                                            and writes the level back
//   trikerace-track update FILE              keeps the copies whose plan has not changed,
//                                            makes the others, removes the stale ones,
//                                            rebakes the navigation mesh if the road changed,
//                                            and writes the level back only when it changed
//
// build and update show their progress on stderr (rewritten in place on a terminal).
//
// A bad file, verb or flag, or an output that cannot be written, ends with one line naming
// it and exit status 2. Outputs replace their file whole; anything but a regular file at
// an output path is refused before the work.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/trikerace_track/gl_preview.h"
#include "app/trikerace_track/output_file.h"
#include "app/trikerace_track/progress_line.h"
#include "app/trikerace_track/track_build.h"
#include "app/trikerace_track/track_preview.h"
#include "app/trikerace_track/track_report.h"
#include "platform/app/command_line.h"
#include "platform/app/engine.h"
#include "platform/fields/quote.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "track/racetrack.h"

namespace {

constexpr int kUsageError = 2;
// Pixels of the preview's longer side.
constexpr int kPreviewLongSide = 1400;

// The flags each verb takes besides --assets and --help.
const std::map<std::string, std::set<std::string>> kVerbs = {
    {"print", {"--json"}}, {"preview", {"--png"}}, {"roundtrip", {"--out"}}, {"build", {}}, {"update", {}}};

int Fail(const std::string& message) {
    std::fprintf(stderr, "trikerace-track: %s\n", message.c_str());
    return kUsageError;
}

// Runs one verb on a loaded track; returns the exit status.
int RunVerb(const std::string& verb, const platform::CommandLine& cl, const std::string& file, platform::Scene& scene,
            Racetrack& track) {
    if (verb == "print") {
        const std::string report = cl.Has("--json") ? TrackReportJson(track, file) : TrackReport(track, file);
        std::fputs(report.c_str(), stdout);
    } else if (verb == "preview") {
        const std::string png = *cl.Value("--png");
        // The built copies through the game's renderer where a window can open, else drawn flat.
        std::string note;
        const TrackPreviewBackdrop backdrop = [&](const TrackPreviewView& view) {
            return DrawTrackCopiesFromAbove(scene.GetWorld(), track, view, note);
        };
        const RasterImage picture = RenderTrackPreview(track, kPreviewLongSide, backdrop);
        if (const platform::WriteResult written = picture.WritePng(png); !written.Ok()) return Fail(written.error);
        // Said with the result, so that a failure stays the one line it is.
        std::printf("Wrote %s%s\n", platform::ShownPath(png).c_str(), note.empty() ? "" : (" (" + note + ")").c_str());
    } else if (verb == "build" || verb == "update") {
        // The level is written back in place: refused up front when it cannot be.
        if (const std::string error = CheckOutputFile(file); !error.empty()) return Fail(error);
        ProgressLine progress(stderr);
        try {
            const TrackBuildOutcome outcome = BuildTrackInScene(verb == "update", scene, track, file, progress);
            std::printf("%s\n", outcome.summary.c_str());
        } catch (const std::runtime_error& e) {
            return Fail(e.what());
        }
    } else {
        const std::string out = *cl.Value("--out");
        platform::WriteSceneFile(scene, out);
        std::printf("Wrote %s\n", platform::ShownPath(out).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::CommandLine cl;
    cl.Flag("--png", true, "preview: the PNG file to write")
        .Flag("--out", true, "roundtrip: the scene file to write")
        .Flag("--json", false, "print: write the report as JSON, with every segment")
        .Flag("--assets", true, "directory that '@' references in the scene name files under")
        .Flag("--help", false, "print this help");
    std::string verb, file;
    try {
        cl.Parse(std::vector<std::string>(argv + 1, argv + argc));
        if (cl.Has("--help")) {
            std::printf(
                "usage: trikerace-track print FILE [--json] | preview FILE --png OUT | roundtrip FILE --out OUT | "
                "build FILE | update FILE\n%s",
                cl.Help().c_str());
            return 0;
        }
        const auto& args = cl.Positional();
        if (args.empty())
            throw platform::CommandLineError("no verb given (print, preview, roundtrip, build or update)");
        verb = args[0];
        const auto verbFlags = kVerbs.find(verb);
        if (verbFlags == kVerbs.end())
            throw platform::CommandLineError("unknown verb " + platform::Quoted(verb) +
                                             " (print, preview, roundtrip, build or update)");
        if (args.size() < 2) throw platform::CommandLineError(verb + " needs a scene FILE");
        if (args.size() > 2) throw platform::CommandLineError("unexpected argument " + platform::Quoted(args[2]));
        file = args[1];
        if (cl.Has("--json") && verbFlags->second.count("--json") == 0)
            throw platform::CommandLineError("--json does not apply to " + verb);
        for (const char* flag : {"--png", "--out"}) {
            const bool wanted = verbFlags->second.count(flag) > 0;
            if (wanted && !cl.Has(flag)) throw platform::CommandLineError(verb + " needs " + flag + " FILE");
            if (!wanted && cl.Has(flag))
                throw platform::CommandLineError(std::string(flag) + " does not apply to " + verb);
            // Refused before the work, and before anything could replace what stands there.
            if (wanted)
                if (const std::string error = CheckOutputFile(*cl.Value(flag)); !error.empty())
                    throw platform::CommandLineError(error);
        }
    } catch (const platform::CommandLineError& e) {
        return Fail(e.what());
    }

    // A tool, not the game: curves are read afresh and objects destroyed at once.
    platform::Engine engine({.assetDirectory = cl.Value("--assets").value_or(TRIKE_ASSET_DIR), .playing = false});
    platform::World& world = engine.GetWorld();
    try {
        platform::Scene& scene = world.LoadSceneFile(file, platform::LoadSceneMode::Single);
        Racetrack* track = world.FindObjectOfType<Racetrack>();
        if (!track) return Fail(platform::ShownPath(file) + ": the scene has no Racetrack");
        return RunVerb(verb, cl, file, scene, *track);
    } catch (const platform::SceneFileError& e) {
        return Fail(e.what());
    }
}

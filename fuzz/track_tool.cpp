// Fuzzes the track tool's verbs on any byte sequence read as a scene file. A file the
// scene reader refuses (SceneFileError) or that holds no Racetrack ends there, as in the
// tool. Otherwise the tool's three verbs run on the track as the tool runs them:
//
//   print      TrackReport: every number it shows is finite (no "nan", no "inf");
//   preview    RenderTrackPreview into memory, at a small size: it ends, and fits that size;
//   roundtrip  WriteSceneFile, then the written file is read again: it loads, and its
//              track has the same path (the arcs' end points and Bezier lengths it holds
//              are those generated).
//
// The path and runtime information themselves must be finite too. Any other exception, a
// crash, a sanitizer report, a hang or runaway memory is a bug. The bytes go through a file,
// so the reader's own parsing and size limit are covered as well.
//
// "@file" references name files under fuzz/corpus/track_tool (its templates/ directory),
// so the fuzzer reads nothing else. The data directory is a fresh temporary directory,
// emptied before each input, as other components of the game may write there.
//
//   fuzz_track_tool -max_len=8192 -timeout=30 WORK_DIR fuzz/corpus/track_tool
//
// Set TRIKE_FUZZ_LOG=1 to see the game's log while reproducing a finding.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/trikerace_track/track_preview.h"
#include "app/trikerace_track/track_report.h"
#include "fuzz/fuzz_support.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "track/racetrack.h"

namespace {

using fuzz_support::Bug;
using platform::Vector3;

// Pixels of the preview's longer side: small, so that each input renders quickly.
constexpr int kPreviewSide = 96;

fuzz_support::SceneFileRun* g_run = nullptr;

std::string AssetDir() {
    // This file's directory is known at compile time; the templates sit beside the seeds.
    return (std::filesystem::path(__FILE__).parent_path() / "corpus" / "track_tool").string();
}

void CheckFinite(const char* what, float f) {
    if (!std::isfinite(f)) Bug(std::string(what) + " is not finite");
}
void CheckFinite(const char* what, Vector3 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) Bug(std::string(what) + " is not finite");
}

void CheckTrackIsFinite(Racetrack& track) {
    for (const RacetrackCurve* curve : track.Curves()) {
        CheckFinite("a curve's Length", curve->Length);
        CheckFinite("a curve's EndPosition", curve->EndPosition);
    }
    for (const auto& seg : track.Segments()) {
        CheckFinite("a segment's Position", seg->Position);
        CheckFinite("a segment's PositionDelta", seg->PositionDelta);
        CheckFinite("a segment's Direction", seg->Direction);
        CheckFinite("a segment's DirectionDelta", seg->DirectionDelta);
        CheckFinite("a segment's Widening", Vector3(seg->Widening.Left, seg->Widening.Right, 0));
        CheckFinite("a segment's WideningDelta", Vector3(seg->WideningDelta.Left, seg->WideningDelta.Right, 0));
    }
    if (!track.CurveInfos) return;
    for (const auto& info : *track.CurveInfos) {
        CheckFinite("a curve's zOffset", info.zOffset);
        CheckFinite("a respawn position", info.RespawnPosition);
        CheckFinite("a normal", info.Normal);
        const platform::Quaternion& q = info.RespawnRotation;
        CheckFinite("a respawn rotation", Vector3(q.x, q.y, q.z));
        CheckFinite("a respawn rotation", q.w);
    }
}

// The report without the names it quotes (which the file chooses, and may spell "nan").
void CheckReport(std::string report, Racetrack& track) {
    std::vector<std::string> names = {track.Name()};
    for (const RacetrackCurve* curve : track.Curves()) names.push_back(curve->Name());
    for (const std::string& name : names) {
        if (name.empty()) continue;
        for (size_t at = report.find(name); at != std::string::npos; at = report.find(name, at))
            report.erase(at, name.size());
    }
    // A word (a run of letters) "nan", "inf" or "infinity", in any case, is how printf and
    // fmt write a float that is not finite.
    std::string word;
    for (size_t i = 0; i <= report.size(); ++i) {
        const unsigned char c = i < report.size() ? static_cast<unsigned char>(report[i]) : ' ';
        if (std::isalpha(c)) {
            word += static_cast<char>(std::tolower(c));
            continue;
        }
        if (word == "nan" || word == "inf" || word == "infinity")
            Bug("the report shows a number that is not finite:\n" + report);
        word.clear();
    }
}

// The path of the written track must be the path of the track that was written.
void CheckSamePath(Racetrack& written, Racetrack& read) {
    const auto& a = written.Segments();
    const auto& b = read.Segments();
    if (a.size() != b.size())
        Bug("the track read back has " + std::to_string(b.size()) + " segments, the one written " +
            std::to_string(a.size()));
    for (size_t k = 0; k < a.size(); ++k)
        if (!(a[k]->Position == b[k]->Position) || !(a[k]->Direction == b[k]->Direction))
            Bug("segment " + std::to_string(k) + " of the track read back differs from the one written");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static fuzz_support::SceneFileRun run("trike-fuzz-track");
    g_run = &run;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = g_run->Begin(data, size);
    const std::string written = g_run->WrittenFile();

    // A tool, not the game: curves are read afresh and objects destroyed at once.
    const platform::EngineOptions tool{.assetDirectory = AssetDir(), .playing = false, .seed = 12345u};
    platform::Engine engine(tool);
    platform::World& world = engine.GetWorld();
    platform::Scene* scene = nullptr;
    try {
        scene = &world.LoadSceneFile(input, platform::LoadSceneMode::Single);
    } catch (const platform::SceneFileError&) {
        return 0;  // refused with a reason, as the tool refuses it
    }
    Racetrack* track = world.FindObjectOfType<Racetrack>();
    if (!track) return 0;

    try {
        CheckTrackIsFinite(*track);
        CheckReport(TrackReport(*track, "fuzz.json"), *track);

        const RasterImage picture = RenderTrackPreview(*track, kPreviewSide);
        if (std::max(picture.Width(), picture.Height()) != kPreviewSide)
            Bug("the preview is " + std::to_string(picture.Width()) + " × " + std::to_string(picture.Height()) +
                " pixels, not " + std::to_string(kPreviewSide) + " on its longer side");

        try {
            platform::WriteSceneFile(*scene, written);
        } catch (const platform::SceneFileError& e) {
            Bug(std::string("cannot write the scene back: ") + e.what());
        }
        platform::Engine rereading(tool);
        platform::World& again = rereading.GetWorld();
        try {
            again.LoadSceneFile(written, platform::LoadSceneMode::Single);
        } catch (const platform::SceneFileError& e) {
            Bug(std::string("the written scene does not read back: ") + e.what());
        }
        Racetrack* reread = again.FindObjectOfType<Racetrack>();
        if (!reread) Bug("the written scene has no Racetrack");
        CheckSamePath(*track, *reread);
    } catch (const std::exception& e) {
        Bug(std::string("exception from the track tool's verbs: ") + e.what());
    }
    return 0;
}

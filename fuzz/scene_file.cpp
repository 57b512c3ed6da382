// Fuzzes the scene file reader with every component of the game registered: any byte
// sequence, as a scene file, must either be refused with a SceneFileError naming the
// problem or load into a world that then runs a few frames; and a scene that loaded must
// be written back (WriteSceneFile, as the tools save) to a file that loads again. Any
// other exception, a crash, a sanitizer report, a hang or runaway memory is a bug. The
// bytes go through a file, so the reader's own parsing and size limit are covered too.
//
// "@file" references name files under the world's asset directory: here the small
// template directory committed next to the seed corpus (fuzz/corpus/scene_file), so the
// fuzzer reads nothing else. The data directory (model files, the save file, the
// analytics stand-in's event lines) is a fresh temporary directory, emptied before each
// input so that no input sees what an earlier one wrote.
//
//   fuzz_scene_file -max_len=8192 WORK_DIR fuzz/corpus/scene_file
//
// Set TRIKE_FUZZ_LOG=1 to see the game's log while reproducing a finding.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"

namespace {

using fuzz_support::Bug;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 2;

fuzz_support::SceneFileRun* g_run = nullptr;

std::string AssetDir() {
    // This file's directory is known at compile time; the templates sit beside the seeds.
    return (std::filesystem::path(__FILE__).parent_path() / "corpus" / "scene_file").string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static fuzz_support::SceneFileRun run("trike-fuzz-scene");
    g_run = &run;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = g_run->Begin(data, size);
    const std::string written = g_run->WrittenFile();
    // A fresh engine per input: its clock, input, tweens and objects start from nothing.
    platform::Engine engine({.assetDirectory = AssetDir(), .seed = 12345u});
    platform::World& world = engine.GetWorld();
    platform::FrameLoop& loop = engine.Loop();

    platform::Scene* scene = nullptr;
    try {
        scene = &world.LoadSceneFile(input);
    } catch (const platform::SceneFileError&) {
        return 0;  // refused with a reason
    }

    // Saved right after loading, as a tool would save it, and read back.
    try {
        platform::WriteSceneFile(*scene, written);
    } catch (const platform::SceneFileError& e) {
        Bug(std::string("cannot write the scene back: ") + e.what());
    }
    try {
        world.LoadSceneFile(written);
    } catch (const platform::SceneFileError& e) {
        Bug(std::string("a loaded scene was written to a file that does not load: ") + e.what());
    }

    for (int i = 0; i < kFrames; ++i) loop.Step(kFrame);
    return 0;
}

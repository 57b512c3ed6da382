// trikerace: plays the game from the boot scene, or steps a scene headless.
//
//   trikerace --headless --frames 600 --scene assets/scenes/sample_track.json
//
// A bad flag or scene file ends with one line naming it and exit status 2.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/core_controller.h"
#include "platform/app/command_line.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/temp_files.h"

namespace {

constexpr int kUsageError = 2;
/// Frame time of the headless runner: a steady 60 frames per second.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
/// Frames a headless run lasts when --frames is not given (one minute of play).
constexpr int64_t kDefaultHeadlessFrames = 3600;

int Fail(const std::string& message) {
    std::fprintf(stderr, "trikerace: %s\n", message.c_str());
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    platform::CommandLine cl;
    cl.Flag("--headless", false, "run without a window")
        .Flag("--autopilot", false, "(not available yet) a bot drives the player's trike")
        .Flag("--frames", true, "number of frames to run, then quit")
        .Flag("--scene", true, "scene file to load instead of the boot scene")
        .Flag("--seed", true, "seed of the shared random generator (for reproducible runs)")
        .Flag("--data-dir", true, "directory for the save file and model files")
        .Flag("--screenshot", true, "(not available yet) PNG file to write after the last frame")
        .Flag("--help", false, "print this help");
    int64_t frames = 0;
    std::optional<uint32_t> seed;
    try {
        cl.Parse(std::vector<std::string>(argv + 1, argv + argc));
        if (!cl.Positional().empty())
            throw platform::CommandLineError("unexpected argument " + platform::Quoted(cl.Positional()[0]));
        // Accepted by the parser so that --help lists them, refused until they are built.
        if (cl.Has("--autopilot"))
            throw platform::CommandLineError(
                "--autopilot is not available yet: there are no trikes for a bot to drive");
        if (cl.Has("--screenshot"))
            throw platform::CommandLineError("--screenshot is not available yet: there is no renderer to take it from");
        frames = cl.Integer("--frames", kDefaultHeadlessFrames, 0, 100000000);
        if (cl.Has("--seed")) seed = static_cast<uint32_t>(cl.Integer("--seed", 0, 0, 4294967295LL));
        if (const auto dataDir = cl.Value("--data-dir")) {
            // Created on the first write; a path that cannot become a directory is refused now.
            if (dataDir->empty()) throw platform::CommandLineError("--data-dir needs a directory");
            if (const std::string error = platform::DataDir::CheckDirectory(*dataDir); !error.empty())
                throw platform::CommandLineError("--data-dir " + error);
            platform::DataDir::SetOverride(*dataDir);
        }
    } catch (const platform::CommandLineError& e) {
        return Fail(e.what());
    }
    if (cl.Has("--help")) {
        std::printf("usage: trikerace [options]\n%s", cl.Help().c_str());
        return 0;
    }
    // A crash during a save leaves its temporary file behind; clear those of earlier runs
    // before anything is written.
    if (const platform::DataPath dataDir = platform::DataDir::Path(); dataDir.Ok())
        platform::RemoveStaleTemporaries(dataDir.path);

    CoreController::Init();
    // Headless runs have no pointer; the scripted source stands in (the autopilot drives it).
    platform::ScriptedInput input;
    platform::Engine engine({.assetDirectory = TRIKE_ASSET_DIR, .seed = seed, .input = &input});
    platform::World& world = engine.GetWorld();
    platform::FrameLoop& loop = engine.Loop();
    std::string scenePath = cl.Value("--scene").value_or(world.ScenePath("Boot"));
    try {
        world.LoadSceneFile(scenePath, platform::LoadSceneMode::Single);
    } catch (const platform::SceneFileError& e) {
        return Fail(e.what());
    }
    if (!cl.Has("--headless")) platform::Log::Info("No window backend in this build: running headless");
    // The application has focus from its first frame; components see that as a focus event.
    loop.NotifyFocus(true);

    for (int64_t i = 0; i < frames; ++i) loop.Step(kHeadlessFrameTime);
    loop.NotifyQuit();
    std::printf("Ran %lld frames of %s\n", static_cast<long long>(frames),
                platform::Quoted(scenePath, platform::kShownPathMaxChars).c_str());
    return 0;
}

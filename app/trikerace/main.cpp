// trikerace: plays the game from the boot scene in a window, or steps a scene headless.
//
//   trikerace --scene assets/scenes/sample_track.json --screenshot shot.png --frames 120
//   trikerace --headless --frames 600 --profile
//   trikerace --headless --scene assets/scenes/demo_drive.json --frames 120 --screenshot shot.png
//   trikerace --headless --scene assets/scenes/demo_drive.json --script drag.txt --frames 600
//   trikerace --headless --scene assets/scenes/demo_drive.json --autopilot --frames 2400
//
// --autopilot lets a bot drive the player's trike through the pointer (vehicles/autopilot.h);
// like a script, it steps a fixed 1/60 s a frame in the window too.
// --script plays a pointer script (platform/input/input_script.h) in place of the pointer,
// headless or in the window. Its steps are counted in frames, so a scripted window run
// also steps a fixed 1/60 s a frame: it plays the same on a fast machine and a loaded
// one. At exit a level with a trike reports how far its trike got and whether it stands
// on the ground.
// A windowed run draws through OpenGL and reads the pointer from the window; a headless
// run draws nothing (the null renderer) and steps a fixed 1/60 s a frame. A headless run
// with --screenshot draws offscreen in a hidden window, so it needs a display (xvfb-run).
// A bad flag or scene file ends with one line naming it and exit status 2.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/core_controller.h"
#include "platform/app/command_line.h"
#include "platform/app/engine.h"
#include "platform/app/frame_profile.h"
#include "platform/app/screenshot.h"
#include "platform/app/window.h"
#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/input/scripted_input.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/temp_files.h"
#include "race/race_state_hash.h"
#include "vehicles/autopilot.h"
#include "vehicles/player_controller.h"
#include "vehicles/trike_vehicle.h"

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

// Writes the frame just drawn to a PNG file; the reason when it cannot.
std::string WriteScreenshot(platform::RenderSystem& render, const std::string& path) {
    platform::Image image;
    if (!render.Backend().ReadPixels(image)) return "cannot read the frame back for --screenshot";
    return platform::WritePng(image, path);
}

// The player's trike (the one with a PlayerController), or else the first trike, or none.
TrikeVehicle* PlayersTrike(platform::World& world) {
    for (TrikeVehicle* trike : world.FindObjectsOfType<TrikeVehicle>())
        if (trike->GetComponent<PlayerController>() != nullptr) return trike;
    return world.FindObjectOfType<TrikeVehicle>();
}

}  // namespace

int main(int argc, char** argv) {
    platform::CommandLine cl;
    cl.Flag("--headless", false, "run without a window")
        .Flag("--autopilot", false, "a bot drives the player's trike through the pointer")
        .Flag("--frames", true, "number of frames to run, then quit")
        .Flag("--scene", true, "scene file to load instead of the boot scene")
        .Flag("--seed", true, "seed of the shared random generator (for reproducible runs)")
        .Flag("--data-dir", true, "directory for the save file and model files")
        .Flag("--script", true, "pointer script to play instead of the pointer (frame, press/move/release, x, y)")
        .Flag("--screenshot", true, "PNG file to write after the last frame (needs a display, also with --headless)")
        .Flag("--profile", false,
              "print CPU time per frame (logic, physics, cameras, rendering) and the frame rate at exit")
        .Flag("--help", false, "print this help");
    int64_t frames = 0;
    std::optional<uint32_t> seed;
    std::vector<platform::PointerStep> script;
    try {
        cl.Parse(std::vector<std::string>(argv + 1, argv + argc));
        if (!cl.Positional().empty())
            throw platform::CommandLineError("unexpected argument " + platform::Quoted(cl.Positional()[0]));
        if (cl.Has("--autopilot") && cl.Has("--script"))
            throw platform::CommandLineError("--autopilot and --script both drive the pointer: give one of them");
        if (cl.Has("--screenshot")) {
            const std::string shot = *cl.Value("--screenshot");
            if (shot.empty()) throw platform::CommandLineError("--screenshot needs a file name");
            // Refused now rather than after the run: a directory or a device in the way.
            std::error_code ec;
            const auto status = std::filesystem::status(shot, ec);
            if (status.type() != std::filesystem::file_type::not_found &&
                status.type() != std::filesystem::file_type::regular)
                throw platform::CommandLineError("--screenshot " + platform::Quoted(shot) + " is not a regular file");
        }
        if (const auto scriptPath = cl.Value("--script")) {
            if (scriptPath->empty()) throw platform::CommandLineError("--script needs a file name");
            try {
                script = platform::ReadPointerScript(*scriptPath);
            } catch (const platform::InputScriptError& e) {
                throw platform::CommandLineError(std::string("--script ") + e.what());
            }
        }
        frames = cl.Integer("--frames", kDefaultHeadlessFrames, 0, 100000000);
        // The picture is taken after the last frame; with no frame there is nothing to take.
        if (cl.Has("--screenshot") && cl.Has("--frames") && frames == 0)
            throw platform::CommandLineError("--screenshot needs at least one frame: --frames 0 draws nothing");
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

    const bool headless = cl.Has("--headless");
    // The window comes first and goes last: the renderer's GL objects die with the engine,
    // before the context.
    std::unique_ptr<platform::Window> window;
    if (!headless) {
        try {
            window = std::make_unique<platform::Window>();
        } catch (const std::runtime_error& e) {
            return Fail(std::string(e.what()) + "; run with --headless, or under xvfb-run where there is no display");
        }
    } else if (cl.Has("--screenshot")) {
        // A headless picture is drawn offscreen; the hidden window only lends its GL context.
        constexpr const char* kNeedsDisplay = "--screenshot needs a display to draw the picture, also with --headless";
        if (!platform::DisplayNamed())
            return Fail(std::string(kNeedsDisplay) + ": none is named (run under xvfb-run where there is none)");
        try {
            window = std::make_unique<platform::Window>(platform::WindowOptions{.hidden = true, .vsync = false});
        } catch (const std::runtime_error& e) {
            return Fail(std::string(kNeedsDisplay) + ": " + e.what() + " (run under xvfb-run where there is none)");
        }
    }

    CoreController::Init();
    // Headless runs have no pointer; the scripted source stands in (the autopilot drives it).
    platform::ScriptedInput scripted;
    platform::InputSource* input = headless ? static_cast<platform::InputSource*>(&scripted) : window.get();
    // A pointer script replaces the pointer of either; the window still reports its size and events.
    platform::ScriptedPointer scriptedPointer(input, script);
    if (cl.Has("--script")) input = &scriptedPointer;
    platform::Engine engine({.assetDirectory = TRIKE_ASSET_DIR, .seed = seed, .input = input});
    platform::World& world = engine.GetWorld();
    platform::FrameLoop& loop = engine.Loop();
    // The autopilot's pointer in place of the source's; the source still gives the keys,
    // the screen size and the window's events.
    std::optional<Autopilot> autopilot;
    if (cl.Has("--autopilot")) world.GetSystem<platform::Input>().SetSource(&autopilot.emplace(world, input));
    platform::RenderSystem& render = world.GetSystem<platform::RenderSystem>();
    if (window) {
        render.SetBackend(std::make_unique<platform::GlBackend>(
            TRIKE_ASSET_DIR, platform::kDefaultFontPath,
            headless ? platform::GlTarget::Offscreen : platform::GlTarget::Window));
        platform::Log::Info("Window: " + window->GlDescription());
    }
    platform::FrameProfile profile;
    if (cl.Has("--profile")) loop.SetProfile(&profile);
    std::string scenePath = cl.Value("--scene").value_or(world.ScenePath("Boot"));
    try {
        world.LoadSceneFile(scenePath, platform::LoadSceneMode::Single);
    } catch (const platform::SceneFileError& e) {
        return Fail(e.what());
    }
    // Where the trike stood when it first appeared: at once for a level scene, after the
    // boot scene's loader has loaded the level otherwise. The trike is the player's (the
    // one with a PlayerController) where there is one, not an opponent of the level; a
    // reloaded race brings a new one, noted afresh.
    std::optional<platform::Vector3> trikeStart;
    platform::Ref<TrikeVehicle> startedTrike;
    const auto noteTrikeStart = [&world, &trikeStart, &startedTrike] {
        TrikeVehicle* trike = PlayersTrike(world);
        if (trike == nullptr || !trike->Sphere || (trikeStart && startedTrike == trike)) return;
        startedTrike = trike;
        trikeStart = trike->Sphere->Position();
    };
    noteTrikeStart();
    // The application has focus from its first frame; components see that as a focus event.
    loop.NotifyFocus(true);

    int64_t ran = 0;
    if (!headless) {
        // Until the window closes, or for --frames frames; each frame as long as it really
        // took, or a fixed 1/60 s when a script plays the pointer.
        const bool limited = cl.Has("--frames");
        const bool fixedFrames = cl.Has("--script") || cl.Has("--autopilot");
        auto last = std::chrono::steady_clock::now();
        while ((!limited || ran < frames) && !window->QuitRequested()) {
            const auto now = std::chrono::steady_clock::now();
            const auto frameStart = now;
            const float dt =
                ran == 0 || fixedFrames ? kHeadlessFrameTime : std::chrono::duration<float>(now - last).count();
            last = now;
            loop.Step(dt);
            noteTrikeStart();
            ++ran;
            // The window's focus and minimise events, polled during the frame, reach the
            // components as the application's focus and pause.
            for (const platform::ApplicationEvent event : window->TakeApplicationEvents()) loop.Notify(event);
            // The picture is read from the back buffer before it is shown.
            const bool lastFrame = limited && ran == frames;
            if (const auto shot = cl.Value("--screenshot"); shot && (lastFrame || window->QuitRequested())) {
                if (const std::string error = WriteScreenshot(render, *shot); !error.empty()) return Fail(error);
            }
            // The swap is part of drawing: a software rasteriser finishes the frame there.
            const auto swapStart = platform::FrameProfile::Clock::now();
            window->Swap();
            if (cl.Has("--profile"))
                profile.AddToLastFrame(
                    platform::FrameSection::Rendering,
                    std::chrono::duration<double>(platform::FrameProfile::Clock::now() - swapStart).count());
            // Vsync paces a real display; where swaps return at once (Xvfb) the frame
            // limiter keeps to the target frame rate instead of running flat out.
            const auto wait = platform::FrameLimiterWait(frameStart, std::chrono::steady_clock::now(),
                                                         world.GetTime().TargetFrameRate());
            if (wait > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(wait);
        }
    } else {
        for (; ran < frames; ++ran) {
            // The hidden window's events are taken and dropped: the pointer is the script's,
            // and the run is not paused by a window nobody sees.
            if (window) {
                window->Poll();
                window->TakeApplicationEvents();
            }
            loop.Step(kHeadlessFrameTime);
            noteTrikeStart();
        }
        if (const auto shot = cl.Value("--screenshot"); shot && window) {
            if (const std::string error = WriteScreenshot(render, *shot); !error.empty()) return Fail(error);
        }
    }
    loop.NotifyQuit();
    frames = ran;
    if (cl.Has("--profile")) std::printf("%s", profile.Report().c_str());
    if (const TrikeVehicle* trike = PlayersTrike(world); trike && trike->Sphere && trikeStart) {
        // Straight-line distance from where the trike stood at start, metres.
        const platform::Vector3 at = trike->Sphere->Position();
        std::printf("Trike at (%.1f, %.1f, %.1f), %.1f m from its start, %s\n", at.x, at.y, at.z,
                    (at - *trikeStart).Magnitude(), trike->OnGround() ? "on the ground" : "off the ground");
    }
    if (headless) std::printf("race state hash: %s\n", RaceStateHash::Text(RaceStateHash::Of(world)).c_str());
    std::printf("Ran %lld frames of %s\n", static_cast<long long>(frames),
                platform::Quoted(scenePath, platform::kShownPathMaxChars).c_str());
    return 0;
}

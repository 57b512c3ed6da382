// Engine start-up: the one way the game, the tools, the tests and the fuzz targets get a
// world ready to run. An Engine is a world with the engine's systems registered in their
// phases, its settings applied, and the frame loop that steps it:
//
//   platform::Engine engine({.assetDirectory = dir, .seed = 7, .input = &scripted});
//   engine.GetWorld().LoadSceneFile(path, platform::LoadSceneMode::Single);
//   engine.Loop().Step(1.0f / 60.0f);
//
// A new Engine is a fresh start: the world's clock, input, tweens and objects are its
// own. Process-wide state outside the world — the shared random generator (seeded here
// when a seed is given), the service stand-ins, the data directory — belongs to the host,
// which sets it before or after as it needs. Destroying the Engine tears the world down
// (OnDisable and OnDestroy of every object), then its systems.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/app/frame_loop.h"
#include "platform/input/input_source.h"
#include "platform/scene/world.h"

namespace platform {

struct EngineOptions {
    /// Directory of the shipped data: scene names and "@x" references in scene files name files under it.
    std::string assetDirectory;
    /// False for a tool editing scenes: objects are destroyed at once and nothing the game caches is cached.
    bool playing = true;
    /// Seed of the shared random generator, for reproducible runs; none leaves the generator as it is.
    std::optional<uint32_t> seed;
    /// Where pointer and keys come from (must outlive the engine); nullptr: no input at all.
    InputSource* input = nullptr;
};

class Engine {
public:
    explicit Engine(const EngineOptions& options = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& GetWorld() { return _world; }
    FrameLoop& Loop() { return _loop; }

private:
    World _world;
    FrameLoop _loop{_world};
};

}  // namespace platform

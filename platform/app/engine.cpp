#include "platform/app/engine.h"

#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/tween/tweens.h"

namespace platform {

Engine::Engine(const EngineOptions& options) {
    if (options.seed) Random::InitState(*options.seed);
    _world.SetAssetDirectory(options.assetDirectory);
    _world.SetPlaying(options.playing);
    // Registration order is stepping order within a phase.
    _world.AddSystem<Input>(options.input);
    _world.AddSystem<Tweens>();
    _world.AddSystem<Physics>();
}

}  // namespace platform

#include "platform/app/engine.h"

#include "platform/camera/camera_director.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render_system.h"
#include "platform/scene/world.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_system.h"

namespace platform {

namespace {

// Hands the screen size the input source reported to the render system, right after the
// input is latched, so that cameras convert pointer positions with the same pixels.
class ScreenSizeSync : public System {
public:
    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Input; }
    void Step(World& world, FramePhase, float) override {
        const Input& input = world.GetSystem<Input>();
        world.GetSystem<RenderSystem>().SetScreenSize(input.ScreenWidth(), input.ScreenHeight());
    }
};

}  // namespace

Engine::Engine(const EngineOptions& options) {
    if (options.seed) Random::InitState(*options.seed);
    _world.SetAssetDirectory(options.assetDirectory);
    _world.SetPlaying(options.playing);
    // Registration order is stepping order within a phase.
    _world.AddSystem<Input>(options.input);
    _world.AddSystem<CameraDirector>();
    _world.AddSystem<Tweens>();
    _world.AddSystem<Physics>();
    _world.AddSystem<CanvasSystem>();  // before the render system: it hands it the overlay
    _world.AddSystem<RenderSystem>();
    _world.AddSystem<ScreenSizeSync>();
}

}  // namespace platform

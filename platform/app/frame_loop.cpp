#include "platform/app/frame_loop.h"

#include "platform/core/time.h"

namespace platform {

void FrameLoop::AddHook(FramePhase phase, std::function<void()> hook) { _hooks.emplace_back(phase, std::move(hook)); }

void FrameLoop::RunHooks(FramePhase phase) {
    for (auto& [p, hook] : _hooks)
        if (p == phase) hook();
}

void FrameLoop::Step(float realDeltaSeconds) {
    RunHooks(FramePhase::Input);
    float scaled = Time::BeginFrame(realDeltaSeconds);

    // Tolerance so that 0.02 s of frame time made of float sums still yields one step.
    constexpr double kStepTolerance = 1e-6;
    const double step = Time::kFixedDeltaTime;
    _accumulator += scaled;
    _fixedStepsLastFrame = 0;
    while (_accumulator + kStepTolerance >= step) {
        Time::SetInFixedStep(true);
        _world.RunStartPass();
        _world.RunFixedUpdate();
        RunHooks(FramePhase::Physics);
        Time::SetInFixedStep(false);
        _accumulator -= step;
        ++_fixedStepsLastFrame;
    }
    if (_accumulator < 0) _accumulator = 0;

    _world.RunStartPass();
    _world.RunUpdate();
    _world.RunRoutines();
    _world.RunLateUpdate();
    RunHooks(FramePhase::Cameras);
    RunHooks(FramePhase::Tweens);
    RunHooks(FramePhase::Render);
    _world.RunEndOfFrameRoutines();
    _world.RunDestroyAndLoads();
    Time::EndFrame();
}

}  // namespace platform

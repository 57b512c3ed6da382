#include "platform/app/frame_loop.h"

#include "platform/core/time.h"

namespace platform {

void FrameLoop::Step(float realDeltaSeconds) {
    Time& time = _world.GetTime();
    _world.StepSystems(FramePhase::Input, 0.0f);
    const float scaled = time.BeginFrame(realDeltaSeconds);

    // Tolerance so that 0.02 s of frame time made of float sums still yields one step.
    constexpr double kStepTolerance = 1e-6;
    const double step = Time::kFixedDeltaTime;
    _accumulator += scaled;
    _fixedStepsLastFrame = 0;
    while (_accumulator + kStepTolerance >= step) {
        time.SetInFixedStep(true);
        _world.RunStartPass();
        _world.RunFixedUpdate();
        _world.StepSystems(FramePhase::Physics, Time::kFixedDeltaTime);
        _world.DeliverEvents();
        time.SetInFixedStep(false);
        _accumulator -= step;
        ++_fixedStepsLastFrame;
    }
    if (_accumulator < 0) _accumulator = 0;

    _world.RunStartPass();
    _world.RunUpdate();
    _world.RunRoutines();
    _world.RunLateUpdate();
    _world.StepSystems(FramePhase::Cameras, scaled);
    _world.StepSystems(FramePhase::Tweens, scaled);
    _world.StepSystems(FramePhase::Render, scaled);
    _world.RunEndOfFrameRoutines();
    _world.RunDestroyAndLoads();
    time.EndFrame();
}

}  // namespace platform

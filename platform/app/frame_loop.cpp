/*
 * Drives a world through one frame and turns uneven frame times into even fixed steps. Scaled time
 * collects in an accumulator that outlives the frame; Step spends it in whole fixed steps, then
 * runs the once-per-frame passes. Laps books the time between its calls, so where a lap stands
 * decides which section pays for the work before it.
 */
#include "platform/app/frame_loop.h"

#include "platform/core/time.h"

namespace platform {

namespace {

// Times the frame's parts into a profile: each call books the time since the last one to
// a section. Does nothing without a profile.
class Laps {
public:
    explicit Laps(FrameProfile* profile) : _profile(profile) {
        if (_profile) {
            _last = FrameProfile::Clock::now();
            _start = _last;
        }
    }
    FrameProfile::Clock::time_point Start() const { return _start; }
    void operator()(FrameSection section) {
        if (!_profile) return;
        const auto now = FrameProfile::Clock::now();
        // Books everything since the previous call, so work between two laps is charged to the
        // later one.
        _profile->Add(section, std::chrono::duration<double>(now - _last).count());
        _last = now;
    }

private:
    FrameProfile* _profile;
    FrameProfile::Clock::time_point _last{};
    FrameProfile::Clock::time_point _start{};
};

}  // namespace

std::chrono::steady_clock::duration FrameLimiterWait(std::chrono::steady_clock::time_point frameStart,
                                                     std::chrono::steady_clock::time_point now, int targetFrameRate) {
    using Duration = std::chrono::steady_clock::duration;
    // Also keeps the division below from seeing zero.
    if (targetFrameRate <= 0) return Duration::zero();
    const auto period = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    const Duration taken = now - frameStart;
    // At 50 frames a second the period is 20 ms: a frame that took 15 ms waits 5 ms, one that took
    // 25 ms waits none.
    if (taken >= period) return Duration::zero();
    // Never longer than one frame, whatever the instants given.
    return taken <= Duration::zero() ? period : period - taken;
}

void FrameLoop::Notify(ApplicationEvent event) {
    switch (event) {
        case ApplicationEvent::FocusLost: NotifyFocus(false); break;
        case ApplicationEvent::FocusGained: NotifyFocus(true); break;
        case ApplicationEvent::Paused: NotifyPause(true); break;
        case ApplicationEvent::Resumed: NotifyPause(false); break;
    }
}

void FrameLoop::Step(float realDeltaSeconds) {
    Laps lap(_profile);
    if (_profile) _profile->BeginFrame(lap.Start());
    Time& time = _world.GetTime();
    // Runs before the clock moves on, hence the zero delta; the first Logic lap pays for it.
    _world.StepSystems(FramePhase::Input, 0.0f);
    const float scaled = time.BeginFrame(realDeltaSeconds);

    // Tolerance so that 0.02 s of frame time made of float sums still yields one step.
    constexpr double kStepTolerance = 1e-6;
    const double step = Time::kFixedDeltaTime;
    _accumulator += scaled;
    _fixedStepsLastFrame = 0;
    // A scaled frame of 0.05 s from an empty accumulator runs two steps and leaves 0.01 s for the
    // next frame.
    while (_accumulator + kStepTolerance >= step) {
        time.SetInFixedStep(true);
        _world.RunStartPass();
        _world.RunFixedUpdate();
        lap(FrameSection::Logic);
        _world.StepSystems(FramePhase::Physics, Time::kFixedDeltaTime);
        lap(FrameSection::Physics);
        _world.DeliverEvents();
        time.SetInFixedStep(false);
        _accumulator -= step;
        ++_fixedStepsLastFrame;
    }
    // The tolerance can let a step start slightly early and leave a tiny negative rest, which is
    // dropped here.
    if (_accumulator < 0) _accumulator = 0;

    _world.RunStartPass();
    _world.RunUpdate();
    _world.RunRoutines();
    _world.RunLateUpdate();
    lap(FrameSection::Logic);
    _world.StepSystems(FramePhase::Cameras, scaled);
    lap(FrameSection::Cameras);
    _world.StepSystems(FramePhase::Tweens, scaled);
    lap(FrameSection::Logic);
    _world.StepSystems(FramePhase::Render, scaled);
    lap(FrameSection::Rendering);
    _world.RunEndOfFrameRoutines();
    _world.RunDestroyAndLoads();
    time.EndFrame();
    // Has to precede EndFrame, which files the sample; a later lap would count towards the next
    // frame.
    lap(FrameSection::Logic);
    if (_profile) _profile->EndFrame();
}

}  // namespace platform

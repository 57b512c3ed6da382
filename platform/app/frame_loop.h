// The frame loop: one call of Step runs one frame of a world in this fixed order
//
//   1. Input systems    (poll the window or the scripted source)
//   2. time             (real frame time, scaled by the time scale)
//   3. fixed steps      zero or more, one per 0.02 s of scaled time; each runs the start
//                       pass, FixedUpdate of all, the Physics systems (integration), then
//                       delivers the contact events they queued. None at time scale 0.
//   4. start pass       Start of behaviours that have not started
//   5. Update
//   6. routines
//   7. LateUpdate, then the Cameras systems
//   8. Tweens systems
//   9. Render systems
//  10. end-of-frame routines
//  11. deferred destruction, then scene unloads and loads
//
// The window and the headless runner use the same loop; headless passes a fixed frame
// time, so a run is reproducible for a given random seed and input script. The engine's
// systems (platform/scene/system.h) plug in by the phases they run in. With a profile set,
// each part of the frame is timed into its section (frame_profile.h).
#pragma once

#include <chrono>

#include "platform/app/frame_profile.h"
#include "platform/scene/world.h"

namespace platform {

/// How long the window's loop waits after a frame that started at frameStart, it being
/// now, so that frames start no more often than targetFrameRate a second (Time's target
/// frame rate): what is left of 1/targetFrameRate seconds, or nothing when the frame took
/// that long or longer, or when the target is 0 or less (as fast as the display allows).
/// The loop needs it where the display does not pace swaps (no vsync, as under Xvfb).
std::chrono::steady_clock::duration FrameLimiterWait(std::chrono::steady_clock::time_point frameStart,
                                                     std::chrono::steady_clock::time_point now, int targetFrameRate);

/// What happens to the application as a whole: it loses or gains the focus (the window
/// goes behind another, or comes back), or pauses and resumes (minimised and restored).
enum class ApplicationEvent {
    FocusLost,
    FocusGained,
    Paused,
    Resumed,
};

class FrameLoop {
public:
    explicit FrameLoop(World& world) : _world(world) {}

    /// Runs one frame of the given real duration in seconds.
    void Step(float realDeltaSeconds);
    /// Fixed steps run by the last frame.
    int FixedStepsLastFrame() const { return _fixedStepsLastFrame; }

    // Application events, delivered to every component of live objects.
    void NotifyPause(bool paused) { _world.BroadcastApplicationPause(paused); }
    void NotifyFocus(bool focused) { _world.BroadcastApplicationFocus(focused); }
    void NotifyQuit() { _world.BroadcastApplicationQuit(); }
    /// Delivers an application event as its focus or pause broadcast.
    void Notify(ApplicationEvent event);

    World& GetWorld() { return _world; }

    /// Measures every following frame into profile (must outlive the loop); nullptr stops.
    void SetProfile(FrameProfile* profile) { _profile = profile; }

private:
    World& _world;
    double _accumulator = 0;  // scaled seconds not yet consumed by fixed steps
    int _fixedStepsLastFrame = 0;
    FrameProfile* _profile = nullptr;
};

}  // namespace platform

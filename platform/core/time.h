// Game and real time as the frame loop advances them. One process-wide clock:
// the frame loop (platform/app) is its only writer; game code only reads it and
// sets the time scale. Seconds throughout.
#pragma once

#include <cstdint>

namespace platform {

class Time {
public:
    /// The fixed physics step in seconds.
    static constexpr float kFixedDeltaTime = 0.02f;
    /// Longest real frame time the loop accepts, so a stall does not run hundreds of steps.
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    /// Game time in seconds since start (scaled; stands still at time scale 0).
    static float GameTime();
    /// Scaled time of the current frame; inside a fixed step, the fixed step (0 at time scale 0).
    static float DeltaTime();
    /// Unscaled real time of the current frame.
    static float UnscaledDeltaTime();
    /// Real time in seconds since start, unaffected by the time scale.
    static float RealTime();
    static float FixedDeltaTime() { return kFixedDeltaTime; }
    static float TimeScale();
    /// Scales game time; 0 freezes game time, physics and game-time waits. Negative values become 0.
    static void SetTimeScale(float scale);
    /// Frames per second the window's frame loop paces itself to; 0 or less means as fast
    /// as the display allows. The headless runner steps at its own fixed rate and ignores it.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    /// Frames completed since start.
    static int64_t FrameCount();
    /// True while the frame loop runs fixed (physics) steps.
    static bool InFixedStep();

    // Written by the frame loop only.
    /// Starts a frame of the given real duration (clamped to [0, kMaxFrameTime]); returns the scaled time.
    static float BeginFrame(float realDeltaSeconds);
    static void SetInFixedStep(bool inFixedStep);
    static void EndFrame();
    /// Back to time 0, scale 1, frame 0 (a new world, a test).
    static void Reset();
};

}  // namespace platform

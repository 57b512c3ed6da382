// Game and real time of one world, as its frame loop advances them. Every World owns
// one (World::GetTime()); the frame loop (platform/app) is its only writer, game code
// reads it and sets the time scale. Two worlds alive at once keep separate clocks.
// Seconds throughout.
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
    float GameTime() const { return static_cast<float>(_gameTime); }
    /// Scaled time of the current frame; inside a fixed step, the fixed step (0 at time scale 0).
    float DeltaTime() const;
    /// Unscaled real time of the current frame.
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    /// Real time in seconds since start, unaffected by the time scale.
    float RealTime() const { return static_cast<float>(_realTime); }
    static float FixedDeltaTime() { return kFixedDeltaTime; }
    float TimeScale() const { return _timeScale; }
    /// Scales game time; 0 freezes game time, physics and game-time waits. Negative values and NaN become 0.
    void SetTimeScale(float scale);
    /// Frames per second the window's frame loop paces itself to; 0 or less means as fast
    /// as the display allows. The headless runner steps at its own fixed rate and ignores it.
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    /// Frames completed since start.
    int64_t FrameCount() const { return _frameCount; }
    /// True while the frame loop runs fixed (physics) steps.
    bool InFixedStep() const { return _inFixedStep; }

    // Written by the frame loop only.
    /// Starts a frame of the given real duration (clamped to [0, kMaxFrameTime]); returns the scaled time.
    float BeginFrame(float realDeltaSeconds);
    void SetInFixedStep(bool inFixedStep) { _inFixedStep = inFixedStep; }
    void EndFrame() { ++_frameCount; }

private:
    double _gameTime = 0.0;  // sums of many small steps: kept in double, handed out as float
    double _realTime = 0.0;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _timeScale = 1.0f;
    int64_t _frameCount = 0;
    bool _inFixedStep = false;
    /// A phone's display rate; a scene's core settings can change it.
    int _targetFrameRate = 60;
};

}  // namespace platform

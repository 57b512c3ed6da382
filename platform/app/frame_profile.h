// The frame profile (trikerace --profile): CPU time of each frame split into game logic,
// physics, cameras and rendering, measured by the frame loop with a steady clock, and
// the frame rate over the whole run. Measurement in the product, for people tuning it;
// tests never time anything with it.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace platform {

enum class FrameSection {
    /// Input, fixed updates, Start, Update, routines, LateUpdate, tweens, clean-up.
    Logic,
    /// The Physics systems inside the fixed steps.
    Physics,
    /// The Cameras systems.
    Cameras,
    /// The Render systems (building the draw list and issuing the draw calls).
    Rendering,
    Count,
};

class FrameProfile {
public:
    using Clock = std::chrono::steady_clock;

    /// Adds seconds to a section of the frame being measured.
    void Add(FrameSection section, double seconds) { _current[static_cast<size_t>(section)] += seconds; }
    /// Closes the frame being measured.
    void EndFrame();
    /// Adds seconds to a section of the frame closed last: work done for that frame after
    /// the loop's step, such as the window's swap that shows it (on a software rasteriser
    /// much of the drawing happens there). The frame rate's span then ends now. Nothing
    /// before the first frame.
    void AddToLastFrame(FrameSection section, double seconds);

    /// Frames measured.
    size_t Frames() const { return _frames.size(); }
    /// Mean and 99th percentile (nearest rank) of a section's time per frame, seconds.
    double Mean(FrameSection section) const;
    double Percentile99(FrameSection section) const;
    /// The same for the sum of all sections.
    double MeanTotal() const;
    double Percentile99Total() const;
    /// Frames per second from the first frame's start to the last one's end (0 before two frames).
    double FramesPerSecond() const;

    /// A few lines: each section's mean and 99th percentile in milliseconds, the total, the
    /// frame rate.
    std::string Report() const;

private:
    using Sample = std::array<double, static_cast<size_t>(FrameSection::Count)>;
    std::vector<double> Column(int section) const;  // -1: totals

    Sample _current{};
    std::vector<Sample> _frames;
    Clock::time_point _firstStart{};
    Clock::time_point _lastEnd{};
    bool _started = false;

    friend class FrameLoop;
    void BeginFrame(Clock::time_point now) {
        if (!_started) _firstStart = now;
        _started = true;
    }
};

}  // namespace platform

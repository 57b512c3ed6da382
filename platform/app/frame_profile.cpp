/*
 * Keeps one sample of section times per measured frame and derives the statistics on request. The
 * loop adds seconds to the current sample, EndFrame files it, and AddToLastFrame can still amend
 * the newest one. Means and percentiles go through Column, which extracts one number per frame,
 * while the frame rate uses only the frame count and the span of clock time.
 */
#include "platform/app/frame_profile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

void FrameProfile::EndFrame() {
    _frames.push_back(_current);
    // Add accumulates, so the next frame has to start from zeros.
    _current = {};
    _lastEnd = Clock::now();
}

void FrameProfile::AddToLastFrame(FrameSection section, double seconds) {
    if (_frames.empty()) return;
    _frames.back()[static_cast<size_t>(section)] += seconds;
    _lastEnd = Clock::now();
}

std::vector<double> FrameProfile::Column(int section) const {
    std::vector<double> out;
    out.reserve(_frames.size());
    // A negative section sums the whole sample, so total figures are computed from per-frame
    // totals, not from section results.
    for (const Sample& s : _frames)
        out.push_back(section < 0 ? std::accumulate(s.begin(), s.end(), 0.0) : s[static_cast<size_t>(section)]);
    return out;
}

namespace {

double MeanOf(const std::vector<double>& v) {
    return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Takes its own copy because nth_element reorders the values.
double P99Of(std::vector<double> v) {
    if (v.empty()) return 0.0;
    // Nearest rank: the smallest value at or above 99 % of the samples.
    const auto rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(v.size())));
    // Turns the rank into an index: 150 samples give rank 149 and index 148; 50 samples give rank
    // 50 and index 49, the largest.
    const size_t i = std::min(v.size() - 1, rank == 0 ? 0 : rank - 1);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

}  // namespace

double FrameProfile::Mean(FrameSection section) const { return MeanOf(Column(static_cast<int>(section))); }
double FrameProfile::Percentile99(FrameSection section) const { return P99Of(Column(static_cast<int>(section))); }
double FrameProfile::MeanTotal() const { return MeanOf(Column(-1)); }
double FrameProfile::Percentile99Total() const { return P99Of(Column(-1)); }

double FrameProfile::FramesPerSecond() const {
    if (_frames.size() < 2) return 0.0;
    // This span includes waits between frames, so the rate can be lower than the mean total
    // suggests.
    const double seconds = std::chrono::duration<double>(_lastEnd - _firstStart).count();
    return seconds > 0 ? static_cast<double>(_frames.size()) / seconds : 0.0;
}

std::string FrameProfile::Report() const {
    // Indexed by FrameSection, so the names must follow its order and cover each value before
    // Count.
    static constexpr const char* kNames[] = {"game logic", "physics", "cameras", "rendering"};
    std::string out =
        fmt::format("Frame profile over {} frames (CPU time per frame, mean / 99th percentile):\n", _frames.size());
    for (int i = 0; i < static_cast<int>(FrameSection::Count); ++i) {
        const auto s = static_cast<FrameSection>(i);
        out += fmt::format("  {:<11} {:8.3f} ms / {:8.3f} ms\n", kNames[i], Mean(s) * 1e3, Percentile99(s) * 1e3);
    }
    out += fmt::format("  {:<11} {:8.3f} ms / {:8.3f} ms\n", "total", MeanTotal() * 1e3, Percentile99Total() * 1e3);
    out += fmt::format("  {:.1f} frames per second\n", FramesPerSecond());
    return out;
}

}  // namespace platform

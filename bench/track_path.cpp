// Cost of the track's path, each measured against a simple baseline in the same run:
//
//  - generating the path of a 40-curve track (30 arcs, 10 Bezier curves) against building
//    the 10 Bezier distance lookups alone (the part of generation that dominates);
//  - GetSegmentAtZ lookups against indexing the segment array directly.
//
// The *AgainstBaseline benchmarks time both sides interleaved in each iteration and report
// the counter "ratio" (measured time / baseline time); the others give absolute times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/scene/world.h"
#include "track/bezier.h"
#include "track/racetrack_path.h"

namespace {

using platform::Vector3;
using Clock = std::chrono::steady_clock;

constexpr int kCurves = 40;
constexpr int kBezierEvery = 4;  // every fourth curve is a Bezier curve
constexpr int kLookups = 4096;   // distances looked up per iteration

// A 40-curve track: arcs that wind left and right, climb and drop, with every fourth
// curve turned into a Bezier curve that ends where the arc ended, with its end angles.
class Track40 {
public:
    Track40() {
        platform::SceneObject& root = world.CreateObject("Track");
        for (int i = 0; i < kCurves; ++i) {
            RacetrackCurve& c = world.CreateObject("Curve", &root.GetTransform()).AddComponent<RacetrackCurve>();
            c.Length = 30;
            c.Angles = Vector3(i % 3 == 0 ? -4.0f : 0.0f, i % 2 == 0 ? 25.0f : -25.0f, i % 2 == 0 ? -8.0f : 8.0f);
            curves.push_back(&c);
        }
        const RacetrackPath arcs(curves, params);
        for (int i = kBezierEvery - 1; i < kCurves; i += kBezierEvery) {
            curves[static_cast<size_t>(i)]->Type = RacetrackCurveType::Bezier;
            // The baseline's curve: from the arc's start to its end, inner points along the
            // start and end headings, as the generator builds them.
            const RacetrackSegment& start = *arcs.GetSegmentAtZ(30.0f * static_cast<float>(i));
            const Vector3 end = curves[static_cast<size_t>(i)]->EndPosition;
            const float d = (end - start.Position).Magnitude() * 0.35f;
            const Vector3 startFwd = platform::Quaternion::Euler(start.Direction) * Vector3::Forward();
            beziers.emplace_back(start.Position, start.Position + startFwd * d, end - startFwd * d, end);
        }
    }

    platform::World world;
    std::vector<RacetrackCurve*> curves;
    RacetrackPathParams params;
    std::vector<Bezier> beziers;
};

Track40& Shared() {
    static Track40 track;
    return track;
}

float LookupsAlone(const std::vector<Bezier>& beziers, float segmentLength) {
    float sink = 0;
    for (const Bezier& b : beziers) sink += b.BuildDistanceLookup(0.0001f, segmentLength).back();
    return sink;
}

// Distances spread over the whole path in a fixed, scattered order.
std::vector<float> Distances(float totalLength) {
    std::vector<float> z(kLookups);
    uint32_t x = 12345;
    for (float& v : z) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<float>(x >> 8) / static_cast<float>(1u << 24) * totalLength;
    }
    return z;
}

// Both sides read every segment they find, so no lookup can be skipped.
float AtZ(const RacetrackPath& path, const std::vector<float>& z) {
    float sum = 0;
    for (const float v : z) sum += path.GetSegmentAtZ(v)->Position.z;
    return sum;
}

// The floor of lookups: the same division and floor, then a plain array index.
float Indexed(const std::vector<const RacetrackSegment*>& segments, float segmentLength, const std::vector<float>& z) {
    float sum = 0;
    for (const float v : z) sum += segments[static_cast<size_t>(std::floor(v / segmentLength))]->Position.z;
    return sum;
}

// Times measured and baseline in turn on every iteration and reports their ratio.
template <class Measured, class Baseline>
void AgainstBaseline(benchmark::State& state, Measured measured, Baseline baseline) {
    Clock::duration m{}, b{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        measured();
        const auto t1 = Clock::now();
        baseline();
        b += Clock::now() - t1;
        m += t1 - t0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["measured_us"] = std::chrono::duration<double, std::micro>(m).count() / n;
    state.counters["baseline_us"] = std::chrono::duration<double, std::micro>(b).count() / n;
    state.counters["ratio"] = static_cast<double>(m.count()) / static_cast<double>(b.count());
}

void BM_GeneratePath40Curves(benchmark::State& state) {
    Track40& t = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(RacetrackPath(t.curves, t.params).Segments.size());
}
BENCHMARK(BM_GeneratePath40Curves);

void BM_BaselineBezierLookupsAlone(benchmark::State& state) {
    Track40& t = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(LookupsAlone(t.beziers, t.params.SegmentLength));
}
BENCHMARK(BM_BaselineBezierLookupsAlone);

void BM_GeneratePathAgainstBaseline(benchmark::State& state) {
    Track40& t = Shared();
    AgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(RacetrackPath(t.curves, t.params).Segments.size()); },
        [&] { benchmark::DoNotOptimize(LookupsAlone(t.beziers, t.params.SegmentLength)); });
}
BENCHMARK(BM_GeneratePathAgainstBaseline);

void BM_GetSegmentAtZ(benchmark::State& state) {
    Track40& t = Shared();
    const RacetrackPath path(t.curves, t.params);
    const std::vector<float> z = Distances(path.TotalLength());
    for (auto _ : state) benchmark::DoNotOptimize(AtZ(path, z));
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_GetSegmentAtZ);

void BM_GetSegmentAtZAgainstArrayIndex(benchmark::State& state) {
    Track40& t = Shared();
    const RacetrackPath path(t.curves, t.params);
    const std::vector<float> z = Distances(path.TotalLength());
    std::vector<const RacetrackSegment*> raw;
    for (const auto& seg : path.Segments) raw.push_back(seg.get());
    AgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(AtZ(path, z)); },
        [&] { benchmark::DoNotOptimize(Indexed(raw, path.Params.SegmentLength, z)); });
}
BENCHMARK(BM_GetSegmentAtZAgainstArrayIndex);

}  // namespace

// Cost of a Bezier curve's distance lookup (run once per Bezier curve whenever a path
// is generated) against its floor: the same number of bare curve evaluations.
//
// BM_LookupAgainstBareGetPt times both, interleaved in each iteration, and reports
// their ratio as the counter "ratio" (lookup time / baseline time). The two plain
// benchmarks give the absolute times.
#include <benchmark/benchmark.h>

#include <chrono>

#include "track/bezier.h"

namespace {

using platform::Vector3;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.0001f;    // the step the path generator uses
constexpr float kInterval = 0.25f;  // the default segment length, metres

// A curving, climbing 40 m stretch, like a Bezier curve of a real track.
const Bezier kCurve(Vector3(0, 0, 0), Vector3(0, 0, 14), Vector3(12, 3, 26), Vector3(20, 4, 36));

// The same samples the lookup takes: t from step while t < 1, in single precision.
Vector3 BareGetPtCalls(const Bezier& curve) {
    Vector3 sink;
    for (float t = kStep; t < 1.0f; t += kStep) sink += curve.GetPt(t);
    return sink;
}

void BM_BuildDistanceLookup(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kCurve.BuildDistanceLookup(kStep, kInterval));
}
BENCHMARK(BM_BuildDistanceLookup);

void BM_BaselineBareGetPt(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BareGetPtCalls(kCurve));
}
BENCHMARK(BM_BaselineBareGetPt);

void BM_LookupAgainstBareGetPt(benchmark::State& state) {
    Clock::duration lookup{}, baseline{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(kCurve.BuildDistanceLookup(kStep, kInterval));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(BareGetPtCalls(kCurve));
        const auto t2 = Clock::now();
        lookup += t1 - t0;
        baseline += t2 - t1;
    }
    state.counters["lookup_us"] = std::chrono::duration<double, std::micro>(lookup).count() / state.iterations();
    state.counters["baseline_us"] = std::chrono::duration<double, std::micro>(baseline).count() / state.iterations();
    state.counters["ratio"] = static_cast<double>(lookup.count()) / static_cast<double>(baseline.count());
}
BENCHMARK(BM_LookupAgainstBareGetPt);

}  // namespace

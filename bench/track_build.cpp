// Cost of building a track's template copies, each measured in the same run:
//
//  - a full Build of a 2 km track (40 curves of 50 m with the shipped road template:
//    200 copies of the road with its walls and colliders, lamp posts and arrow boards);
//  - an Update after one curve in the middle changed its turn, against the full Build of
//    the same track (the "ratio" counter; the update should cost at most a tenth of it:
//    it re-warps only the copies over the changed curve and re-places the others).
//
// The *AgainstBaseline benchmark times both sides interleaved in each iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/scene/world.h"
#include "track/racetrack.h"
#include "track_mesh/racetrack_mesh_builder.h"

namespace {

using platform::Vector3;
using Clock = std::chrono::steady_clock;

constexpr int kCurves = 40;
constexpr float kCurveLength = 50;  // metres: 40 curves make 2 km
constexpr int kChangedCurve = kCurves / 2;
// Degrees: the even curves turn right by this, the odd ones left.
constexpr float kOwnTurn = 20;

// A world in tool mode with the template and a winding, banking 2 km track.
class Track2km {
public:
    Track2km() {
        world.SetPlaying(false);
        world.SetAssetDirectory(TRIKE_ASSET_DIR);
        platform::SceneObject& road = world.LoadTemplate(std::string(TRIKE_ASSET_DIR) + "/templates/road.json");

        platform::SceneObject& trackObject = world.CreateObject("Track");
        trackObject.SetActive(false);
        track = &trackObject.AddComponent<Racetrack>();
        for (int i = 0; i < kCurves; ++i) {
            auto& c = world.CreateObject("Curve " + std::to_string(i), &trackObject.GetTransform())
                          .AddComponent<RacetrackCurve>();
            c.Length = kCurveLength;
            c.Angles = Vector3(0, i % 2 == 0 ? kOwnTurn : -kOwnTurn, i % 2 == 0 ? -6.0f : 6.0f);
            if (i == 0) c.Template = &road;
            curves.push_back(&c);
        }
        trackObject.SetActive(true);
    }

    void Turn(float yaw) {
        curves[kChangedCurve]->Angles.y = yaw;
        track->InvalidatePath();
    }

    platform::World world;
    Racetrack* track = nullptr;
    std::vector<RacetrackCurve*> curves;
};

Track2km& Shared() {
    static Track2km track;
    return track;
}

void BM_Build2km(benchmark::State& state) {
    Track2km& t = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(RacetrackMeshBuilder::Build(*t.track).Created);
}
BENCHMARK(BM_Build2km)->Unit(benchmark::kMillisecond);

void BM_UpdateOneCurveAgainstBuild(benchmark::State& state) {
    Track2km& t = Shared();
    Clock::duration measured{}, baseline{};
    int created = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(RacetrackMeshBuilder::Build(*t.track).Created);
        const auto t1 = Clock::now();
        state.PauseTiming();
        t.Turn(35);
        state.ResumeTiming();
        const auto t2 = Clock::now();
        created = RacetrackMeshBuilder::Update(*t.track).Created;
        const auto t3 = Clock::now();
        state.PauseTiming();
        t.Turn(kOwnTurn);
        state.ResumeTiming();
        baseline += t1 - t0;
        measured += t3 - t2;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["update_ms"] = std::chrono::duration<double, std::milli>(measured).count() / n;
    state.counters["build_ms"] = std::chrono::duration<double, std::milli>(baseline).count() / n;
    state.counters["ratio"] = static_cast<double>(measured.count()) / static_cast<double>(baseline.count());
    state.counters["copies_remade"] = created;
}
BENCHMARK(BM_UpdateOneCurveAgainstBuild)->Unit(benchmark::kMillisecond);

}  // namespace

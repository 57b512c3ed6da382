// Throughput of bending a template mesh along a path (RacetrackMeshWarp::WarpMeshToCurves)
// against a baseline that only copies the same vertex arrays (positions, normals, first
// texture-coordinate channel) into the same mesh, timed in turn in each iteration. The
// counter "ratio" is baseline time / warp time: the warp's throughput as a fraction of the
// copy's (vertices per second are reported for both).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/scene/world.h"
#include "track/racetrack_path.h"
#include "track_mesh/racetrack_builder_mesh.h"

namespace {

using platform::Matrix4x4;
using platform::Vector2;
using platform::Vector3;
using Clock = std::chrono::steady_clock;

// A 10 m road template: 17 vertices across, a row every 0.5 m.
constexpr int kColumns = 17;
constexpr int kRows = 21;

struct Setup {
    Setup() {
        platform::SceneObject& root = world.CreateObject("Track");
        for (int i = 0; i < 4; ++i) {
            RacetrackCurve& c = world.CreateObject("Curve", &root.GetTransform()).AddComponent<RacetrackCurve>();
            c.Length = 25;
            c.Angles = Vector3(i % 2 == 0 ? -3.0f : 3.0f, i % 2 == 0 ? 40.0f : -40.0f, i % 2 == 0 ? -10.0f : 10.0f);
            curves.push_back(&c);
        }
        section.Path = std::make_shared<const RacetrackPath>(curves, RacetrackPathParams{});
        section.StartZ = 40;
        section.EndZ = 50;
        std::vector<int32_t> tris;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                info.Vertices.push_back({-4.0f + 0.5f * static_cast<float>(c), 0, 0.5f * static_cast<float>(r)});
                info.Normals.push_back({0, 1, 0});
                info.UV.push_back({static_cast<float>(c), static_cast<float>(r)});
                if (r > 0 && c > 0) {
                    const int a = (r - 1) * kColumns + c - 1;
                    tris.insert(tris.end(), {a, a + kColumns, a + 1, a + 1, a + kColumns, a + kColumns + 1});
                }
            }
        mesh.SetVertices(info.Vertices);
        mesh.SetNormals(info.Normals);
        mesh.SetUV(0, info.UV);
        mesh.SetTriangles(tris, 0);
        templateInfo = {0, 10, 10};
    }

    platform::World world;
    std::vector<RacetrackCurve*> curves;
    RacetrackPathSection section;
    RacetrackMeshInfoCache::VertexInfo info;
    RacetrackMeshInfoCache::TemplateInfo templateInfo;
    platform::Mesh mesh;
};

void Warp(Setup& s) {
    RacetrackMeshWarp::WarpMeshToCurves(s.mesh, s.templateInfo, s.info, s.section, 1, Matrix4x4::Identity(),
                                        Matrix4x4::Identity(), Matrix4x4::Identity(),
                                        RacetrackWidenRanges::Ranges::zero(), false);
}

void Copy(Setup& s) {
    s.mesh.SetVertices(std::vector<Vector3>(s.info.Vertices));
    s.mesh.SetNormals(std::vector<Vector3>(s.info.Normals));
    s.mesh.SetUV(0, std::vector<Vector2>(s.info.UV));
}

void BM_WarpAgainstCopy(benchmark::State& state) {
    Setup s;
    Clock::duration warp{}, copy{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Warp(s);
        const auto t1 = Clock::now();
        Copy(s);
        copy += Clock::now() - t1;
        warp += t1 - t0;
        benchmark::DoNotOptimize(s.mesh.Vertices().data());
    }
    const double n = static_cast<double>(state.iterations()) * kRows * kColumns;
    state.counters["warp_vertices_per_s"] = n / std::chrono::duration<double>(warp).count();
    state.counters["copy_vertices_per_s"] = n / std::chrono::duration<double>(copy).count();
    state.counters["ratio"] = static_cast<double>(copy.count()) / static_cast<double>(warp.count());
}
BENCHMARK(BM_WarpAgainstCopy);

}  // namespace

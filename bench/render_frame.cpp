// CPU cost of working out a frame's draw list (RenderSystem::BuildFrame: culling mask,
// frustum test, material order, transparent sort) for N mesh renderers in front of one
// camera, against a baseline walk of the same renderers that only reads each one's world
// bounds (the least any renderer must do per frame), measured in the same run.
//
// Each iteration times both; the counter "ratio" = draw list time / baseline time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/app/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform;

// N quads spread over a grid in front of a camera, with eight materials, one in eight
// transparent.
struct Scene {
    explicit Scene(int n) {
        SceneObject& cam = world.CreateObject("Camera");
        cam.SetTag(Camera::kMainCameraTag);
        cam.AddComponent<Camera>().farClipPlane = 5000;
        auto mesh = std::make_shared<Mesh>("Quad");
        mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
        std::shared_ptr<Material> materials[8];
        for (int i = 0; i < 8; ++i) {
            materials[i] = std::make_shared<Material>();
            materials[i]->transparent = i == 7;
        }
        for (int i = 0; i < n; ++i) {
            // A grid of 40 × 40 quads, one grid behind the other.
            const int column = i % 40;
            const int row = (i / 40) % 40;
            const int grid = i / 1600;
            SceneObject& o = world.CreateObject("Quad");
            o.GetTransform().SetPosition({static_cast<float>(column) - 20.0f, static_cast<float>(row) - 20.0f,
                                          30.0f + static_cast<float>(grid)});
            o.AddComponent<MeshFilter>().mesh = mesh;
            o.AddComponent<MeshRenderer>().materials = {materials[i % 8]};
        }
    }
    Engine engine;
    World& world = engine.GetWorld();
};

void BM_DrawListAgainstBaseline(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    RenderSystem& rs = scene.world.GetSystem<RenderSystem>();
    double listTime = 0;
    double baseTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        RenderFrame frame = rs.BuildFrame(scene.world);
        benchmark::DoNotOptimize(frame.views.data());
        auto t1 = Clock::now();
        float sum = 0;
        for (Renderer* r : scene.world.FindObjectsOfType<Renderer>())
            if (r->Enabled()) sum += r->WorldBounds().center.z;
        benchmark::DoNotOptimize(sum);
        auto t2 = Clock::now();
        listTime += std::chrono::duration<double>(t1 - t0).count();
        baseTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = baseTime > 0 ? listTime / baseTime : 0;
    state.counters["us_per_frame"] = listTime / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_DrawListAgainstBaseline)->Arg(100)->Arg(1000)->Arg(5000);

}  // namespace

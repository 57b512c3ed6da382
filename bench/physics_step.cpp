// One physics step of 8 heavy spheres (r 1 m, 100 kg) rolling on a static mesh of 20,000
// triangles: Bullet alone (the baseline) and our Physics system (sync, our integration,
// the Bullet step, write-back, contact events). Compare the two in the same run.
#include <benchmark/benchmark.h>

#include "bench/physics_bench_support.h"
#include "platform/physics/physics.h"
#include "tests/support/test_world.h"

namespace {

constexpr int kCells = 100;  // 100 × 100 quads = 20,000 triangles
constexpr int kSpheres = 8;

void BM_BulletAlone(benchmark::State& state) {
    auto mesh = trike_bench::GridMesh(kCells, 2);
    trike_bench::BulletBaseline baseline(*mesh, kSpheres);
    for (auto _ : state) baseline.Step();
}
BENCHMARK(BM_BulletAlone);

void BM_PhysicsSystem(benchmark::State& state) {
    trike_test::TestWorld w;
    auto mesh = trike_bench::GridMesh(kCells, 2);
    w.world.CreateObject("road").AddComponent<platform::MeshCollider>().sharedMesh = mesh;
    for (int i = 0; i < kSpheres; ++i) {
        platform::SceneObject& o = w.world.CreateObject("ball");
        o.GetTransform().SetPosition({-14.0f + 4.0f * i, 1, 0});
        o.AddComponent<platform::SphereCollider>().radius = 1;
        auto& b = o.AddComponent<platform::RigidBody>();
        b.mass = 100;
        b.SetVelocity({0, 0, 15});
    }
    platform::Physics& physics = w.world.GetSystem<platform::Physics>();
    for (auto _ : state) {
        physics.Step(w.world, platform::FramePhase::Physics, 0.02f);
        w.world.DeliverEvents();
    }
}
BENCHMARK(BM_PhysicsSystem);

}  // namespace

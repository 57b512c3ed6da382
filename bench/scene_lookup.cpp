// Cost of the world's per-frame reads over a level-sized world of 10,000 objects, each
// against the way they were answered before the world kept live sets and cached world
// matrices (rebuilt here from public operations, measured in the same run):
//
//   FindObjectsOfType   the world's live set of a type   vs  a depth-first walk of every
//                                                            loaded scene with a cast per component
//   world matrices      cached views, nothing moved       vs  every matrix rebuilt up its chain
//   world matrices      cached views, every root moved    vs  the same rebuild
//
// Each *AgainstBaseline benchmark times both in every iteration and reports the counter
// "ratio" = new time / baseline time (below 1: the new way is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/app/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace {

using platform::Matrix4x4;
using platform::Quaternion;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;
using Clock = std::chrono::steady_clock;

/// The component looked up: one object in ten carries it, like the coins of a level.
class Pickup : public platform::Behaviour {};
TRIKE_COMPONENT(Pickup);
/// Other components on the rest, so a lookup has something to skip.
class Decoration : public platform::Behaviour {};
TRIKE_COMPONENT(Decoration);

constexpr int kRoots = 100;
constexpr int kChildrenPerRoot = 9;
constexpr int kGrandchildrenPerChild = 10;  // 100 + 900 + 9000 = 10,000 objects

/// A level-shaped world: 100 roots, each with 9 children, each with 10 grandchildren
/// (road copies under a track, decorations under a placer), placed off the origin.
class LevelWorld {
public:
    LevelWorld() {
        int n = 0;
        auto make = [&](const char* name, Transform* parent) -> Transform& {
            SceneObject& o = world.CreateObject(name, parent);
            if (n++ % 10 == 0) o.AddComponent<Pickup>();
            else o.AddComponent<Decoration>();
            Transform& t = o.GetTransform();
            t.SetLocalPosition(Vector3(static_cast<float>(n % 17), 0.5f, static_cast<float>(n % 23)));
            t.SetLocalRotation(Quaternion::Euler(0, static_cast<float>(n % 360), 3));
            return t;
        };
        for (int r = 0; r < kRoots; ++r) {
            Transform& root = make("Root", nullptr);
            roots.push_back(&root);
            for (int c = 0; c < kChildrenPerRoot; ++c) {
                Transform& child = make("Child", &root);
                for (int g = 0; g < kGrandchildrenPerChild; ++g) make("Leaf", &child);
            }
        }
        for (SceneObject* r : world.ActiveScene()->RootObjects()) Collect(r->GetTransform());
    }

    platform::Engine engine;
    platform::World& world = engine.GetWorld();
    std::vector<Transform*> roots;
    std::vector<Transform*> all;

private:
    void Collect(Transform& t) {
        all.push_back(&t);
        for (Transform* c : t.Children()) Collect(*c);
    }
};

LevelWorld& Level() {
    static LevelWorld level;
    return level;
}

// ---- the baselines: how the answers were found before ----

template <class T> std::vector<T*> WalkAndCast(platform::World& world) {
    std::vector<T*> out;
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (const auto& c : o.Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
        for (Transform* child : o.GetTransform().Children()) visit(child->GetSceneObject());
    };
    for (platform::Scene* s : world.LoadedScenes())
        for (SceneObject* r : s->RootObjects()) visit(*r);
    for (SceneObject* r : world.PersistentScene().RootObjects()) visit(*r);
    return out;
}

Matrix4x4 RebuiltMatrix(const Transform& t) {
    const Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    return t.Parent() ? RebuiltMatrix(*t.Parent()) * local : local;
}

float ReadCached(const std::vector<Transform*>& all) {
    float sink = 0;
    for (const Transform* t : all) sink += t->LocalToWorldMatrix().m[0][3];
    return sink;
}

float ReadRebuilt(const std::vector<Transform*>& all) {
    float sink = 0;
    for (const Transform* t : all) sink += RebuiltMatrix(*t).m[0][3];
    return sink;
}

void MoveRoots(const std::vector<Transform*>& roots, float x) {
    for (Transform* r : roots) r->SetLocalPosition(Vector3(x, 0, 0));
}

// Runs prepare (untimed), then the new way and the baseline, timing each, every iteration;
// reports their times and the counter "ratio" = new time / baseline time.
template <class Prepare, class New, class Baseline>
void AgainstBaseline(benchmark::State& state, Prepare prepare, New now, Baseline baseline) {
    Clock::duration nowTime{}, baselineTime{};
    for (auto _ : state) {
        prepare();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(now());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(baseline());
        const auto t2 = Clock::now();
        nowTime += t1 - t0;
        baselineTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["new_us"] = std::chrono::duration<double, std::micro>(nowTime).count() / n;
    state.counters["baseline_us"] = std::chrono::duration<double, std::micro>(baselineTime).count() / n;
    state.counters["ratio"] = static_cast<double>(nowTime.count()) / static_cast<double>(baselineTime.count());
}

// ---- FindObjectsOfType ----

void BM_FindObjectsOfType(benchmark::State& state) {
    LevelWorld& level = Level();
    for (auto _ : state) benchmark::DoNotOptimize(level.world.FindObjectsOfType<Pickup>());
}
BENCHMARK(BM_FindObjectsOfType);

void BM_BaselineWalkAndCast(benchmark::State& state) {
    LevelWorld& level = Level();
    for (auto _ : state) benchmark::DoNotOptimize(WalkAndCast<Pickup>(level.world));
}
BENCHMARK(BM_BaselineWalkAndCast);

void BM_FindObjectsOfTypeAgainstBaseline(benchmark::State& state) {
    LevelWorld& level = Level();
    AgainstBaseline(
        state, [] {}, [&] { return level.world.FindObjectsOfType<Pickup>(); },
        [&] { return WalkAndCast<Pickup>(level.world); });
}
BENCHMARK(BM_FindObjectsOfTypeAgainstBaseline);

// ---- world matrices ----

void BM_WorldMatricesStillAgainstBaseline(benchmark::State& state) {
    LevelWorld& level = Level();
    AgainstBaseline(
        state, [] {}, [&] { return ReadCached(level.all); }, [&] { return ReadRebuilt(level.all); });
}
BENCHMARK(BM_WorldMatricesStillAgainstBaseline);

void BM_WorldMatricesMovedAgainstBaseline(benchmark::State& state) {
    LevelWorld& level = Level();
    float x = 0;
    AgainstBaseline(
        state, [&] { MoveRoots(level.roots, x += 1.0f); },  // every transform is stale
        [&] { return ReadCached(level.all); }, [&] { return ReadRebuilt(level.all); });
}
BENCHMARK(BM_WorldMatricesMovedAgainstBaseline);

}  // namespace

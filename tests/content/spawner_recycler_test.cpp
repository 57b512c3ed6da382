// The recycler's distance rules (show, hide, queue), its delays and its three strategies.
#include "content/spawner_recycler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "tests/support/test_world.h"

using platform::SceneObject;
using platform::Transform;
using platform::Vector3;

namespace {

// Opens the protected spawning operations and records every SpawnAll distance.
class ProbeSpawner : public SpawnerRecycler {
public:
    std::vector<float> spawnCalls;
    using SpawnerRecycler::GetInstance;
    using SpawnerRecycler::PreSpawn;
    using SpawnerRecycler::SetInstance;

protected:
    // Nothing is created here, so the managed list holds just the placed children and whatever a
    // test asks for through GetInstance.
    void SpawnAll(float distance) override { spawnCalls.push_back(distance); }
};

// A call made between frames belongs to the next frame; its zero wait ends in the frame after.
constexpr int kFramesToNextWait = 2;

struct Placed {
    std::string name;
    Vector3 position;
};

// A recycler whose children (placed in the scene) are the managed objects.
struct RecyclerScene {
    // The world is declared first because the root object is created in it during member
    // initialisation.
    trike_test::TestWorld w;
    SceneObject& root = w.Object("Recycler");
    ProbeSpawner* recycler = nullptr;

    void Build(std::initializer_list<Placed> children, RecycleStrategy strategy = RecycleStrategy::Pool,
               RecycleType type = RecycleType::Distance, bool spawnRuntime = false) {
        // The recycler collects its children on activation. The root therefore stays inactive
        // until the settings are in place and the children exist; otherwise it would start with an
        // empty list.
        root.SetActive(false);
        recycler = &root.AddComponent<ProbeSpawner>();
        recycler->spawnRuntime = spawnRuntime;
        recycler->strategy = strategy;
        recycler->recycleType = type;
        for (const Placed& p : children) w.Object(p.name, &root.GetTransform()).GetTransform().SetPosition(p.position);
        root.SetActive(true);
    }
    // The result of Find is used without a null check, so the name must belong to an existing
    // child. Hidden children are found as well.
    SceneObject& Child(const std::string& name) { return root.GetTransform().Find(name)->GetSceneObject(); }
    bool IsSpawned(const std::string& name) {
        // Entries can be empty after an object is destroyed or when a strategy returned none, so
        // the reference is tested before its name is read.
        for (const auto& t : recycler->Spawned())
            if (t && t->Name() == name) return true;
        return false;
    }
    // The cast is unchecked and valid just for a scene built with the Pool strategy.
    size_t PoolSize() { return static_cast<PoolRecycleStrategy*>(recycler->Strategy())->Pool().size(); }
};

}  // namespace

TEST(SpawnerRecycler, ChildrenInChildOrderAreManagedWithoutRuntimeSpawning) {
    RecyclerScene s;
    // The z values are out of order on purpose, so sorting by distance would be noticed.
    s.Build({{"A", {0, 0, 30}}, {"B", {0, 0, 10}}, {"C", {0, 0, 20}}});
    ASSERT_EQ(s.recycler->Spawned().size(), 3u);
    EXPECT_EQ(s.recycler->Spawned()[0]->Name(), "A");
    EXPECT_EQ(s.recycler->Spawned()[1]->Name(), "B");
    EXPECT_EQ(s.recycler->Spawned()[2]->Name(), "C");
    s.w.Step();
    EXPECT_TRUE(s.recycler->spawnCalls.empty()) << "no pre-spawn without spawnRuntime";
}

TEST(SpawnerRecycler, RuntimeSpawningClearsPlacedChildrenAndPreSpawnsInSteps) {
    RecyclerScene s;
    s.Build({{"A", {0, 0, 5}}, {"B", {0, 0, 6}}}, RecycleStrategy::Pool, RecycleType::Distance, true);
    EXPECT_TRUE(s.recycler->Spawned().empty());
    s.w.Step();
    EXPECT_EQ(s.root.GetTransform().ChildCount(), 0) << "children placed in the scene are destroyed";

    // Start ran PreSpawn(spawnDistance 100, 0.2): 0 first, then steps summed in single precision.
    const std::vector<float>& calls = s.recycler->spawnCalls;
    // 100 / 0.2 gives 500 steps. The rounding error of the running sum can let one more value slip
    // in below 100, so 501 is accepted too.
    ASSERT_GE(calls.size(), 500u);
    EXPECT_LE(calls.size(), 501u);
    EXPECT_EQ(calls.front(), 0.0f);
    EXPECT_LT(calls.back(), 100.0f);
    EXPECT_GT(calls.back(), 99.7f);
    // Exact equality holds because the test repeats the same single-precision addition.
    for (size_t i = 1; i < calls.size(); ++i) ASSERT_EQ(calls[i], calls[i - 1] + 0.2f) << "call " << i;

    // SetDistance spawns up to spawnDistance ahead of d.
    s.recycler->spawnCalls.clear();
    s.recycler->SetDistance(12.5f);
    EXPECT_EQ(s.recycler->spawnCalls, std::vector<float>{112.5f});
}

TEST(SpawnerRecycler, PreSpawnCallsNothingForAnEmptyRange) {
    RecyclerScene s;
    s.Build({});
    // The end of the range is excluded, so a length of 0 does not even produce the first call at
    // distance 0.
    s.recycler->PreSpawn(0, 0.2f);
    s.recycler->PreSpawn(-5, 0.2f);
    EXPECT_TRUE(s.recycler->spawnCalls.empty());
}

TEST(SpawnerRecycler, HidesBeyondSpawnDistanceAndShowsWithinIt) {
    RecyclerScene s;
    s.Build({{"Edge", {0, 0, 100}}, {"Beyond", {0, 0, 100.5f}}});
    s.recycler->SetDistance(0);
    EXPECT_TRUE(s.Child("Edge").ActiveSelf()) << "z = spawnDistance + d stays shown";
    EXPECT_FALSE(s.Child("Beyond").ActiveSelf());
    // The reach is now 100 + 0.5 = 100.5, exactly where the object stands. Hiding had left it in
    // the managed list, which is what allows it to be shown again.
    s.recycler->SetDistance(0.5f);
    EXPECT_TRUE(s.Child("Beyond").ActiveSelf());
    EXPECT_TRUE(s.IsSpawned("Beyond"));
}

TEST(SpawnerRecycler, QueuesOnlyPastRecycleOffsetAndRecyclesAtTheNextWait) {
    RecyclerScene s;
    s.Build({{"A", {0, 0, 5}}});
    // The object is at z = 5 and the offset is 10, so 15 is the exact limit. The comparison is
    // strict, and 15.01 is the first distance tried that passes it.
    s.recycler->SetDistance(15);
    EXPECT_TRUE(s.IsSpawned("A")) << "d = z + recycleOffset is not yet behind";
    s.w.Step();
    EXPECT_EQ(s.PoolSize(), 0u);

    s.recycler->SetDistance(15.01f);
    EXPECT_FALSE(s.IsSpawned("A")) << "queued: removed from the managed list at once";
    s.w.Step();
    EXPECT_EQ(s.PoolSize(), 0u) << "the frame of the call";
    s.w.Step();
    EXPECT_EQ(s.PoolSize(), 1u);
    EXPECT_FALSE(s.Child("A").ActiveSelf()) << "pooled objects are deactivated";
}

TEST(SpawnerRecycler, TimerTypeRecyclesAfterRecycleTimeOfGameTime) {
    RecyclerScene s;
    s.Build({{"A", {0, 0, 5}}}, RecycleStrategy::Pool, RecycleType::Timer);
    EXPECT_TRUE(s.recycler->IsTimeType());
    s.w.Step();
    s.recycler->SetDistance(20);
    EXPECT_FALSE(s.IsSpawned("A"));
    // 59 frames of 1/6 s stay just short of the 10 s wait, and the object remains visible
    // meanwhile. Two more frames make 61 / 6 = 10.17 s.
    s.w.Step(59, 1.0f / 6.0f);  // 9.83 s
    EXPECT_EQ(s.PoolSize(), 0u);
    EXPECT_TRUE(s.Child("A").ActiveSelf());
    s.w.Step(2, 1.0f / 6.0f);  // past 10 s
    EXPECT_EQ(s.PoolSize(), 1u);
}

TEST(SpawnerRecycler, FallenObjectsAreQueuedWhateverTheirZAndOnlyOnce) {
    RecyclerScene s;
    // The second object meets both conditions at once: at distance 0 it is more than 10 m behind
    // and also below y = -10. It must still enter the queue a single time.
    s.Build({{"Fallen ahead", {0, -10.5f, 50}}, {"Fallen behind", {0, -20, -50}}, {"At the edge", {0, -10, 50}}});
    s.recycler->SetDistance(0);
    EXPECT_FALSE(s.IsSpawned("Fallen ahead"));
    EXPECT_FALSE(s.IsSpawned("Fallen behind"));
    EXPECT_TRUE(s.IsSpawned("At the edge")) << "y = −10 has not fallen off";
    s.w.Step(kFramesToNextWait);
    EXPECT_EQ(s.PoolSize(), 2u) << "behind and fallen at once is recycled once";
}

TEST(SpawnerRecycler, QueuedObjectsAreNoLongerShownOrHidden) {
    RecyclerScene s;
    // The timer type keeps the object waiting for seconds, so it is certain to be still queued at
    // the second call.
    s.Build({{"A", {0, -20, 150}}}, RecycleStrategy::Pool, RecycleType::Timer);
    s.recycler->SetDistance(0);  // hidden (beyond reach) and queued (fallen) in one call
    EXPECT_FALSE(s.Child("A").ActiveSelf());
    EXPECT_FALSE(s.IsSpawned("A"));
    // The reach is 60 + 100 = 160, beyond the object's z of 150. It stays hidden because a queued
    // object has left the list that is checked.
    s.recycler->SetDistance(60);  // A would be within reach now
    EXPECT_FALSE(s.Child("A").ActiveSelf());
}

TEST(SpawnerRecycler, PoolHandsOutRecycledObjectsOldestFirstThenCopies) {
    RecyclerScene s;
    s.Build({{"A", {0, 0, 5}}, {"B", {0, 0, 6}}});
    SceneObject& prefab = s.w.Object("Prefab");
    prefab.GetTransform().SetPosition({7, 8, 9});
    // Both objects are past their limits of 15 and 16. The order in which they are queued here
    // decides the order in which the pool returns them.
    s.recycler->SetDistance(100);  // both behind: queued in list order
    s.w.Step(kFramesToNextWait);
    ASSERT_EQ(s.PoolSize(), 2u);

    Transform* first = s.recycler->GetInstance(prefab);
    Transform* second = s.recycler->GetInstance(prefab);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Name(), "A");
    EXPECT_EQ(second->Name(), "B");
    EXPECT_TRUE(first->GetSceneObject().ActiveSelf());
    // The template is ignored when a pooled object is reused, so the caller has to position what
    // it receives.
    EXPECT_EQ(first->Position(), Vector3(0, 0, 5)) << "handed out unchanged, not moved to the template";

    Transform* third = s.recycler->GetInstance(prefab);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Name(), "Prefab") << "an empty pool makes a copy";
    EXPECT_EQ(third->Parent(), &s.root.GetTransform());
    // GetInstance adds its result to the managed list: the two reused objects and the copy make
    // three.
    EXPECT_EQ(s.recycler->Spawned().size(), 3u);
}

TEST(SpawnerRecycler, PoolSkipsPooledObjectsDestroyedElsewhere) {
    trike_test::TestWorld w;
    SceneObject& parent = w.Object("Parent");
    SceneObject& a = w.Object("A", &parent.GetTransform());
    SceneObject& b = w.Object("B", &parent.GetTransform());
    SceneObject& prefab = w.Object("Prefab");
    PoolRecycleStrategy pool;
    pool.RecycleInstance(a.GetTransform());
    pool.RecycleInstance(b.GetTransform());
    w.world.Destroy(a);
    // Destruction takes effect with the frame. After it the pool still holds an entry for A, but
    // an empty one.
    w.Step();
    Transform* got = pool.NewInstance(prefab, parent.GetTransform());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->Name(), "B");
    // The search for a live object discards the dead entry on its way, so nothing is left once B
    // is handed out.
    EXPECT_TRUE(pool.Pool().empty());
}

TEST(SpawnerRecycler, DestroyStrategyDestroysAndAlwaysCopies) {
    RecyclerScene s;
    s.Build({{"A", {0, 0, 5}}}, RecycleStrategy::Destroy);
    SceneObject& prefab = s.w.Object("Prefab");
    s.recycler->SetDistance(100);
    s.w.Step(2);
    EXPECT_EQ(s.root.GetTransform().Find("A"), nullptr);
    Transform* copy = s.recycler->GetInstance(prefab);
    ASSERT_NE(copy, nullptr);
    // The result must be a new object, because handing out the template would let later recycling
    // destroy it.
    EXPECT_NE(copy, &prefab.GetTransform());
    EXPECT_EQ(copy->Parent(), &s.root.GetTransform());
}

TEST(SpawnerRecycler, VisibilityStrategyHidesAndCreatesNothing) {
    RecyclerScene s;
    s.Build({{"A", {0, 0, 5}}}, RecycleStrategy::Visibility);
    SceneObject& prefab = s.w.Object("Prefab");
    s.recycler->SetDistance(100);
    s.w.Step(kFramesToNextWait);
    EXPECT_FALSE(s.Child("A").ActiveSelf());
    // This strategy keeps its objects and never makes new ones, so callers must be ready for a
    // null result.
    EXPECT_EQ(s.recycler->GetInstance(prefab), nullptr);
    ASSERT_EQ(s.recycler->Spawned().size(), 1u) << "the none is appended";
    EXPECT_FALSE(s.recycler->Spawned()[0]);
    s.recycler->SetDistance(100);  // and skipped
    EXPECT_EQ(s.recycler->Spawned().size(), 1u);
}

TEST(SpawnerRecycler, EntriesDestroyedElsewhereAreSkippedNotRemoved) {
    RecyclerScene s;
    s.Build({{"A", {0, 0, 5}}, {"B", {0, 0, 150}}});
    s.w.world.Destroy(s.Child("A"));
    s.w.Step();
    s.recycler->SetDistance(100);
    // The destroyed entry keeps its place, so the indices of the others do not shift. B is still
    // processed after it: 100 + 100 = 200 is beyond its z of 150.
    EXPECT_EQ(s.recycler->Spawned().size(), 2u);
    EXPECT_FALSE(s.recycler->Spawned()[0]);
    EXPECT_TRUE(s.Child("B").ActiveSelf());
}

TEST(SpawnerRecycler, PendingRecyclesAreDroppedWithTheComponentsObject) {
    RecyclerScene s;
    s.Build({{"A", {0, 0, 5}}}, RecycleStrategy::Pool, RecycleType::Timer);
    SceneObject& a = s.Child("A");
    s.recycler->SetDistance(20);
    s.root.SetActive(false);
    // 12 s pass while the root is inactive, longer than the 10 s wait. The recycling must neither
    // happen in that time nor be caught up in the second after reactivation.
    s.w.Step(120, 0.1f);
    s.root.SetActive(true);
    s.w.Step(10, 0.1f);
    EXPECT_EQ(s.PoolSize(), 0u);
    EXPECT_TRUE(a.ActiveSelf());
}

TEST(SpawnerRecycler, StrategiesMapEveryValue) {
    // The map holds factories, so the call creates a strategy. The temporary owner lives until the
    // end of the statement, long enough for the cast to look at it, and at() throws if a value has
    // no entry.
    EXPECT_NE(dynamic_cast<PoolRecycleStrategy*>(SpawnerRecycler::_strategies.at(RecycleStrategy::Pool)().get()),
              nullptr);
    EXPECT_NE(dynamic_cast<DestroyRecycleStrategy*>(SpawnerRecycler::_strategies.at(RecycleStrategy::Destroy)().get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<VisibilityRecycleStrategy*>(SpawnerRecycler::_strategies.at(RecycleStrategy::Visibility)().get()),
        nullptr);
}

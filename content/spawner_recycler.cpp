/*
 * Manages a list of objects that are shown, hidden or recycled as the reported distance changes.
 * Awake has to run first: it makes the strategy that GetInstance and Recycle call, and sets up the
 * list. SetDistance then drives the work, moving objects that fell behind out of _spawned, by way
 * of _helper, into a RecycleAfter routine that gives them to the strategy. A recycled object is
 * managed again only once GetInstance or SetInstance appends it.
 */
#include "content/spawner_recycler.h"

#include <algorithm>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

using platform::Ref;
using platform::SceneObject;
using platform::Transform;

TRIKE_COMPONENT(SpawnerRecycler);

// Holds factories rather than finished strategies, so each recycler gets its own strategy and,
// with Pool, its own pool.
const std::map<RecycleStrategy, std::function<std::unique_ptr<RecycleStrategyBase>()>> SpawnerRecycler::_strategies = {
    {RecycleStrategy::Pool, [] { return std::make_unique<PoolRecycleStrategy>(); }},
    {RecycleStrategy::Destroy, [] { return std::make_unique<DestroyRecycleStrategy>(); }},
    {RecycleStrategy::Visibility, [] { return std::make_unique<VisibilityRecycleStrategy>(); }},
};

// ---- Strategies ----

Transform* PoolRecycleStrategy::NewInstance(const SceneObject& prefab, Transform& parent) {
    // A pooled object destroyed by someone else can no longer be handed out.
    while (!_pool.empty() && !_pool.front()) _pool.erase(_pool.begin());
    // The loop above drops dead entries only from the front, which is enough because objects are
    // only ever taken from there.
    if (_pool.empty()) return &parent.GetWorld().Instantiate(prefab, &parent).GetTransform();
    Transform* instance = _pool.front().Get();
    instance->GetSceneObject().SetActive(true);
    _pool.erase(_pool.begin());
    return instance;
}

void PoolRecycleStrategy::RecycleInstance(Transform& instance) {
    instance.GetSceneObject().SetActive(false);
    _pool.emplace_back(instance);
}

Transform* DestroyRecycleStrategy::NewInstance(const SceneObject& prefab, Transform& parent) {
    return &parent.GetWorld().Instantiate(prefab, &parent).GetTransform();
}

void DestroyRecycleStrategy::RecycleInstance(Transform& instance) {
    instance.GetWorld().Destroy(instance.GetSceneObject());
}

Transform* VisibilityRecycleStrategy::NewInstance(const SceneObject& /*prefab*/, Transform& /*parent*/) {
    return nullptr;
}

void VisibilityRecycleStrategy::RecycleInstance(Transform& instance) { instance.GetSceneObject().SetActive(false); }

// ---- SpawnerRecycler ----

void SpawnerRecycler::Awake() {
    // at() throws std::out_of_range for a strategy value without a factory.
    _recycleStrategy = _strategies.at(strategy)();
    _spawned.clear();
    _helper.clear();
    if (spawnRuntime) {
        // Copy the list first: destruction may change the children while we walk them.
        const std::vector<Transform*> children = GetTransform().Children();
        for (Transform* child : children) GetWorld().Destroy(child->GetSceneObject());
        return;
    }
    for (Transform* child : GetTransform().Children()) _spawned.emplace_back(child);
}

void SpawnerRecycler::Start() {
    if (spawnRuntime) PreSpawn(spawnDistance, 0.2f);
}

void SpawnerRecycler::SpawnAll(float /*distance*/) {}

void SpawnerRecycler::PreSpawn(float distance, float step) {
    // The step must be above 0, or x would never reach a positive distance. The defaults, 100 m in
    // steps of 0.2, make about 500 calls.
    for (float x = 0; x < distance; x += step) SpawnAll(x);
}

Transform* SpawnerRecycler::GetInstance(const SceneObject& prefab) {
    Transform* instance = _recycleStrategy->NewInstance(prefab, GetTransform());
    _spawned.emplace_back(instance);
    return instance;
}

Transform* SpawnerRecycler::SetInstance(Transform* instance) {
    _spawned.emplace_back(instance);
    return instance;
}

void SpawnerRecycler::Recycle(Transform& instance) { _recycleStrategy->RecycleInstance(instance); }

platform::Routine SpawnerRecycler::RecycleAfter(Ref<Transform> instance, float delay) {
    co_await platform::WaitSeconds(delay);
    if (Transform* t = instance.Get()) Recycle(*t);
}

void SpawnerRecycler::SetDistance(float d) {
    // Spawning comes before the pass below, so new objects in the list get their visibility in the
    // same call.
    if (spawnRuntime) SpawnAll(spawnDistance + d);
    const float delay = IsTimeType() ? recycleTime : 0.0f;

    // By index: showing an object runs its callbacks, which may spawn more.
    for (size_t i = 0; i < _spawned.size(); ++i) {
        Transform* t = _spawned[i].Get();
        // Covers objects destroyed elsewhere and the empty entries that GetInstance appends under
        // the Visibility strategy; they stay in the list and are passed over.
        if (t == nullptr) continue;
        SceneObject& object = t->GetSceneObject();
        const platform::Vector3 position = t->Position();
        // With the default settings and d = 50, objects beyond z = 150 are hidden and those with z
        // below 40 are queued for recycling.
        if (position.z > spawnDistance + d) {
            object.SetActive(false);
        } else if (!object.ActiveSelf()) {
            object.SetActive(true);
        }
        // Behind by more than recycleOffset, or fallen off the world: queued once.
        if (d > position.z + recycleOffset || position.y < -10.0f) _helper.emplace_back(t);
    }

    // Erasing waits until the pass is over, since removing entries during it would shift the next
    // object past the index.
    for (const Ref<Transform>& t : _helper) {
        const auto it = std::find(_spawned.begin(), _spawned.end(), t);
        // The object leaves the list before its delay starts, so later SetDistance calls neither
        // queue it again nor change its visibility while it waits.
        if (it != _spawned.end()) _spawned.erase(it);
        StartRoutine(RecycleAfter(t, delay));
    }
    _helper.clear();
}

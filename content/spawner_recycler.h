// Objects laid out along the world z axis ahead of a moving point (decorations or
// obstacles along a straight course): the recycler shows the ones within reach of the
// current distance, hides those further ahead, and hands the ones that fell behind (or
// fell off the world) to a recycle strategy, at once or after a delay of game time.
//
// How an object is obtained and given back is the strategy's choice: pooled for re-use
// (first in, first out), destroyed and created afresh, or only hidden (for objects placed
// in the scene that are never created at run time). Spawning itself (SpawnAll) is left
// to derived spawners; with spawnRuntime off the component's children are the managed
// objects.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/fields/enum_names.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

enum class RecycleStrategy { Pool = 0, Destroy = 1, Visibility = 2 };
TRIKE_ENUM_NAMES(RecycleStrategy, Pool, Destroy, Visibility);

enum class RecycleType { Timer = 0, Distance = 1 };
TRIKE_ENUM_NAMES(RecycleType, Timer, Distance);

/// How a recycler obtains a managed object and gives one back.
class RecycleStrategyBase {
public:
    virtual ~RecycleStrategyBase() = default;
    /// An object for the template under parent, or nullptr when the strategy creates none.
    virtual platform::Transform* NewInstance(const platform::SceneObject& prefab, platform::Transform& parent) = 0;
    /// Takes back an object that fell behind.
    virtual void RecycleInstance(platform::Transform& instance) = 0;
};

/// Keeps recycled objects, deactivated, and hands them out again oldest first.
class PoolRecycleStrategy : public RecycleStrategyBase {
public:
    /// The oldest pooled object, activated and otherwise unchanged (not moved, not
    /// re-parented; the template is not looked at); a new copy of the template under
    /// parent when the pool is empty. Pooled objects destroyed elsewhere are dropped.
    platform::Transform* NewInstance(const platform::SceneObject& prefab, platform::Transform& parent) override;
    /// Deactivates the object and appends it to the pool.
    void RecycleInstance(platform::Transform& instance) override;

    /// The pooled objects, oldest first (entries read as none once destroyed).
    const std::vector<platform::Ref<platform::Transform>>& Pool() const { return _pool; }

private:
    std::vector<platform::Ref<platform::Transform>> _pool;
};

/// Creates a new copy every time and destroys what it takes back.
class DestroyRecycleStrategy : public RecycleStrategyBase {
public:
    platform::Transform* NewInstance(const platform::SceneObject& prefab, platform::Transform& parent) override;
    void RecycleInstance(platform::Transform& instance) override;
};

/// Creates nothing and only hides what it takes back (objects placed in the scene).
class VisibilityRecycleStrategy : public RecycleStrategyBase {
public:
    platform::Transform* NewInstance(const platform::SceneObject& prefab, platform::Transform& parent) override;
    void RecycleInstance(platform::Transform& instance) override;
};

class SpawnerRecycler : public platform::Behaviour {
public:
    /// The strategy class each RecycleStrategy value makes.
    static const std::map<RecycleStrategy, std::function<std::unique_ptr<RecycleStrategyBase>()>> _strategies;

    // ---- Configuration ----
    /// Objects are spawned at run time: children placed under the component in the scene
    /// are destroyed when it is created. Off: those children are the managed objects.
    bool spawnRuntime = true;
    RecycleStrategy strategy = RecycleStrategy::Pool;
    /// Timer: recycle recycleTime seconds of game time after an object falls behind;
    /// Distance: at once (a wait of 0 s).
    RecycleType recycleType = RecycleType::Distance;
    /// Delay of the Timer type, seconds of game time.
    float recycleTime = 10;
    /// How far behind the current distance an object's world z must be before it is
    /// recycled, metres.
    float recycleOffset = 10;
    /// How far ahead of the current distance objects are spawned and shown, metres.
    float spawnDistance = 100;

    template <class V> void Fields(V& v) {
        v("spawnRuntime", spawnRuntime);
        v("strategy", strategy);
        v("recycleType", recycleType);
        v("recycleTime", recycleTime);
        v("recycleOffset", recycleOffset);
        v("spawnDistance", spawnDistance);
    }

    bool IsTimeType() const { return recycleType == RecycleType::Timer; }

    /// Creates the strategy and collects (or, with spawnRuntime, clears) the children.
    void Awake() override;
    /// With spawnRuntime: PreSpawn(spawnDistance, 0.2).
    void Start() override;

    /// Reports the current distance along world z (metres): spawns up to spawnDistance
    /// ahead, hides objects beyond it, shows those within it, and queues for recycling
    /// those more than recycleOffset behind or below y = −10.
    void SetDistance(float d);

    /// The managed objects, in list order (entries read as none once destroyed).
    const std::vector<platform::Ref<platform::Transform>>& Spawned() const { return _spawned; }
    /// The strategy made when the component was created (nullptr before).
    RecycleStrategyBase* Strategy() const { return _recycleStrategy.get(); }

protected:
    /// Spawns every object that belongs up to distance (metres); nothing here.
    virtual void SpawnAll(float distance);
    /// SpawnAll(x) for x = 0, step, 2·step, … while x < distance (x summed in single precision).
    virtual void PreSpawn(float distance, float step);
    /// An object from the strategy for the template, under this object; appended to the
    /// managed list even when it is none (the Visibility strategy creates nothing).
    platform::Transform* GetInstance(const platform::SceneObject& prefab);
    /// Appends an object made elsewhere to the managed list.
    platform::Transform* SetInstance(platform::Transform* instance);

    // Read by no logic; kept for derived spawners.
    float _distance = 0;

private:
    void Recycle(platform::Transform& instance);
    // Waits delay seconds of game time, then hands the object to the strategy (unless it
    // was destroyed in the meantime).
    platform::Routine RecycleAfter(platform::Ref<platform::Transform> instance, float delay);

    std::unique_ptr<RecycleStrategyBase> _recycleStrategy;
    std::vector<platform::Ref<platform::Transform>> _spawned;
    // Scratch list of one SetDistance call, kept so the call does not allocate.
    std::vector<platform::Ref<platform::Transform>> _helper;
};

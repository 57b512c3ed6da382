/*
 * Makes a single random choice when the component wakes and instantiates that template under its
 * own transform. Both failure checks come before the copy and end the method.
 */
#include "content/random_object_spawner.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(RandomObjectSpawner);

void RandomObjectSpawner::Awake() {
    if (Prefabs.empty()) {
        platform::Log::Error("RandomObjectSpawner on " + platform::Quoted(Name()) + " has no Prefabs to choose from");
        return;
    }
    // The upper bound is excluded for integers, so three templates give 0, 1 or 2.
    const int index = platform::Random::Range(0, static_cast<int>(Prefabs.size()));
    platform::Transform* prefab = Prefabs[static_cast<size_t>(index)].Get();
    if (prefab == nullptr) {
        platform::Log::Error("RandomObjectSpawner on " + platform::Quoted(Name()) + ": Prefabs[" +
                             std::to_string(index) + "] is none");
        return;
    }
    GetWorld().Instantiate(prefab->GetSceneObject(), &GetTransform());
}

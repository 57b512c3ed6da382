#include "content/collector.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(Collector);

void Collector::OnTriggerEnter(platform::Collider& other) {
    if (!Enabled()) return;
    platform::SceneObject& object = other.GetSceneObject();
    if (!object.CompareTag(Collectible::kTag)) return;
    if (auto* collectible = object.GetComponent<Collectible>()) Handle(*collectible, GetSceneObject());
}

void Collector::Handle(Collectible& collectible, platform::SceneObject& collector) {
    // A coin pays once. Its object goes only at the end of the frame, so a second touch
    // before then (another collider, another trike) must find it paid; so must a later
    // touch of a coin left in place for want of a handler.
    if (collectible.Collected() || collectible.GetSceneObject().IsDestroyPending()) return;
    collectible.MarkCollected();
    collectible.OnCollectAction();

    WorldToUi* h = nullptr;
    for (const platform::Ref<WorldToUi>& handler : handlers) {
        if (handler && handler->id == collectible.id) {
            h = handler.Get();
            break;
        }
    }
    if (!h) {
        if (_unmatchedIds.insert(collectible.id).second)
            platform::Log::Warning(fmt::format("Collector on {}: no handler for the collectible id {} (coin {})",
                                               platform::Quoted(Name()), platform::Quoted(collectible.id),
                                               platform::Quoted(collectible.Name())));
        return;
    }

    if (collectible.collectMethod == CollectMethod::JumpToPlayer) {
        collectible.Collect(collector.GetTransform());
        collectible.OnCollected();
        h->Bump();
        return;
    }
    platform::SceneObject& c = collectible.GetClone();
    platform::World& world = GetWorld();
    // The coin itself is gone when the copy arrives; the copy carries the same Collectible,
    // so it refreshes the counter in the coin's stead.
    h->MoveObject(c, [&world](platform::SceneObject& copy) {
        if (auto* picture = copy.GetComponent<Collectible>()) picture->OnCollected();
        world.Destroy(copy);
    });
    world.Destroy(collectible.GetSceneObject());
}

/*
 * Swaps what the rider wears at one of two points for a copy of an item's prefab.
 */
#include "game/inventory.h"

#include <vector>

#include "game/item_data.h"
#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(Inventory);

void Inventory::SetItem(const ItemData& item) {
    platform::Transform* slot = nullptr;
    if (item.type == ItemType::Attachment) slot = antennaSlot.Get();
    else if (item.type == ItemType::Helmet) slot = helmetSlot.Get();
    // Covers both an item kind that is not worn and a point not set in the scene.
    if (!slot) return;
    const platform::SceneObject* prefab = item.prefab.Get();
    // Checked before anything is removed, so the old item stays.
    if (!prefab) {
        platform::Log::Warning("Item " + platform::Quoted(item.Name()) + " has no prefab to wear; " +
                               platform::Quoted(slot->GetSceneObject().Name()) + " keeps what it holds");
        return;
    }
    platform::World& world = GetWorld();
    // Collected first, so the walk over Children() ends before any destruction starts.
    std::vector<platform::SceneObject*> worn;
    for (platform::Transform* child : slot->Children()) worn.push_back(&child->GetSceneObject());
    for (platform::SceneObject* object : worn) world.Destroy(*object);
    world.Instantiate(*prefab, slot);
}

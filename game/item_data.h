// game: ItemData, one item the rider can earn: a data asset, written as a data component on
// the root of a file under assets/items/ and named from scenes as "@items/<file>.json":
//
//   { "objects": [ { "name": "Red Helmet", "components": [ { "type": "ItemData",
//       "id": "helmet-red", "itemType": "Helmet", "itemName": "Red Helmet",
//       "icon": "items/icons/helmet_red.png", "prefab": "@items/models/helmet_red.json",
//       "color": [1, 0, 0, 1], "unlockLevel": 3 } ] } ] }
//
// The kind is written "itemType" ("type" names the component). Every field may be left
// out and keeps the default below. The file is read by the scene file reader, so a bad
// value is refused with the file's path and the field's JSON path, and an item file is
// loaded once per world however many scenes name it.
#pragma once

#include <cstdint>
#include <string>

#include "game/item_type.h"
#include "platform/core/color.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"

class ItemData : public platform::Component {
public:
    /// Identifier of the item; nothing here reads it.
    std::string id;
    ItemType type = ItemType::Helmet;
    /// The name the unlock popup shows.
    std::string itemName;
    /// Picture file under the asset directory that the unlock popup shows.
    std::string icon;
    /// The object (a template root, "@templates/...") placed on the rider when worn.
    platform::Ref<platform::SceneObject> prefab;
    /// Nothing here reads it.
    platform::Color color = platform::Color::White();
    /// Number of levels passed at which the item unlocks.
    std::int32_t unlockLevel = 0;

    template <class V> void Fields(V& v) {
        v("id", id);
        v("itemType", type);
        v("itemName", itemName);
        v("icon", icon);
        v("prefab", prefab);
        v("color", color);
        v("unlockLevel", unlockLevel);
    }
    /// Refuses an icon path that leaves the asset directory.
    void CheckFields(platform::FieldReadContext& ctx) const;

    bool IsBehaviour() const override { return false; }
};

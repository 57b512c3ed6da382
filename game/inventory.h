// game: Inventory, the two places on the player's rider where worn items go: the
// attachment point (an antenna, say) and the helmet point. Wearing an item replaces
// whatever its point held by a copy of the item's object.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

class ItemData;

class Inventory : public platform::Behaviour {
public:
    /// Where an Attachment goes.
    platform::Ref<platform::Transform> antennaSlot;
    /// Where a Helmet goes.
    platform::Ref<platform::Transform> helmetSlot;

    template <class V> void Fields(V& v) {
        v("antennaSlot", antennaSlot);
        v("helmetSlot", helmetSlot);
    }

    /// Puts a copy of the item's object on its point (keeping the object's own local
    /// placement), after removing what was there (gone at the end of the frame). Items of
    /// the other kinds, and a point left empty in the scene, change nothing; an item
    /// without an object logs one warning naming it and leaves the point as it was.
    void SetItem(const ItemData& item);
};

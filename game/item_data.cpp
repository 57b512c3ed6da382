/*
 * Refuses item data whose icon path leads outside the asset directory.
 */
#include "game/item_data.h"

#include "platform/fields/quote.h"
#include "platform/scene/asset_cache.h"
#include "platform/scene/registry.h"

TRIKE_COMPONENT(ItemData);

void ItemData::CheckFields(platform::FieldReadContext& ctx) const {
    // An empty icon passes, since the field is optional.
    if (!icon.empty() && !platform::AssetPathStaysBelow(icon))
        ctx.Fail("icon " + platform::Quoted(icon) + " is not a path under the asset directory");
}

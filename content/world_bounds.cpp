/*
 * Copies a followed transform's ground position onto its own object.
 */
#include "content/world_bounds.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(WorldBounds);

void WorldBounds::Update() {
    const platform::Transform* follow = Follow.Get();
    if (follow == nullptr) return;
    const platform::Vector3 target = follow->Position();
    platform::Transform& own = GetTransform();
    // Own y is read afresh each time, so a height changed elsewhere is kept.
    own.SetPosition({target.x, own.Position().y, target.z});
}

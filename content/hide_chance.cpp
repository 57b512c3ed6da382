/*
 * Decides once, at Start: with Chance 0.5 a draw of 0.3 removes the object, 0.5 keeps it.
 */
#include "content/hide_chance.h"

#include "platform/core/random.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(HideChance);

void HideChance::Start() {
    const float r = platform::Random::Value();
    if (r < Chance) GetWorld().Destroy(GetSceneObject());
}

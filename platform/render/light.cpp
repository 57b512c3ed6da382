/*
 * Picks the sun and the render settings by scanning the world: the first enabled match in
 * FindObjectsOfType order wins, and callers get null when there is none.
 */
#include "platform/render/light.h"

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace platform {

TRIKE_COMPONENT(Light);
TRIKE_COMPONENT(RenderSettings);

Light* Light::Sun(World& world) {
    for (Light* l : world.FindObjectsOfType<Light>())
        if (l->Enabled() && l->type == LightType::Directional) return l;
    return nullptr;
}

RenderSettings* RenderSettings::Current(World& world) {
    for (RenderSettings* s : world.FindObjectsOfType<RenderSettings>())
        if (s->Enabled()) return s;
    return nullptr;
}

}  // namespace platform

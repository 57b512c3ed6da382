/*
 * Applies a zone's options and width to its label and body, skipping whichever of the two is not
 * set.
 */
#include "race/multiplier_zone.h"

#include <string>

#include "platform/render/mesh_renderer.h"
#include "platform/scene/registry.h"

TRIKE_COMPONENT(MultiplierZone);

void MultiplierZone::SetMultiplier(const MultiplierZoneOptions& options) {
    _options = options;
    if (platform::TextLabel* label = textfield.Get()) label->text = "x" + std::to_string(options.multiplier);
    if (platform::Transform* body = zone.Get()) {
        if (auto* renderer = body->GetComponent<platform::MeshRenderer>()) {
            // Only the first material slot is replaced, and further slots keep theirs; an empty
            // list gets its first entry here, because front() needs one.
            if (renderer->materials.empty()) renderer->materials.push_back(options.material);
            else renderer->materials.front() = options.material;
        }
    }
}

void MultiplierZone::SetWidth(float w) {
    platform::Transform* body = zone.Get();
    if (!body) return;
    platform::Vector3 scale = body->LocalScale();
    scale.x = w;
    body->SetLocalScale(scale);
}

/*
 * Derives the sprite's world box from a local box of its size, with zero thickness, centred on the
 * origin.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/render/quad_bounds.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

namespace platform {

TRIKE_COMPONENT(SpriteRenderer);

Bounds SpriteRenderer::WorldBounds() const {
    return LocalBoxToWorld(GetTransform().LocalToWorldMatrix(), Vector3::Zero(), {size.x, size.y, 0.0f});
}

}  // namespace platform

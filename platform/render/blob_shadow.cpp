/*
 * Registers the component and bounds its disc by a box of zero height, centred offset metres down
 * the local y axis.
 */
#include "platform/render/blob_shadow.h"

#include "platform/render/quad_bounds.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

namespace platform {

TRIKE_COMPONENT(BlobShadow);

Bounds BlobShadow::WorldBounds() const {
    return LocalBoxToWorld(GetTransform().LocalToWorldMatrix(), {0.0f, -offset, 0.0f}, {size, 0.0f, size});
}

}  // namespace platform

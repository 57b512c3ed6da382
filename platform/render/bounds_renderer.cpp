/*
 * Bounds an object by placing its local box's corners in the world and growing a minimum and
 * maximum around them.
 */
#include "platform/render/bounds_renderer.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace platform {

TRIKE_COMPONENT(BoundsRenderer);

Bounds BoundsRenderer::WorldBounds() const {
    const Matrix4x4 worldFromLocal = GetTransform().LocalToWorldMatrix();
    const Vector3 half = size * 0.5f;
    Vector3 min;
    Vector3 max;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the side in x, y and z: i = 5 gives +x, −y, +z.
        const Vector3 corner(center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                             center.z + ((i & 4) ? half.z : -half.z));
        const Vector3 p = worldFromLocal.MultiplyPoint3x4(corner);
        min = i == 0 ? p : Vector3::Min(min, p);
        max = i == 0 ? p : Vector3::Max(max, p);
    }
    return Bounds::FromMinMax(min, max);
}

}  // namespace platform

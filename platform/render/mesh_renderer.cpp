/*
 * Finds a mesh's world box by carrying its local bounds through the object's transform, looking up
 * the MeshFilter afresh on each call.
 */
#include "platform/render/mesh_renderer.h"

#include <fmt/format.h>

#include "platform/fields/fields.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace platform {

TRIKE_COMPONENT(MeshFilter);
TRIKE_COMPONENT(MeshRenderer);

Bounds MeshRenderer::WorldBounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    if (filter == nullptr || !filter->mesh) return Bounds(m.MultiplyPoint(Vector3::Zero()), Vector3::Zero());
    const Bounds local = filter->mesh->GetBounds();
    const Vector3 lo = local.Min();
    const Vector3 hi = local.Max();
    Bounds out(m.MultiplyPoint(lo), Vector3::Zero());
    // Bits 0, 1 and 2 of i pick hi over lo for x, y and z: i = 5 gives (hi.x, lo.y, hi.z). Corner
    // 0 already seeds the box; the rest are needed because rotation can make any corner outermost.
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(
            m.MultiplyPoint({(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z}));
    return out;
}

}  // namespace platform

// The world box of a box given in an object's local space: shared by the renderers whose
// extent is a simple local shape (sprites, text, blob shadows).
#pragma once

#include "platform/core/bounds.h"
#include "platform/core/matrix4x4.h"

namespace platform {

/// The axis-aligned world box around the eight corners of a local box (centre and full
/// size in local units) placed by worldFromLocal.
inline Bounds LocalBoxToWorld(const Matrix4x4& worldFromLocal, Vector3 center, Vector3 size) {
    const Vector3 lo = center - size * 0.5f;
    const Vector3 hi = center + size * 0.5f;
    Bounds out(worldFromLocal.MultiplyPoint3x4(lo), Vector3::Zero());
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(worldFromLocal.MultiplyPoint3x4(
            {(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z}));
    return out;
}

}  // namespace platform

// A renderer that is only a box in its object's local space: it draws nothing and
// stands in where just the extent of something drawn matters (invisible volumes,
// headless tests of code that measures renderers).
#pragma once

#include "platform/core/vector3.h"
#include "platform/render/renderer.h"

namespace platform {

class BoundsRenderer : public Renderer {
public:
    /// Centre of the box in the object's local space, metres.
    Vector3 center;
    /// Full size of the box in the object's local space, metres.
    Vector3 size = Vector3::One();

    template <class V> void Fields(V& v) {
        v("center", center);
        v("size", size);
    }

    /// The world box around the eight corners of the local box placed by the object's
    /// local-to-world matrix (rotation and scale included).
    Bounds WorldBounds() const override;
};

}  // namespace platform

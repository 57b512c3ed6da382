// Blob shadows: a soft dark disc under an object, the renderer's stand-in for sun shadows
// (cheap enough for software rasterisers and phones alike). The disc lies in the plane of
// the object's local x–z axes, offset metres below the object along its local −y, so it
// follows a trike's tilt over banked road. Drawn with the transparent surfaces while the
// sun casts shadows (Light::shadows).
#pragma once

#include "platform/render/renderer.h"

namespace platform {

class BlobShadow : public Renderer {
public:
    /// Diameter of the disc, metres.
    float size = 1.5f;
    /// Distance from the object down to the disc along local −y, metres.
    float offset = 0.5f;
    /// Darkness at the centre, 0 (none) to 1 (black).
    float opacity = 0.5f;

    template <class V> void Fields(V& v) {
        v("size", size);
        v("offset", offset);
        v("opacity", opacity);
    }

    /// The square around the disc, placed in the world.
    Bounds WorldBounds() const override;
};

}  // namespace platform

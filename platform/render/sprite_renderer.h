// Sprites: a flat textured quad in the object's local x–y plane, centred on the object,
// facing along its −z (towards a camera that looks along +z at it). Drawn blended by
// alpha with the transparent surfaces.
#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/render/renderer.h"

namespace platform {

class SpriteRenderer : public Renderer {
public:
    /// Image under the asset directory; empty draws the colour alone.
    std::string texture;
    /// Multiplies the image; its alpha is the sprite's opacity.
    Color color = Color::White();
    /// Width and height of the quad in the object's local units (metres before scale).
    Vector2 size = Vector2(1.0f, 1.0f);

    template <class V> void Fields(V& v) {
        v("texture", texture);
        v("color", color);
        v("size", size);
    }

    Bounds WorldBounds() const override;
};

}  // namespace platform

// Renderers: components that draw something and can say where, as a world-space
// box. The enabled flag is the component's own (Component::Enabled / SetEnabled): a
// disabled renderer draws nothing but still has bounds. Meshes, materials and the GL
// backend build on this base; nothing in this header may depend on GL or a window,
// so game code and tests use renderers without a display.
#pragma once

#include "platform/core/bounds.h"
#include "platform/scene/component.h"

namespace platform {

class Renderer : public Component {
public:
    /// Renderers have no frame steps of their own.
    bool IsBehaviour() const override { return false; }
    /// Axis-aligned world-space box around what this renderer draws, in metres.
    virtual Bounds WorldBounds() const = 0;
};

}  // namespace platform

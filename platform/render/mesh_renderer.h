// Mesh holders and mesh renderers: a MeshFilter gives its object a mesh, and the
// MeshRenderer beside it draws that mesh with one material per sub-mesh (a sub-mesh past
// the end of the list uses the last material). Both are plain data until the renderer
// of the frame draws them; tests and headless runs use them without a display.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace platform {

class MeshFilter : public Component {
public:
    bool IsBehaviour() const override { return false; }

    /// The mesh of this object; shared with copies of the object until replaced.
    std::shared_ptr<Mesh> mesh;

    template <class V> void Fields(V& v) { v("mesh", mesh); }
};

class MeshRenderer : public Renderer {
public:
    /// One material per sub-mesh of the MeshFilter's mesh, in order.
    std::vector<std::shared_ptr<Material>> materials;

    template <class V> void Fields(V& v) { v("materials", materials); }

    /// The first material, or none.
    std::shared_ptr<Material> SharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
    /// The box around the MeshFilter's mesh bounds placed in the world (an empty box at
    /// the object's position without a mesh).
    Bounds WorldBounds() const override;
};

}  // namespace platform

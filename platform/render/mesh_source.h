// Mesh sources: renderers that hand the render system a mesh, its materials and the
// matrix that places it, each frame. MeshRenderer (with its MeshFilter) is drawn this way
// by the render system itself; any other renderer that builds geometry (skid marks, a
// dynamic trail) derives from Renderer and MeshSource both and is drawn the same way,
// its mesh re-uploaded whenever Mesh::Version() changes.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

/// What a mesh source draws this frame.
struct MeshDraw {
    /// The mesh; must stay alive until the frame is drawn (the source owns it).
    const Mesh* mesh = nullptr;
    /// One material per sub-mesh, in order; a sub-mesh past the end uses the last one, and
    /// an empty list or a null entry draws with the default (plain white, lit) material.
    const std::vector<std::shared_ptr<Material>>* materials = nullptr;
    /// Places the mesh's vertices in the world.
    Matrix4x4 worldFromLocal = Matrix4x4::Identity();
};

class MeshSource {
public:
    virtual ~MeshSource() = default;
    /// Fills out with this frame's mesh; false when there is nothing to draw now.
    virtual bool GetMeshDraw(MeshDraw& out) const = 0;
};

}  // namespace platform

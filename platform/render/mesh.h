// Meshes: triangle geometry on the CPU, shared by the physics room (mesh colliders), the
// track mesh builder and the renderer. A mesh holds per-vertex arrays (positions,
// normals, tangents, eight texture-coordinate channels, colours) and one or more
// sub-meshes, each a triangle list of vertex indices (three per triangle); each sub-mesh
// is drawn with its own material. Meshes are shared by std::shared_ptr: a holder, a
// collider and a copy of a template may point at one mesh; CloneMesh-style copies are a
// plain copy of the object.
//
// Rules the setters keep, so a mesh is never inconsistent:
//   - a per-vertex array is either empty or exactly as long as the vertex array;
//   - SetVertices with a new vertex count clears the other per-vertex arrays, and is
//     refused while a triangle list refers past the new count;
//   - triangle lists hold a multiple of three indices, each within the vertex array.
// A refused change throws std::invalid_argument and leaves the mesh as it was.
// Every accepted change of geometry bumps Version(), so a collider or a GPU buffer made
// from the mesh can tell it is stale.
//
// Face orientation: a triangle (a, b, c) faces along normalise((b − a) × (c − a)), which
// is clockwise on screen in our left-handed space; RecalculateNormals and the physics
// room's front-face ray test use the same rule.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/color.h"
#include "platform/core/matrix4x4.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/core/vector4.h"
#include "platform/fields/codec.h"

namespace platform {

/// Width of the indices a mesh would be uploaded with; 16-bit meshes hold at most 65535
/// vertices.
enum class IndexFormat { UInt16, UInt32 };

class Mesh {
public:
    /// Number of texture-coordinate channels (channel 0 is the first, "uv").
    static constexpr int kUVChannels = 8;

    std::string name;

    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<Vector3>& Normals() const { return _normals; }
    const std::vector<Vector4>& Tangents() const { return _tangents; }
    /// Texture coordinates of a channel, 0 to kUVChannels − 1.
    const std::vector<Vector2>& UV(int channel = 0) const;
    const std::vector<Color>& Colors() const { return _colors; }
    /// The colours as 8-bit values (each channel rounded from [0, 1]).
    std::vector<Color32> Colors32() const;

    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetTangents(std::vector<Vector4> tangents);
    void SetUV(int channel, std::vector<Vector2> uv);
    void SetColors(std::vector<Color> colors);
    void SetColors32(const std::vector<Color32>& colors);

    int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    /// Grows (with empty lists) or shrinks the sub-mesh list.
    void SetSubMeshCount(int count);
    /// The triangle list of a sub-mesh (std::out_of_range for a bad index).
    const std::vector<int32_t>& Triangles(int subMesh) const;
    /// Every sub-mesh's triangles, in sub-mesh order.
    std::vector<int32_t> AllTriangles() const;
    /// Total number of triangles over all sub-meshes.
    int TriangleCount() const;
    /// Replaces a sub-mesh's list; a sub-mesh past the end is added (with empty ones
    /// between). Recomputes the bounds when calculateBounds is true.
    void SetTriangles(std::vector<int32_t> triangles, int subMesh, bool calculateBounds = true);

    IndexFormat GetIndexFormat() const { return _indexFormat; }
    /// UInt16 is refused while the mesh has more than 65535 vertices.
    void SetIndexFormat(IndexFormat format);

    /// Axis-aligned box around the vertices, in the mesh's own space.
    const Bounds& GetBounds() const { return _bounds; }
    void SetBounds(const Bounds& bounds) { _bounds = bounds; }
    /// Bounds around every vertex (an empty mesh gets a zero box at the origin).
    void RecalculateBounds();
    /// Per-vertex normals: the normalised sum of the face normals of the triangles that use
    /// the vertex (face orientation as above); a vertex no triangle uses gets (0, 0, 0).
    void RecalculateNormals();
    /// Per-vertex tangents from the first texture-coordinate channel and the normals
    /// (the usual per-triangle UV gradient, orthogonalised against the normal; w = ±1 gives
    /// the handedness). Needs normals and channel 0; without them the tangents are cleared.
    void RecalculateTangents();

    /// Empties every array and sub-mesh (one empty sub-mesh remains, as in a new mesh).
    void Clear();

    /// Changes with every accepted change of geometry (vertices, normals, triangles, ...).
    uint64_t Version() const { return _version; }

private:
    void CheckVertexArray(size_t size, const char* what) const;
    void Touch() { ++_version; }

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector4> _tangents;
    std::array<std::vector<Vector2>, kUVChannels> _uv;
    std::vector<Color> _colors;
    std::vector<std::vector<int32_t>> _subMeshes = std::vector<std::vector<int32_t>>(1);
    IndexFormat _indexFormat = IndexFormat::UInt16;
    Bounds _bounds;
    uint64_t _version = 0;
};

/// One part of a combined mesh: a mesh, which of its sub-meshes, and the matrix that
/// places it (points by the full matrix, normals by its inverse transpose).
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform = Matrix4x4::Identity();
};

/// The parts merged into one mesh: vertices appended part by part, per-vertex arrays kept
/// where every part has them. With mergeSubMeshes the result has one sub-mesh holding all
/// triangles; otherwise one sub-mesh per part. Bounds are recomputed.
Mesh CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes = true);

}  // namespace platform

// A mesh field in a scene file: a reference to a mesh file ("meshes/road.mesh#Road",
// mesh_file.h: loaded once per world, shared by every field naming it, written back as the
// reference), or the mesh written inline:
//   { "name": "Road", "vertices": [[x, y, z], ...], "normals": [...], "uv": [[u, v], ...],
//     "colors": [[r, g, b, a], ...], "triangles": [0, 1, 2, ...] }
// or with "subMeshes": [[...], [...]] in place of "triangles"; null for no mesh. Copies of
// an object share its meshes (Copy is assignment).
TRIKE_FIELD_CODEC(std::shared_ptr<platform::Mesh>);

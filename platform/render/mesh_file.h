// Mesh files: built meshes in a compact little-endian binary form, several meshes per file
// (a level's built meshes travel in one file beside its scene file), and the asset
// references by which scene files name them.
//
// Layout (version 1; every number little-endian, floats IEEE 754 single precision):
//   file   = magic "TRKMESH\0" (8 bytes), u32 version, u32 meshCount, meshCount × mesh
//   mesh   = u32 nameBytes, name (UTF-8, no terminator)
//            u32 vertexCount
//            u32 arrays: bit 0 normals, bit 1 tangents, bits 2–9 texture-coordinate
//                channels 0–7, bit 10 colours; positions are always present
//            positions vertexCount × (x, y, z); then, for each array present in the bit
//            order above, vertexCount × its components (normal xyz, tangent xyzw, uv uv,
//            colour rgba)
//            u8 indexFormat (0 = 16-bit, 1 = 32-bit)
//            u32 subMeshCount (at least 1), then per sub-mesh u32 indexCount and
//            indexCount indices of the index format's width
//            bounds: centre xyz, extents xyz
// Names are unique within a file; the reader refuses a second mesh of the same name.
//
// Reading treats the file as hostile: the whole file is read with a size limit, every
// count and length is checked against the bytes that remain and against the limits below
// before anything is allocated, every float must be finite, every index lie within the
// vertex array and each triangle list hold whole triangles. A refusal is a MeshFileError
// naming the file and the problem; nothing is returned in part.
//
// Asset references (the mesh field of a scene file, see the codec at the end of mesh.h):
//   "meshes/road.mesh#Road 3"   the mesh named "Road 3" in that file
//   "meshes/road.mesh"          the file's only mesh (refused when it holds several)
// The path is relative to the world's asset directory (else the scene file's directory),
// must stay below it, and is split at its first '#'. A file is read once per world; every
// field naming the same reference holds the same Mesh object, and writes it back as that
// reference. Materials name a JSON file with Material's fields the same way
// ("materials/road.json", material.h).
//
// Writing built meshes (the track tool): WriteMeshAssets writes a level's meshes into one
// mesh file and records each in the world's asset cache under "file#name", so the scene
// file written afterwards names them by reference instead of inline. Meshes made at run
// time and never recorded are written inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/scene/asset_cache.h"

namespace platform {

class World;

/// The version this build writes and the only one it reads.
inline constexpr uint32_t kMeshFileVersion = 1;
/// Largest mesh file read (bytes); far above a level's built meshes.
inline constexpr size_t kMaxMeshFileBytes = size_t{512} << 20;
/// Most meshes in one file.
inline constexpr uint32_t kMaxMeshesPerFile = 65536;
/// Longest mesh name (bytes).
inline constexpr uint32_t kMaxMeshNameBytes = 1024;
/// Most vertices of one mesh.
inline constexpr uint32_t kMaxMeshVertices = 1u << 24;
/// Most sub-meshes of one mesh.
inline constexpr uint32_t kMaxSubMeshes = 4096;

/// A mesh file that cannot be read or written: Path() is the file, Problem() the reason
/// without it; what() is "path: problem".
class MeshFileError : public std::runtime_error {
public:
    MeshFileError(std::string path, const std::string& problem);
    const std::string& Path() const { return _path; }
    const std::string& Problem() const { return _problem; }

private:
    std::string _path;
    std::string _problem;
};

/// The bytes of a mesh file holding the meshes in order. Throws MeshFileError (path empty)
/// for a mesh the form cannot hold: a duplicate name, a name or count past the limits, a
/// value that is not finite.
std::vector<uint8_t> EncodeMeshFile(const std::vector<std::shared_ptr<Mesh>>& meshes);
/// The meshes of a mesh file's bytes, in file order; `path` names the file in errors.
/// Throws MeshFileError for anything but a whole, valid file.
std::vector<std::shared_ptr<Mesh>> DecodeMeshFile(const uint8_t* data, size_t size, const std::string& path);

/// Writes the meshes to path, replacing the file whole (platform/storage's atomic write);
/// throws MeshFileError, leaving any previous file as it was.
void WriteMeshFile(const std::string& path, const std::vector<std::shared_ptr<Mesh>>& meshes);
/// Reads every mesh of the file at path (a regular file of at most kMaxMeshFileBytes);
/// throws MeshFileError.
std::vector<std::shared_ptr<Mesh>> ReadMeshFile(const std::string& path);

/// The parts of a mesh reference "file#name": file, name, and whether it named one.
struct MeshReference {
    std::string file;
    std::string name;
    bool hasName = false;
};
MeshReference SplitMeshReference(const std::string& text);

/// The mesh a reference text names, read through place's cache (the file once per cache).
/// Throws std::runtime_error saying what is wrong (a path leaving the directory, a file
/// that cannot be read, no mesh of that name); the caller adds where the text came from.
std::shared_ptr<Mesh> LoadMeshAsset(const AssetPlace& place, const std::string& text);

/// Writes meshes into the mesh file `file` (relative to the world's asset directory, which
/// must be set; the path must stay below it) and records each in the world's asset cache as
/// "file#name", so a scene written afterwards names them by reference and a scene read
/// later in this world gets these very objects. Names must be unique and non-empty.
/// Throws MeshFileError (the file is then unchanged and nothing is recorded).
void WriteMeshAssets(World& world, const std::string& file, const std::vector<std::shared_ptr<Mesh>>& meshes);

}  // namespace platform

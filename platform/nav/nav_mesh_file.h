// Navigation mesh files: a level's baked navigation mesh beside its scene file
// (level.json gets level.nav), in a compact little-endian binary form. The file holds each
// tile's polygons and height detail as the bake made them, not the query library's own
// memory image, so every number can be checked on read and the run-time mesh is rebuilt
// from checked data.
//
// Layout (version 1; every number little-endian, floats IEEE 754 single precision):
//   file     = magic "TRKNAV\0\0" (8 bytes), u32 version, u64 sourceHash,
//              settings (13 × f32, in NavBakeSettings' order), origin xyz,
//              u32 tileCount, tileCount × tile
//   tile     = i32 tileX, i32 tileZ, bounds min xyz, max xyz,
//              u32 vertexCount, vertexCount × (u16 x, y, z) in cells from the bounds' min,
//              u32 polygonCount, polygonCount × 6 u16 vertex indices (0xffff after the
//              last vertex of a polygon), polygonCount × 6 u16 neighbours (0xffff none,
//              0x8000 | side for an edge on the tile's border, else a polygon of the tile),
//              polygonCount × u8 area,
//              polygonCount × (u32 firstDetailVertex, u32 detailVertexCount,
//              u32 firstDetailTriangle, u32 detailTriangleCount),
//              u32 detailVertexCount, detailVertexCount × xyz,
//              u32 detailTriangleCount, detailTriangleCount × 4 u8 (three corners, flags)
//
// Reading treats the file as hostile: the whole file is read with a size limit, every
// count is checked against the bytes left and against the limits below before anything is
// allocated, every float must be finite, every index lie within what it indexes, and the
// settings must be those a bake can make. A refusal is a NavMeshFileError naming the file
// and the problem; nothing is returned in part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/nav/nav_mesh.h"

namespace platform {

/// The version this build writes and the only one it reads.
inline constexpr uint32_t kNavMeshFileVersion = 1;
/// Largest navigation file read (bytes); a 2 km track's mesh takes well under a megabyte.
inline constexpr size_t kMaxNavMeshFileBytes = size_t{64} << 20;
/// Most tiles in one file (a 2 km track needs a few hundred).
inline constexpr uint32_t kMaxNavTiles = 4096;
/// Most vertices and most polygons of one tile.
inline constexpr uint32_t kMaxNavTileVertices = 65534;
inline constexpr uint32_t kMaxNavTilePolygons = 1024;
/// Most height-detail vertices and triangles of one tile.
inline constexpr uint32_t kMaxNavTileDetail = 65535;

/// A navigation file that cannot be read or written: Path() is the file, Problem() the
/// reason without it; what() is "path: problem".
class NavMeshFileError : public std::runtime_error {
public:
    NavMeshFileError(std::string path, const std::string& problem);
    const std::string& Path() const { return _path; }
    const std::string& Problem() const { return _problem; }

private:
    std::string _path;
    std::string _problem;
};

/// The bytes of a navigation file holding the mesh.
std::vector<uint8_t> EncodeNavMeshFile(const NavMesh& mesh);
/// The mesh of a navigation file's bytes; `path` names the file in errors. Throws
/// NavMeshFileError for anything but a whole, valid file.
std::shared_ptr<NavMesh> DecodeNavMeshFile(const uint8_t* data, size_t size, const std::string& path);

/// Writes the mesh to path, replacing the file whole (platform/storage's atomic write);
/// throws NavMeshFileError, leaving any previous file as it was.
void WriteNavMeshFile(const std::string& path, const NavMesh& mesh);
/// Reads the file at path (a regular file of at most kMaxNavMeshFileBytes); throws
/// NavMeshFileError.
std::shared_ptr<NavMesh> ReadNavMeshFile(const std::string& path);

}  // namespace platform

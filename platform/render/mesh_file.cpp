/*
 * Stores a list of meshes as one binary file and serves meshes to scene fields by "file#name"
 * reference. Encoding and decoding mirror each other value by value, so a change to one needs the
 * same change in the other. LoadMeshAsset splits the reference, looks for the file in the asset
 * cache and reads it only on a miss; WriteMeshAssets writes the file and then fills the cache with
 * the meshes it was given. Both record through RecordMeshFile, so a file that was just written and
 * one that was loaded are looked up alike.
 */
#include "platform/render/mesh_file.h"

#include <cmath>
#include <cstring>
#include <set>

#include <fmt/format.h>

#include "platform/fields/quote.h"
#include "platform/scene/world.h"
#include "platform/storage/byte_stream.h"
#include "platform/storage/file_io.h"

namespace platform {
namespace {

constexpr char kMagic[8] = {'T', 'R', 'K', 'M', 'E', 'S', 'H', '\0'};

// Bits of a mesh's array mask.
constexpr uint32_t kHasNormals = 1u << 0;
constexpr uint32_t kHasTangents = 1u << 1;
// Channel c uses bit 2 + c, so the eight channels take bits 2 to 9 and colours follow at bit 10. A
// ninth channel would collide with the colour bit.
constexpr uint32_t kFirstUVBit = 2;
constexpr uint32_t kHasColors = 1u << 10;
// Bits 0 to 10, or 0x7ff. A new array needs its bit counted in here, or DecodeMesh refuses the
// file.
constexpr uint32_t kKnownArrays = (1u << 11) - 1;

[[noreturn]] void FailRead(const std::string& path, const std::string& problem) { throw MeshFileError(path, problem); }

// The path is empty because encoding does not know the file; WriteMeshFile catches the error and
// throws it again with the path.
[[noreturn]] void FailEncode(const Mesh& mesh, const std::string& problem) {
    throw MeshFileError("", fmt::format("mesh {}: {}", DoubleQuoted(mesh.name), problem));
}

void WriteFloats(ByteWriter& w, const Mesh& mesh, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) FailEncode(mesh, "a vertex value is not a finite number");
        w.F32(values[i]);
    }
}

template <class T> void WriteArray(ByteWriter& w, const Mesh& mesh, const std::vector<T>& values) {
    // Vector2/3/4 and Color are plain structs of floats.
    static_assert(sizeof(T) % sizeof(float) == 0);
    // Three Vector3 of 12 bytes each go out as 9 floats. This needs T to hold floats and nothing
    // else, in the order ReadArray copies them back.
    WriteFloats(w, mesh, reinterpret_cast<const float*>(values.data()), values.size() * (sizeof(T) / sizeof(float)));
}

void EncodeMesh(ByteWriter& w, const Mesh& mesh) {
    if (mesh.name.size() > kMaxMeshNameBytes)
        FailEncode(mesh, fmt::format("the name is longer than {} bytes", kMaxMeshNameBytes));
    if (static_cast<uint32_t>(mesh.VertexCount()) > kMaxMeshVertices)
        FailEncode(mesh, fmt::format("more than {} vertices", kMaxMeshVertices));
    if (static_cast<uint32_t>(mesh.SubMeshCount()) > kMaxSubMeshes)
        FailEncode(mesh, fmt::format("more than {} sub-meshes", kMaxSubMeshes));
    w.U32(static_cast<uint32_t>(mesh.name.size()));
    w.Raw(mesh.name.data(), mesh.name.size());
    w.U32(static_cast<uint32_t>(mesh.VertexCount()));
    // The mask is the file's sole record of which arrays follow. Normals, channel 0 and colours
    // give 1 + 4 + 1024 = 0x405.
    uint32_t arrays = 0;
    if (!mesh.Normals().empty()) arrays |= kHasNormals;
    if (!mesh.Tangents().empty()) arrays |= kHasTangents;
    for (int c = 0; c < Mesh::kUVChannels; ++c)
        if (!mesh.UV(c).empty()) arrays |= 1u << (kFirstUVBit + static_cast<uint32_t>(c));
    if (!mesh.Colors().empty()) arrays |= kHasColors;
    w.U32(arrays);
    // No array stores its own length, since each one present has exactly one entry per vertex. The
    // order must be the one DecodeMesh reads.
    WriteArray(w, mesh, mesh.Vertices());
    if ((arrays & kHasNormals) != 0) WriteArray(w, mesh, mesh.Normals());
    if ((arrays & kHasTangents) != 0) WriteArray(w, mesh, mesh.Tangents());
    for (int c = 0; c < Mesh::kUVChannels; ++c)
        if (!mesh.UV(c).empty()) WriteArray(w, mesh, mesh.UV(c));
    if ((arrays & kHasColors) != 0) WriteArray(w, mesh, mesh.Colors());
    const bool wide = mesh.GetIndexFormat() == IndexFormat::UInt32;
    w.U8(wide ? 1 : 0);
    w.U32(static_cast<uint32_t>(mesh.SubMeshCount()));
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const std::vector<int32_t>& list = mesh.Triangles(s);
        w.U32(static_cast<uint32_t>(list.size()));
        for (int32_t index : list) {
            // A UInt16 mesh has at most 65535 vertices, so its indices end at 65534 and the
            // narrowing loses nothing.
            if (wide) w.U32(static_cast<uint32_t>(index));
            else w.U16(static_cast<uint16_t>(index));
        }
    }
    // The box is stored as it stands, not recomputed, so one set by SetBounds survives the round
    // trip.
    const Bounds& b = mesh.GetBounds();
    const float bounds[6] = {b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z};
    for (float v : bounds) {
        if (!std::isfinite(v)) FailEncode(mesh, "the bounds are not finite");
        w.F32(v);
    }
}

template <class T> std::vector<T> ReadArray(ByteReader& r, uint32_t count, const char* what) {
    constexpr size_t kFloats = sizeof(T) / sizeof(float);
    // The count comes from the file, so the bytes for it must be there before a vector of that
    // size is allocated.
    r.NeedItems(count, sizeof(T), what);
    std::vector<T> out(count);
    for (auto& item : out) {
        float values[kFloats] = {};
        for (float& v : values) v = r.F32(what);
        std::memcpy(&item, values, sizeof values);
    }
    return out;
}

// The ordinal identifies the mesh only until its name has been read; later messages quote the
// name. Name length and vertex count are held to their limits before anything is read by them.
std::shared_ptr<Mesh> DecodeMesh(ByteReader& r, uint32_t ordinal) {
    const uint32_t nameBytes = r.U32("a mesh name's length");
    if (nameBytes > kMaxMeshNameBytes)
        r.Fail(fmt::format("mesh {} has a name of {} bytes; at most {} are allowed", ordinal, nameBytes,
                           kMaxMeshNameBytes));
    auto mesh = std::make_shared<Mesh>(r.Text(nameBytes, "a mesh name"));
    const std::string who = fmt::format("mesh {}", DoubleQuoted(mesh->name));
    const uint32_t vertexCount = r.U32("a vertex count");
    if (vertexCount > kMaxMeshVertices)
        r.Fail(fmt::format("{} has {} vertices; at most {} are allowed", who, vertexCount, kMaxMeshVertices));
    const uint32_t arrays = r.U32("an array mask");
    // An unknown bit would mean an array of unknown size, and everything after it would be
    // misread.
    if ((arrays & ~kKnownArrays) != 0) r.Fail(fmt::format("{} names unknown vertex arrays ({:#x})", who, arrays));
    try {
        // Positions come first because the setters below compare their lengths with the vertex
        // count.
        mesh->SetVertices(ReadArray<Vector3>(r, vertexCount, "the positions"));
        if ((arrays & kHasNormals) != 0) mesh->SetNormals(ReadArray<Vector3>(r, vertexCount, "the normals"));
        if ((arrays & kHasTangents) != 0) mesh->SetTangents(ReadArray<Vector4>(r, vertexCount, "the tangents"));
        for (int c = 0; c < Mesh::kUVChannels; ++c)
            if ((arrays & (1u << (kFirstUVBit + static_cast<uint32_t>(c)))) != 0)
                mesh->SetUV(c, ReadArray<Vector2>(r, vertexCount, "the texture coordinates"));
        if ((arrays & kHasColors) != 0) mesh->SetColors(ReadArray<Color>(r, vertexCount, "the colours"));
        const uint8_t format = r.U8("the index format");
        if (format > 1) r.Fail(fmt::format("{} has an unknown index format {}", who, format));
        const bool wide = format == 1;
        if (!wide && vertexCount > 65535)
            r.Fail(fmt::format("{} has {} vertices, too many for 16-bit indices", who, vertexCount));
        const uint32_t subMeshCount = r.U32("the sub-mesh count");
        if (subMeshCount == 0 || subMeshCount > kMaxSubMeshes)
            r.Fail(fmt::format("{} has {} sub-meshes; 1 to {} are allowed", who, subMeshCount, kMaxSubMeshes));
        // Each sub-mesh needs at least its count: checked before the list is made.
        r.NeedItems(subMeshCount, 4, "the sub-mesh count");
        mesh->SetSubMeshCount(static_cast<int>(subMeshCount));
        for (uint32_t s = 0; s < subMeshCount; ++s) {
            const uint32_t indexCount = r.U32("a triangle list's length");
            // A list of 300 indices needs 600 more bytes when narrow and 1200 when wide.
            r.NeedItems(indexCount, wide ? 4 : 2, "a triangle list");
            if (indexCount % 3 != 0)
                r.Fail(fmt::format("{} sub-mesh {} has {} indices, not whole triangles", who, s, indexCount));
            std::vector<int32_t> list(indexCount);
            for (int32_t& index : list) {
                const uint32_t v = wide ? r.U32("a triangle list") : r.U16("a triangle list");
                if (v >= vertexCount)
                    r.Fail(fmt::format("{} sub-mesh {} has index {} outside its {} vertices", who, s, v, vertexCount));
                index = static_cast<int32_t>(v);
            }
            mesh->SetTriangles(std::move(list), static_cast<int>(s), false);
        }
        // SetVertices widens by vertex count alone; this restores the stored width, so a small
        // mesh kept wide stays wide. UInt16 cannot be refused here, as a narrow mesh with over
        // 65535 vertices has failed above.
        mesh->SetIndexFormat(wide ? IndexFormat::UInt32 : IndexFormat::UInt16);
    } catch (const std::invalid_argument& e) {
        // The checks above come first; the mesh's own rules are the last line.
        r.Fail(fmt::format("{}: {}", who, e.what()));
    }
    Bounds bounds;
    // A braced list evaluates its items left to right, so the three reads happen in file order.
    // Arguments in call parentheses would not promise that.
    bounds.center = {r.F32("the bounds"), r.F32("the bounds"), r.F32("the bounds")};
    bounds.extents = {r.F32("the bounds"), r.F32("the bounds"), r.F32("the bounds")};
    mesh->SetBounds(bounds);
    return mesh;
}

// A mesh file's meshes as the cache keeps them, under the file's own path.
struct MeshFileContents {
    std::vector<std::shared_ptr<Mesh>> meshes;
};

// Records a file's meshes: the file under its path, each mesh under "path#name", named by
// "file#name" when written back.
std::shared_ptr<MeshFileContents> RecordMeshFile(AssetCache& cache, const std::string& path, const std::string& file,
                                                 const std::vector<std::shared_ptr<Mesh>>& meshes) {
    auto contents = std::make_shared<MeshFileContents>();
    contents->meshes = meshes;
    cache.Add(path, file, contents);
    for (const auto& mesh : meshes)
        if (mesh) cache.Add(path + "#" + mesh->name, file + "#" + mesh->name, mesh);
    return contents;
}

}  // namespace

// The base is built before the members, so path is still whole for the message when _path takes it
// by move. The problem is also kept without the path, for a caller that adds its own.
MeshFileError::MeshFileError(std::string path, const std::string& problem)
    : std::runtime_error(path.empty() ? problem : ShownPath(path) + ": " + problem),
      _path(std::move(path)),
      _problem(problem) {}

std::vector<uint8_t> EncodeMeshFile(const std::vector<std::shared_ptr<Mesh>>& meshes) {
    if (meshes.size() > kMaxMeshesPerFile)
        throw MeshFileError("", fmt::format("{} meshes; a file holds at most {}", meshes.size(), kMaxMeshesPerFile));
    ByteWriter w;
    w.Raw(kMagic, sizeof kMagic);
    w.U32(kMeshFileVersion);
    w.U32(static_cast<uint32_t>(meshes.size()));
    std::set<std::string> names;
    for (const auto& mesh : meshes) {
        if (!mesh) throw MeshFileError("", "a mesh to write is missing (null)");
        // References pick a mesh by name, so a second one of the same name could not be reached.
        if (!names.insert(mesh->name).second)
            FailEncode(*mesh, "a second mesh of this name (names are unique in a file)");
        EncodeMesh(w, *mesh);
    }
    // A member of a local object is not moved on return by itself; without std::move the whole
    // buffer would be copied.
    return std::move(w.bytes);
}

std::vector<std::shared_ptr<Mesh>> DecodeMeshFile(const uint8_t* data, size_t size, const std::string& path) {
    ByteReader r(data, size, path, FailRead);
    if (!r.StartsWith(kMagic, sizeof kMagic)) r.Fail("not a mesh file (bad magic)");
    r.Skip(sizeof kMagic, "the magic");
    const uint32_t version = r.U32("the version");
    if (version != kMeshFileVersion)
        r.Fail(fmt::format("mesh file version {} is not supported (this build reads version {})", version,
                           kMeshFileVersion));
    const uint32_t count = r.U32("the mesh count");
    if (count > kMaxMeshesPerFile) r.Fail(fmt::format("{} meshes; a file holds at most {}", count, kMaxMeshesPerFile));
    // The smallest mesh takes 4 + 4 + 4 + 1 + 4 + 4 + 24 bytes.
    r.NeedItems(count, 45, "the mesh count");
    std::vector<std::shared_ptr<Mesh>> meshes;
    meshes.reserve(count);
    std::set<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        meshes.push_back(DecodeMesh(r, i));
        if (!names.insert(meshes.back()->name).second)
            r.Fail(fmt::format("a second mesh named {}", DoubleQuoted(meshes.back()->name)));
    }
    if (r.Remaining() != 0) r.Fail(fmt::format("{} bytes follow the last mesh", r.Remaining()));
    return meshes;
}

void WriteMeshFile(const std::string& path, const std::vector<std::shared_ptr<Mesh>>& meshes) {
    std::vector<uint8_t> bytes;
    // Everything is encoded in memory first, so a mesh that cannot be encoded leaves a file
    // already on disk untouched.
    try {
        bytes = EncodeMeshFile(meshes);
    } catch (const MeshFileError& e) {
        throw MeshFileError(path, e.Problem());
    }
    const WriteResult written = WriteFileAtomic(path, bytes);
    if (!written.Ok()) throw MeshFileError(path, written.error);
}

std::vector<std::shared_ptr<Mesh>> ReadMeshFile(const std::string& path) {
    const ReadResult read = ReadFile(path, kMaxMeshFileBytes);
    if (!read.Ok()) throw MeshFileError(path, read.missing ? "cannot open the file" : read.problem);
    return DecodeMeshFile(read.bytes->data(), read.bytes->size(), path);
}

MeshReference SplitMeshReference(const std::string& text) {
    MeshReference ref;
    // The first '#' splits: "a.mesh#x#y" gives the file "a.mesh" and the name "x#y". Without one,
    // find returns npos and substr takes the whole text. "a.mesh#" does have a name, the empty
    // one.
    const size_t hash = text.find('#');
    ref.file = text.substr(0, hash);
    if (hash != std::string::npos) {
        ref.name = text.substr(hash + 1);
        ref.hasName = true;
    }
    return ref;
}

std::shared_ptr<Mesh> LoadMeshAsset(const AssetPlace& place, const std::string& text) {
    const MeshReference ref = SplitMeshReference(text);
    if (!AssetPathStaysBelow(ref.file))
        throw std::runtime_error("the mesh file path " + Quoted(ref.file) +
                                 " must be relative and stay below the asset directory");
    const std::string path = place.FileOf(ref.file);
    std::shared_ptr<MeshFileContents> contents = place.cache->Find<MeshFileContents>(path);
    // One read records all the file's meshes, so a reference to another name in it can be answered
    // from the cache.
    if (!contents) {
        try {
            contents = RecordMeshFile(*place.cache, path, ref.file, ReadMeshFile(path));
        } catch (const MeshFileError& e) {
            throw std::runtime_error(std::string("the mesh file could not be read: ") + e.what());
        }
    }
    if (!ref.hasName) {
        // A bare file path is clear only when the file holds one mesh. A file with none fails here
        // too, before front is called on an empty list.
        if (contents->meshes.size() != 1)
            throw std::runtime_error(fmt::format("{} holds {} meshes: name one as \"file#name\"", Quoted(ref.file),
                                                 contents->meshes.size()));
        return contents->meshes.front();
    }
    for (const auto& mesh : contents->meshes)
        if (mesh->name == ref.name) return mesh;
    throw std::runtime_error(fmt::format("{} holds no mesh named {}", Quoted(ref.file), DoubleQuoted(ref.name)));
}

void WriteMeshAssets(World& world, const std::string& file, const std::vector<std::shared_ptr<Mesh>>& meshes) {
    if (world.AssetDirectory().empty())
        throw MeshFileError(file, "the world has no asset directory to write mesh files under");
    // SplitMeshReference cuts at the first '#', so a path holding one could not be read back from
    // a reference.
    if (!AssetPathStaysBelow(file) || file.find('#') != std::string::npos)
        throw MeshFileError(file,
                            "a mesh file's path must be relative, stay below the asset directory and hold no '#'");
    for (const auto& mesh : meshes)
        if (mesh && mesh->name.empty()) throw MeshFileError(file, "a mesh to write has no name");
    const AssetPlace place{&world.Assets(), world.AssetDirectory()};
    // The cache is filled only once the file is written: a failed write throws and records
    // nothing. Afterwards the cache entries are the caller's own mesh objects, not copies decoded
    // from the file.
    WriteMeshFile(place.FileOf(file), meshes);
    RecordMeshFile(*place.cache, place.FileOf(file), file, meshes);
}

}  // namespace platform

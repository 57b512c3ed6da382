/*
 * Keeps a mesh's arrays consistent, derives normals, tangents and bounds from them, merges meshes,
 * and reads and writes meshes as JSON. The array setters check their argument against the vertex
 * count, move it in and bump the version, so vertices have to be set first. CombineMeshes and the
 * codec's Read build their results through these setters in that order and compute the bounds
 * once, near the end. The Recalculate methods index without checks of their own because the
 * setters have already ruled out bad indices.
 */
#include "platform/render/mesh.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/fields/fields.h"
#include "platform/render/mesh_file.h"
#include "platform/scene/fields.h"

namespace platform {

namespace {

constexpr size_t kMaxUInt16Vertices = 65535;

// An empty list passes for any vertex count; with no vertices it is the only one that does. The
// sign is tested first because a negative index cast to size_t would become a huge number.
void CheckTriangles(const std::vector<int32_t>& triangles, size_t vertexCount) {
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument(
            fmt::format("a triangle list needs a multiple of 3 indices, not {}", triangles.size()));
    for (int32_t index : triangles)
        if (index < 0 || static_cast<size_t>(index) >= vertexCount)
            throw std::invalid_argument(
                fmt::format("triangle index {} is outside the {} vertices", index, vertexCount));
}

}  // namespace

const std::vector<Vector2>& Mesh::UV(int channel) const {
    if (channel < 0 || channel >= kUVChannels)
        throw std::out_of_range(fmt::format("texture-coordinate channel {} is not 0 to 7", channel));
    return _uv[static_cast<size_t>(channel)];
}

std::vector<Color32> Mesh::Colors32() const {
    std::vector<Color32> out;
    out.reserve(_colors.size());
    for (const Color& c : _colors) out.emplace_back(c);
    return out;
}

// Size zero means the array is absent, which is how a caller removes one. Any other length must
// match, so code that finds a non-empty array may index it by vertex.
void Mesh::CheckVertexArray(size_t size, const char* what) const {
    if (size != 0 && size != _vertices.size())
        throw std::invalid_argument(fmt::format("{} has {} entries for {} vertices", what, size, _vertices.size()));
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    // Widening before the checks cannot spoil a refusal: a UInt16 mesh has at most 65535 vertices,
    // so a larger count is growth, and growth keeps every existing index in range.
    if (_indexFormat == IndexFormat::UInt16 && vertices.size() > kMaxUInt16Vertices) _indexFormat = IndexFormat::UInt32;
    // With an unchanged count the other arrays stay, since their lengths still fit. Normals,
    // tangents and bounds are not recomputed for the new positions; that is left to the caller.
    if (vertices.size() != _vertices.size()) {
        // All lists are checked before the first array is cleared, so a refused shrink loses
        // nothing. To shrink below an index in use, replace the triangle lists first.
        for (const auto& list : _subMeshes) CheckTriangles(list, vertices.size());
        _normals.clear();
        _tangents.clear();
        for (auto& uv : _uv) uv.clear();
        _colors.clear();
    }
    _vertices = std::move(vertices);
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    CheckVertexArray(normals.size(), "a normal array");
    _normals = std::move(normals);
    Touch();
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
    CheckVertexArray(tangents.size(), "a tangent array");
    _tangents = std::move(tangents);
    Touch();
}

// UV is called just for its range check, so a bad channel throws std::out_of_range before the
// length is looked at.
void Mesh::SetUV(int channel, std::vector<Vector2> uv) {
    (void)UV(channel);
    CheckVertexArray(uv.size(), "a texture-coordinate array");
    _uv[static_cast<size_t>(channel)] = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    CheckVertexArray(colors.size(), "a colour array");
    _colors = std::move(colors);
    Touch();
}

void Mesh::SetColors32(const std::vector<Color32>& colors) {
    std::vector<Color> converted;
    converted.reserve(colors.size());
    for (Color32 c : colors) converted.emplace_back(c);
    SetColors(std::move(converted));
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) throw std::invalid_argument(fmt::format("a mesh cannot have {} sub-meshes", count));
    _subMeshes.resize(static_cast<size_t>(count));
    Touch();
}

const std::vector<int32_t>& Mesh::Triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount())
        throw std::out_of_range(fmt::format("sub-mesh {} of {}", subMesh, SubMeshCount()));
    return _subMeshes[static_cast<size_t>(subMesh)];
}

std::vector<int32_t> Mesh::AllTriangles() const {
    std::vector<int32_t> all;
    all.reserve(static_cast<size_t>(TriangleCount()) * 3);
    for (const auto& list : _subMeshes) all.insert(all.end(), list.begin(), list.end());
    return all;
}

int Mesh::TriangleCount() const {
    size_t n = 0;
    for (const auto& list : _subMeshes) n += list.size() / 3;
    return static_cast<int>(n);
}

void Mesh::SetTriangles(std::vector<int32_t> triangles, int subMesh, bool calculateBounds) {
    if (subMesh < 0) throw std::invalid_argument(fmt::format("sub-mesh {} does not exist", subMesh));
    CheckTriangles(triangles, _vertices.size());
    // Grows only after the list has passed, so a refused call adds no sub-mesh. On a mesh with one
    // sub-mesh, setting number 3 resizes to 4 and leaves 1 and 2 empty.
    if (subMesh >= SubMeshCount()) _subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    _subMeshes[static_cast<size_t>(subMesh)] = std::move(triangles);
    // Bounds depend on the vertices alone, so a caller filling several sub-meshes can pass false
    // and recompute once.
    if (calculateBounds) RecalculateBounds();
    Touch();
}

void Mesh::SetIndexFormat(IndexFormat format) {
    if (format == IndexFormat::UInt16 && _vertices.size() > kMaxUInt16Vertices)
        throw std::invalid_argument(fmt::format("16-bit indices cannot address {} vertices", _vertices.size()));
    _indexFormat = format;
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    Vector3 lo = _vertices[0];
    Vector3 hi = _vertices[0];
    for (const Vector3& p : _vertices) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(_vertices.size());
    for (const auto& list : _subMeshes) {
        for (size_t k = 0; k + 2 < list.size(); k += 3) {
            const Vector3 a = _vertices[static_cast<size_t>(list[k])];
            const Vector3 b = _vertices[static_cast<size_t>(list[k + 1])];
            const Vector3 c = _vertices[static_cast<size_t>(list[k + 2])];
            // Each face counts with unit length, so a large triangle weighs no more than a small
            // one. With a = (0, 0, 0), b = (0, 1, 0) and c = (1, 0, 0) the cross product is (0, 0,
            // −1); swapping b and c turns the face round.
            const Vector3 face = Vector3::Cross(b - a, c - a).Normalized();
            for (size_t i = 0; i < 3; ++i) sums[static_cast<size_t>(list[k + i])] += face;
        }
    }
    for (Vector3& n : sums) n = n.Normalized();
    _normals = std::move(sums);
    Touch();
}

void Mesh::RecalculateTangents() {
    const std::vector<Vector2>& uv = _uv[0];
    if (_normals.empty() || uv.empty()) {
        _tangents.clear();
        Touch();
        return;
    }
    std::vector<Vector3> tan(_vertices.size());
    std::vector<Vector3> bitan(_vertices.size());
    for (const auto& list : _subMeshes) {
        for (size_t k = 0; k + 2 < list.size(); k += 3) {
            const auto i0 = static_cast<size_t>(list[k]);
            const auto i1 = static_cast<size_t>(list[k + 1]);
            const auto i2 = static_cast<size_t>(list[k + 2]);
            const Vector3 e1 = _vertices[i1] - _vertices[i0];
            const Vector3 e2 = _vertices[i2] - _vertices[i0];
            const Vector2 d1 = uv[i1] - uv[i0];
            const Vector2 d2 = uv[i2] - uv[i0];
            // Solves e1 = d1.x·t + d1.y·b and e2 = d2.x·t + d2.y·b for t and b, the directions in
            // which u and v grow. With d1 = (2, 0) and d2 = (0, 1), det is 2, t is e1 / 2 and b is
            // e2.
            const float det = d1.x * d2.y - d2.x * d1.y;
            // Texture coordinates that collapse to a line or a point have no gradient, and r would
            // divide by zero. A vertex used only by such triangles keeps zero sums and takes the
            // fallback below.
            if (det == 0.0f) continue;
            const float r = 1.0f / det;
            const Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
            const Vector3 b = (e2 * d1.x - e1 * d2.x) * r;
            for (size_t i : {i0, i1, i2}) {
                tan[i] += t;
                bitan[i] += b;
            }
        }
    }
    _tangents.resize(_vertices.size());
    for (size_t i = 0; i < _vertices.size(); ++i) {
        const Vector3 n = _normals[i];
        // Removes the part of the summed tangent that runs along the normal, so t lies across it;
        // this counts on n having unit length.
        Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).Normalized();
        if (t == Vector3::Zero()) {
            // No usable UV gradient: any direction across the normal will do.
            const Vector3 helper = std::abs(n.x) < 0.9f ? Vector3::Right() : Vector3::Up();
            // The helper must not be parallel to n, or the cross product is zero. So n = (1, 0, 0)
            // takes Up, while n = (0, 0, 1) takes Right and gives t = (0, 1, 0).
            t = Vector3::Cross(n, helper).Normalized();
        }
        // Mirrored texture coordinates point the summed bitangent against n × t and give −1; a
        // zero sum gives +1.
        const float w = Vector3::Dot(Vector3::Cross(n, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        _tangents[i] = Vector4(t.x, t.y, t.z, w);
    }
    Touch();
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _tangents.clear();
    for (auto& uv : _uv) uv.clear();
    _colors.clear();
    _subMeshes.assign(1, {});
    _bounds = Bounds();
    Touch();
}

Mesh CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes) {
    Mesh out("Combined Mesh");
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    // Each flag stays false once one part lacks the array. Copying then stops and the partly
    // filled list is left out of the result, because its length no longer matches the vertices.
    bool allNormals = true;
    bool allUV = true;
    bool allColors = true;
    std::vector<std::vector<int32_t>> lists;
    for (const CombineInstance& part : parts) {
        // A part without a mesh leaves no empty sub-mesh behind: parts A, null, B without merging
        // give sub-mesh 0 from A and 1 from B.
        if (!part.mesh) continue;
        const Mesh& m = *part.mesh;
        // Taken before this part's vertices are appended: if 4 are already there, its index 0
        // becomes 4. All its vertices are copied, even those the chosen sub-mesh does not use.
        const auto base = static_cast<int32_t>(vertices.size());
        const Matrix4x4 normalMatrix = part.transform.Inverse().Transpose();
        for (const Vector3& p : m.Vertices()) vertices.push_back(part.transform.MultiplyPoint(p));
        allNormals = allNormals && !m.Normals().empty();
        allUV = allUV && !m.UV(0).empty();
        allColors = allColors && !m.Colors().empty();
        if (allNormals)
            for (const Vector3& n : m.Normals()) normals.push_back(normalMatrix.MultiplyVector(n).Normalized());
        if (allUV) uv.insert(uv.end(), m.UV(0).begin(), m.UV(0).end());
        if (allColors) colors.insert(colors.end(), m.Colors().begin(), m.Colors().end());
        std::vector<int32_t> list = m.Triangles(part.subMeshIndex);
        for (int32_t& i : list) i += base;
        if (mergeSubMeshes && !lists.empty()) lists.back().insert(lists.back().end(), list.begin(), list.end());
        else lists.push_back(std::move(list));
    }
    // Vertices go first: the other setters compare lengths with them, and a changed count would
    // clear arrays set earlier.
    out.SetVertices(std::move(vertices));
    if (allNormals && !normals.empty()) out.SetNormals(std::move(normals));
    if (allUV && !uv.empty()) out.SetUV(0, std::move(uv));
    if (allColors && !colors.empty()) out.SetColors(std::move(colors));
    if (lists.empty()) lists.emplace_back();
    out.SetSubMeshCount(static_cast<int>(lists.size()));
    for (size_t i = 0; i < lists.size(); ++i) out.SetTriangles(std::move(lists[i]), static_cast<int>(i), false);
    out.RecalculateBounds();
    return out;
}

}  // namespace platform

namespace {

// A missing member gives an empty list, which the mesh setters take as an absent array.
template <class T>
std::vector<T> ReadArray(const platform::Json& json, const char* key, platform::FieldReadContext& ctx) {
    std::vector<T> out;
    auto it = json.find(key);
    if (it == json.end()) return out;
    platform::FieldPathPart part(ctx.path, key);
    platform::FieldCodec<std::vector<T>>::Read(*it, out, ctx);
    return out;
}

}  // namespace

void platform::FieldCodec<std::shared_ptr<platform::Mesh>>::Read(const Json& json, std::shared_ptr<Mesh>& value,
                                                                 FieldReadContext& ctx) {
    if (json.is_null()) {
        value.reset();
        return;
    }
    if (json.is_string()) {
        value = ReadAssetReference<Mesh>(json.get<std::string>(), "mesh", ctx, LoadMeshAsset);
        return;
    }
    if (!json.is_object())
        ctx.Fail(
            "a mesh is a reference to a mesh file (\"meshes/road.mesh#Road\"), an inline object (vertices, "
            "triangles, ...) or null");
    static const char* const kKeys[] = {"name", "vertices", "normals", "uv", "colors", "triangles", "subMeshes"};
    for (const auto& [key, unused] : json.items()) {
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        if (!known) ctx.Fail(fmt::format("a mesh has no member {}", DoubleQuoted(key)));
    }
    auto mesh = std::make_shared<Mesh>();
    if (auto it = json.find("name"); it != json.end()) {
        FieldPathPart part(ctx.path, "name");
        FieldCodec<std::string>::Read(*it, mesh->name, ctx);
    }
    std::vector<std::vector<int32_t>> lists;
    if (json.contains("triangles") && json.contains("subMeshes"))
        ctx.Fail("a mesh has either \"triangles\" or \"subMeshes\", not both");
    if (json.contains("subMeshes")) lists = ReadArray<std::vector<int32_t>>(json, "subMeshes", ctx);
    else lists.push_back(ReadArray<int32_t>(json, "triangles", ctx));
    // The setters report a bad length or index as std::invalid_argument; the catch turns that into
    // a failure of the field being read.
    try {
        mesh->SetVertices(ReadArray<Vector3>(json, "vertices", ctx));
        mesh->SetNormals(ReadArray<Vector3>(json, "normals", ctx));
        mesh->SetUV(0, ReadArray<Vector2>(json, "uv", ctx));
        mesh->SetColors(ReadArray<Color>(json, "colors", ctx));
        if (lists.empty()) lists.emplace_back();
        mesh->SetSubMeshCount(static_cast<int>(lists.size()));
        for (size_t i = 0; i < lists.size(); ++i) mesh->SetTriangles(std::move(lists[i]), static_cast<int>(i), false);
    } catch (const std::invalid_argument& e) {
        ctx.Fail(e.what());
    }
    mesh->RecalculateBounds();
    // Missing normals are derived only when there are triangles; for bare points every one would
    // be zero.
    if (mesh->Normals().empty() && mesh->TriangleCount() > 0) mesh->RecalculateNormals();
    value = std::move(mesh);
}

platform::Json platform::FieldCodec<std::shared_ptr<platform::Mesh>>::Write(const std::shared_ptr<Mesh>& value,
                                                                            FieldWriteContext& ctx) {
    if (!value) return nullptr;
    if (std::string text = AssetReferenceText(value.get(), ctx); !text.empty()) return text;
    const Mesh& m = *value;
    // The inline form has members for the name, positions, normals, channel 0, colours and
    // triangles. Bounds are not among them, and Read computes them again.
    Json j = Json::object();
    if (!m.name.empty()) j["name"] = m.name;
    j["vertices"] = FieldCodec<std::vector<Vector3>>::Write(m.Vertices(), ctx);
    if (!m.Normals().empty()) j["normals"] = FieldCodec<std::vector<Vector3>>::Write(m.Normals(), ctx);
    if (!m.UV(0).empty()) j["uv"] = FieldCodec<std::vector<Vector2>>::Write(m.UV(0), ctx);
    if (!m.Colors().empty()) j["colors"] = FieldCodec<std::vector<Color>>::Write(m.Colors(), ctx);
    // A mesh with no sub-meshes takes the second branch and writes an empty array, which Read
    // turns into one empty sub-mesh.
    if (m.SubMeshCount() == 1) {
        j["triangles"] = FieldCodec<std::vector<int32_t>>::Write(m.Triangles(0), ctx);
    } else {
        Json lists = Json::array();
        for (int i = 0; i < m.SubMeshCount(); ++i)
            lists.push_back(FieldCodec<std::vector<int32_t>>::Write(m.Triangles(i), ctx));
        j["subMeshes"] = std::move(lists);
    }
    return j;
}

std::string platform::FieldCodec<std::shared_ptr<platform::Mesh>>::Print(const std::shared_ptr<Mesh>& value) {
    if (!value) return "none";
    return fmt::format("{} ({} vertices, {} triangles)", DoubleQuoted(value->name), value->VertexCount(),
                       value->TriangleCount());
}

#include "track_mesh/racetrack_builder_mesh.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/core/quaternion.h"
#include "platform/fields/quote.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/world.h"
#include "track/racetrack_enums.h"
#include "track/racetrack_host_services.h"
#include "track/racetrack_surface.h"
#include "track/racetrack_util.h"
#include "track_mesh/racetrack_mesh_internal_face_remover.h"

using platform::Matrix4x4;
using platform::Mesh;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// Degrees to radians as a 32-bit float (π / 180).
constexpr float kDegToRad = 0.017453292f;
// A copy's end curve is looked up this far (metres) before its EndZ, or one float step
// before it where this is less than one.
constexpr float kEndCurveLookBack = 0.00001f;

// The active objects of o's subtree (o first, depth first) in order.
void CollectActive(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.ActiveInHierarchy()) return;
    out.push_back(&o);
    for (platform::Transform* child : o.GetTransform().Children()) CollectActive(child->GetSceneObject(), out);
}

Vector3 Column3(const Matrix4x4& m, int col) { return {m.m[0][col], m.m[1][col], m.m[2][col]}; }

void SetColumn3(Matrix4x4& m, int col, Vector3 v) {
    m.m[0][col] = v.x;
    m.m[1][col] = v.y;
    m.m[2][col] = v.z;
}

// m applied to a point and to a direction: the very products and sums of
// Matrix4x4::MultiplyPoint3x4 and MultiplyVector, in their order, inline for the
// per-vertex loop of the warp.
inline Vector3 Point(const Matrix4x4& m, const Vector3& p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

inline Vector3 Direction(const Matrix4x4& m, const Vector3& v) {
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

// Equal to the bit (a signed zero is not the other zero).
inline bool SameBits(float a, float b) {
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy(&x, &a, sizeof(float));
    std::memcpy(&y, &b, sizeof(float));
    return x == y;
}
inline bool SameBits(const Vector3& a, const Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// The path rows of one warp, by template z: where the row lies on the path and the
// segment's frame and widening there.
class RowCache {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    struct Row {
        // Path z (metres), the offset into its segment, the segment's frame there, and the
        // road's widening there.
        float z = 0;
        float segZ = 0;
        Matrix4x4 segmentToTrack;
        RacetrackWidening widening;
    };

    // Room for the rows of a mesh of this many vertices (at most one row each).
    void Reserve(size_t vertices) {
        size_t size = 16;
        while (size < 2 * vertices) size *= 2;
        _slots.assign(size, 0);
        _rows.reserve(vertices);
        _keys.reserve(vertices);
    }

    // The row of templateZ; index holds the row found last time and is set to this one.
    // make(templateZ, row) fills in a row met for the first time.
    template <class Make> const Row& Find(float templateZ, size_t& index, Make make) {
        uint32_t key = 0;
        std::memcpy(&key, &templateZ, sizeof key);
        if (index != kNone && _keys[index] == key) return _rows[index];
        // Open addressing over row index + 1 (0 is a free slot); the table is at least
        // twice the rows it can hold, so a free slot is always found.
        const size_t mask = _slots.size() - 1;
        size_t slot = (key * 2654435761u) & mask;
        while (_slots[slot] != 0 && _keys[_slots[slot] - 1] != key) slot = (slot + 1) & mask;
        if (_slots[slot] == 0) {
            _keys.push_back(key);
            make(templateZ, _rows.emplace_back());
            _slots[slot] = static_cast<uint32_t>(_rows.size());
        }
        index = _slots[slot] - 1;
        return _rows[index];
    }

private:
    std::vector<Row> _rows;
    std::vector<uint32_t> _keys;
    std::vector<uint32_t> _slots;
};

// The matrix that carries normals the way m carries points: the inverse transpose of its
// upper-left block (as a direction matrix). Under a non-uniform scale, m itself would skew
// them.
Matrix4x4 NormalMatrix(const Matrix4x4& m) { return m.Inverse().Transpose(); }

// Marks the first render mesh of a continuous duplicate as drivable road, with the curves
// the copy spans.
void AddSurface(SceneObject& holder, const RacetrackTemplateCopyParams& p, const RacetrackSegment& s0) {
    const RacetrackSegmentPtr last =
        p.PathSection.Path->GetSegmentAtZ(RacetrackMeshWarp::EndCurveLookupZ(p.PathSection.EndZ));
    auto& surface = holder.AddComponent<RacetrackSurface>();
    surface.StartCurveIndex = s0.Curve ? s0.Curve->Index : 0;
    surface.EndCurveIndex = last->Curve ? last->Curve->Index : 0;
}

// Bends the collider meshes of a continuous duplicate c (objects: c's active subtree, c
// first) the way its render meshes are bent, so that what a car touches is what it sees.
// A collider keeps every triangle and gets no normals, generated coordinates or tangents;
// one without a mesh is left as it is.
void WarpColliders(SceneObject& c, const std::vector<SceneObject*>& objects, const RacetrackMeshTemplate& tmpl,
                   const RacetrackContinuous& subtree, const RacetrackTemplateCopyParams& p,
                   RacetrackMeshInfoCache& meshCache, const Matrix4x4& worldFromTrack) {
    for (SceneObject* o : objects) {
        for (platform::MeshCollider* k : o->GetComponents<platform::MeshCollider>()) {
            if (!k->sharedMesh) continue;
            const auto v = meshCache.GetMeshVertexInfo(k->sharedMesh);
            k->sharedMesh = RacetrackMeshWarp::CloneMesh(*k->sharedMesh);
            const Matrix4x4 templateFromMesh = tmpl.GetTemplateFromDescendantMatrix(subtree, c.GetTransform(), *k);
            const Matrix4x4 meshFromWorld = k->GetTransform().LocalToWorldMatrix().Inverse();
            const RacetrackWidenRanges::Ranges ranges =
                RacetrackMeshWarp::GetWidenRangeForMesh(tmpl, subtree, c.GetTransform(), *k);
            RacetrackMeshWarp::WarpMeshToCurves(*k->sharedMesh, *p.TemplateInfo, *v, p.PathSection, p.ZScale,
                                                templateFromMesh, meshFromWorld, worldFromTrack, ranges, true);
        }
    }
}

}  // namespace

float RacetrackMeshWarp::EndCurveLookupZ(float endZ) {
    const float z = endZ - kEndCurveLookBack;
    return z < endZ ? z : std::nextafter(endZ, -std::numeric_limits<float>::infinity());
}

std::shared_ptr<Mesh> RacetrackMeshWarp::CloneMesh(const Mesh& src) {
    // A copy of the object copies every array, the sub-meshes, index width and bounds.
    auto clone = std::make_shared<Mesh>(src);
    clone->name = src.name + " clone";
    for (int i = 0; i < clone->SubMeshCount(); ++i) clone->SetTriangles(src.Triangles(i), i, false);
    clone->SetBounds(src.GetBounds());
    return clone;
}

RacetrackWidenRanges::Ranges RacetrackMeshWarp::GetWidenRangeForSubtree(const RacetrackMeshTemplate& t,
                                                                        const platform::Component& subtree) {
    const RacetrackWidenRanges* w = RacetrackUtil::FindEffectiveComponent<RacetrackWidenRanges>(subtree, t);
    if (!w) return RacetrackWidenRanges::Ranges::zero();
    return w->GetRanges().Transform(t.GetTemplateFromSubtreeMatrix(*w));
}

RacetrackWidenRanges::Ranges RacetrackMeshWarp::GetWidenRangeForMesh(const RacetrackMeshTemplate& t,
                                                                     const platform::Component& subtree,
                                                                     const platform::Component& subtreeCopy,
                                                                     const platform::Component& mesh) {
    const RacetrackWidenRanges* w = RacetrackUtil::FindEffectiveComponent<RacetrackWidenRanges>(mesh, subtreeCopy);
    if (!w) return GetWidenRangeForSubtree(t, subtree);
    return w->GetRanges().Transform(t.GetTemplateFromDescendantMatrix(subtree, subtreeCopy, *w));
}

std::vector<int> RacetrackMeshWarp::SelectGeneratedUVFaces(const std::vector<Vector3>& templatePositions,
                                                           const Mesh& mesh,
                                                           const std::vector<RacetrackUVGenerator*>& generators) {
    std::vector<int> map(templatePositions.size(), -1);
    for (size_t j = 0; j < generators.size(); ++j) {
        const RacetrackUVGenerator& g = *generators[j];
        const float c = std::cos(g.MaxAngle * kDegToRad);
        const auto* r = g.GetComponent<platform::MeshRenderer>();
        if (!r) continue;
        std::vector<int> subMeshes;
        for (const auto& material : g.Materials) {
            const int index = RacetrackUtil::FindIndex(r->materials, material);
            if (index < 0 || RacetrackUtil::FindIndex(subMeshes, index) >= 0) continue;
            subMeshes.push_back(index);
        }
        for (const int s : subMeshes) {
            // A renderer may list more materials than the mesh has sub-meshes.
            if (s >= mesh.SubMeshCount()) continue;
            const std::vector<int32_t>& tris = mesh.Triangles(s);
            for (size_t k = 0; k + 2 < tris.size(); k += 3) {
                const Vector3 a = templatePositions[static_cast<size_t>(tris[k])];
                const Vector3 b = templatePositions[static_cast<size_t>(tris[k + 1])];
                const Vector3 d = templatePositions[static_cast<size_t>(tris[k + 2])];
                const float ny = Vector3::Cross(b - a, d - a).Normalized().y;
                bool selected = false;
                switch (g.Side) {
                    case RacetrackUVGenerationSide::Top: selected = ny >= c; break;
                    case RacetrackUVGenerationSide::Bottom: selected = -ny >= c; break;
                    case RacetrackUVGenerationSide::TopAndBottom: selected = ny >= c || -ny >= c; break;
                }
                if (!selected) continue;
                for (size_t q = 0; q < 3; ++q) map[static_cast<size_t>(tris[k + q])] = static_cast<int>(j);
            }
        }
    }
    return map;
}

Vector2 RacetrackMeshWarp::GenerateUV(float x, float z, const RacetrackUVGenerator& g) {
    float u = x;
    float v = z;
    if (g.Rotation != 0) {
        const float theta = g.Rotation * kDegToRad;
        const float cs = std::cos(theta);
        const float sn = std::sin(theta);
        const float ru = cs * u + sn * v;
        const float rv = cs * v - sn * u;
        u = ru;
        v = rv;
    }
    return {u / g.Scale.x + g.Offset.x, v / g.Scale.y + g.Offset.y};
}

void RacetrackMeshWarp::WarpMeshToCurves(Mesh& mesh, const RacetrackMeshInfoCache::TemplateInfo& templateInfo,
                                         const RacetrackMeshInfoCache::VertexInfo& vertexInfo,
                                         const RacetrackPathSection& path, float zScale,
                                         const Matrix4x4& templateFromMesh, const Matrix4x4& meshFromWorld,
                                         const Matrix4x4& worldFromTrack,
                                         const RacetrackWidenRanges::Ranges& horizontalExtRanges, bool isCollisionMesh,
                                         const std::vector<RacetrackUVGenerator*>* uvGenerators,
                                         bool removeStartInternalFaces, bool removeEndInternalFaces,
                                         float internalFaceZThreshold) {
    const std::vector<Vector3>& source = vertexInfo.Vertices;
    const size_t count = source.size();

    // A collider keeps every triangle: its caps are what stops a car at a road's open end.
    if (!isCollisionMesh && (removeStartInternalFaces || removeEndInternalFaces)) {
        RacetrackMeshInternalFaceRemover remover(source, templateFromMesh, removeStartInternalFaces,
                                                 removeEndInternalFaces, templateInfo.MinZ + internalFaceZThreshold,
                                                 templateInfo.MaxZ - internalFaceZThreshold);
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const std::vector<int32_t>& kept = remover.Apply(mesh.Triangles(s));
            if (&kept != &mesh.Triangles(s)) mesh.SetTriangles(kept, s, false);
        }
    }

    std::vector<Vector3> t(count);
    for (size_t i = 0; i < count; ++i) t[i] = Point(templateFromMesh, source[i]);

    std::vector<int> generatorOf;
    bool anyMapped = false;
    if (uvGenerators && !uvGenerators->empty() && !vertexInfo.UV.empty() && !isCollisionMesh) {
        generatorOf = SelectGeneratedUVFaces(t, mesh, *uvGenerators);
        for (const int j : generatorOf) anyMapped = anyMapped || j >= 0;
    }

    // Normals are written only for a render mesh whose source has one per vertex; a
    // source without them gets normals recomputed from the bent faces instead.
    const bool writeNormals = !isCollisionMesh && vertexInfo.Normals.size() == count;
    std::vector<Vector3> normals(writeNormals ? count : 0);
    std::vector<Vector2> uv(anyMapped ? vertexInfo.UV.size() : 0);
    std::vector<Vector3> positions(count);
    const Matrix4x4 normalFromMesh = NormalMatrix(templateFromMesh);
    const Matrix4x4 normalToMesh = NormalMatrix(meshFromWorld) * NormalMatrix(worldFromTrack);

    // The vertices of one template row share their path z, so the segment, its frame and
    // the widening there are worked out once per row (the same inputs give the same bits).
    // A mesh made strip by strip comes back to each row many times: rows are kept by their
    // template z, and the last one is tried first.
    RowCache rows;
    rows.Reserve(count);
    size_t rowIndex = RowCache::kNone;
    size_t previousRow = RowCache::kNone;
    Vector3 meshNormal;
    for (size_t i = 0; i < count; ++i) {
        const RowCache::Row& row = rows.Find(t[i].z, rowIndex, [&](float templateZ, RowCache::Row& r) {
            // A vertex on the template's last row lands exactly on the section's end, as one
            // on its first row lands on the start, so neighbouring copies share their seam bit
            // for bit.
            r.z = templateZ == templateInfo.MaxZ ? path.EndZ : path.StartZ + (templateZ - templateInfo.MinZ) * zScale;
            const RacetrackSegmentPtr seg = path.Path->GetSegmentAndOffset(r.z, r.segZ);
            r.segmentToTrack = seg->GetSegmentToTrack(r.segZ);
            r.widening = seg->GetWidening(r.segZ);
        });
        Vector3 local(t[i].x, t[i].y, row.segZ);
        local.x = horizontalExtRanges.Apply(local.x, row.widening);
        if (anyMapped && i < uv.size()) {
            uv[i] = generatorOf[i] >= 0
                        ? GenerateUV(local.x, row.z, *(*uvGenerators)[static_cast<size_t>(generatorOf[i])])
                        : vertexInfo.UV[i];
        }
        positions[i] = Point(meshFromWorld, Point(worldFromTrack, Point(row.segmentToTrack, local)));
        if (writeNormals) {
            // Flat faces repeat one normal over their corners: a vertex with the previous
            // one's normal on the previous one's row gets the previous result.
            const bool sameNormal = i > 0 && SameBits(vertexInfo.Normals[i], vertexInfo.Normals[i - 1]);
            if (!sameNormal) meshNormal = Direction(normalFromMesh, vertexInfo.Normals[i]);
            if (sameNormal && rowIndex == previousRow) {
                normals[i] = normals[i - 1];
            } else {
                normals[i] = Direction(normalToMesh, Direction(row.segmentToTrack, meshNormal)).Normalized();
            }
        }
        previousRow = rowIndex;
    }

    mesh.SetVertices(std::move(positions));
    if (writeNormals) mesh.SetNormals(std::move(normals));
    else if (!isCollisionMesh) mesh.RecalculateNormals();
    if (anyMapped) mesh.SetUV(0, std::move(uv));
    if (!isCollisionMesh) mesh.RecalculateTangents();
    mesh.RecalculateBounds();
}

SceneObject& RacetrackMeshWarp::CreateMeshTemplateCopy(const RacetrackTemplateCopyParams& p,
                                                       RacetrackMeshInfoCache& meshCache, bool generateSecondaryUVs,
                                                       const Matrix4x4& worldFromTrack, int32_t hash,
                                                       int32_t spacingGroupsHash) {
    RacetrackCurve& curve = *p.Curve;
    RacetrackMeshTemplate& tmpl = *p.Template;
    const RacetrackPath& path = *p.PathSection.Path;
    IRacetrackHostServices& host = RacetrackHostServices::Instance();
    platform::World& world = curve.GetWorld();

    const RacetrackSegmentPtr s0 = path.GetSegmentAtZ(p.PathSection.StartZ);
    SceneObject& root = world.CreateObject("");
    host.ObjectCreated(root);
    host.SetTransformParent(root.GetTransform(), &curve.GetTransform());
    root.SetStatic(curve.GetSceneObject().IsStatic());
    root.SetName(curve.Name() + " > " + tmpl.Name());
    path.GetSegmentTransform(*s0, root.GetTransform());

    auto& copy = root.AddComponent<RacetrackTemplateCopy>();
    copy.Template = p.Template;
    copy.ParamHash = hash;
    copy.SpacingGroupsHash = spacingGroupsHash;

    for (RacetrackContinuous* subtree : tmpl.FindSubtrees<RacetrackContinuous>()) {
        SceneObject& c = world.Instantiate(subtree->GetSceneObject(), &root.GetTransform());
        c.SetStatic(root.IsStatic());
        c.SetName(c.Name() + " Continuous");
        path.GetSegmentTransform(*s0, c.GetTransform());
        const platform::Transform& cTransform = c.GetTransform();

        std::vector<SceneObject*> objects;
        CollectActive(c, objects);
        bool first = true;
        for (SceneObject* o : objects) {
            for (platform::MeshFilter* f : o->GetComponents<platform::MeshFilter>()) {
                if (!f->mesh) continue;
                const auto v = meshCache.GetMeshVertexInfo(f->mesh);
                f->mesh = CloneMesh(*f->mesh);
                // Through the template's own matrices and the duplicate's local ones, never
                // through c's world matrix: c stands at its segment, maybe kilometres out,
                // where inverting it would move template z off MaxZ by float steps.
                const Matrix4x4 templateFromMesh = tmpl.GetTemplateFromDescendantMatrix(*subtree, cTransform, *f);
                const Matrix4x4 meshFromWorld = f->GetTransform().LocalToWorldMatrix().Inverse();
                const RacetrackWidenRanges::Ranges ranges = GetWidenRangeForMesh(tmpl, *subtree, cTransform, *f);
                const std::vector<RacetrackUVGenerator*> generators = o->GetComponents<RacetrackUVGenerator>();
                WarpMeshToCurves(*f->mesh, *p.TemplateInfo, *v, p.PathSection, p.ZScale, templateFromMesh,
                                 meshFromWorld, worldFromTrack, ranges, false, &generators, p.RemoveStartFaces,
                                 p.RemoveEndFaces, subtree->InternalFaceZThreshold);
                if (generateSecondaryUVs) host.GenerateSecondaryUVSet(*f->mesh);
                if (first) {
                    first = false;
                    AddSurface(*o, p, *s0);
                }
            }
        }
        WarpColliders(c, objects, tmpl, *subtree, p, meshCache, worldFromTrack);
    }

    CreateMeshTemplateCopySpacedItems(root, p, worldFromTrack);
    return root;
}

void RacetrackMeshWarp::CreateMeshTemplateCopySpacedItems(SceneObject& templateCopy,
                                                          const RacetrackTemplateCopyParams& p,
                                                          const Matrix4x4& worldFromTrack) {
    const RacetrackMeshTemplate& tmpl = *p.Template;
    const RacetrackPath& path = *p.PathSection.Path;
    platform::World& world = templateCopy.GetWorld();
    const float segmentLength = path.Params.SegmentLength;

    for (RacetrackSpaced* spaced : tmpl.FindSubtrees<RacetrackSpaced>()) {
        const auto* group = spaced->GetComponentInParent<RacetrackSpacingGroup>(true);
        if (!group) {
            platform::Log::Error("Cannot find spacing group for spaced template component: " +
                                 platform::Sanitized(spaced->Name()));
            continue;
        }
        if (group->Index < 0 || group->Index >= MaxSpacingGroups) {
            platform::Log::Error("Invalid spacing group " + std::to_string(group->Index) +
                                 " found in template: " + platform::Sanitized(tmpl.Name()));
            continue;
        }
        if (group->Spacing() < segmentLength) {
            platform::Log::Error("Spacing too small in spacing group, in template: " +
                                 platform::Sanitized(tmpl.Name()));
            continue;
        }
        const RacetrackSpacingGroupState& st = p.SpacingGroupStates[static_cast<size_t>(group->Index)];
        // A state the planner never activated (its group sits on an inactive object) has
        // no position or spacing to place by: it would never advance.
        if (!st.IsActive || !(st.Spacing() > 0)) {
            platform::Log::Warning(
                "Spacing group " + std::to_string(group->Index) +
                " is not active, no spaced items placed, in template: " + platform::Sanitized(tmpl.Name()));
            continue;
        }

        float a = st.ZOffset;
        while (p.PathSection.StartZ > a + st.SpacingBefore) a += st.Spacing();
        float end = p.PathSection.EndZ;
        if (end > path.TotalLength() && path.Params.Overrun == RacetrackMeshOverrunOption::Loop)
            end = path.TotalLength();

        for (float q = a + st.SpacingBefore; q < end; a += st.Spacing(), q = a + st.SpacingBefore) {
            float segZ = 0;
            const RacetrackSegmentPtr seg = path.GetSegmentAndOffset(q, segZ);
            const float pitch = RacetrackUtil::LocalAngle(seg->Direction.x);
            const float bank = RacetrackUtil::LocalAngle(seg->Direction.z);
            if (std::fabs(pitch) > spaced->MaxXAngle || std::fabs(bank) > spaced->MaxZAngle) continue;

            SceneObject& item = world.Instantiate(spaced->GetSceneObject(), &templateCopy.GetTransform());
            item.SetStatic(templateCopy.IsStatic());
            item.SetName(item.Name() + " Spacing group " + std::to_string(group->Index));
            item.AddComponent<RacetrackSpacedCopy>().SpacingGroupIndex = group->Index;

            Matrix4x4 ts = tmpl.GetTemplateFromSubtreeMatrix(*spaced);
            if (spaced->ApplyWidening) {
                const float x = ts.m[0][3];
                const float widened = GetWidenRangeForSubtree(tmpl, *spaced).Apply(x, seg->GetWidening(segZ));
                if (widened != x) ts = Matrix4x4::Translate(Vector3(widened - x, 0, 0)) * ts;
            }
            Matrix4x4 m = seg->GetSegmentToTrack(segZ) * ts;
            if (spaced->IsVertical) {
                const Vector3 x = Column3(m, 0);
                const Vector3 y = Column3(m, 1);
                const Vector3 z = Column3(m, 2);
                const Vector3 y2 = Vector3(0, 1, 0) * y.Magnitude();
                const Vector3 x2 = Vector3::Cross(y2, z).Normalized() * x.Magnitude();
                const Vector3 z2 = Vector3::Cross(x2, y2).Normalized() * z.Magnitude();
                SetColumn3(m, 0, x2);
                SetColumn3(m, 1, y2);
                SetColumn3(m, 2, z2);
            }
            const Matrix4x4 l = templateCopy.GetTransform().LocalToWorldMatrix().Inverse() * worldFromTrack * m;
            platform::Transform& it = item.GetTransform();
            it.SetLocalPosition(l.MultiplyPoint3x4(Vector3::Zero()));
            it.SetLocalRotation(platform::Quaternion::LookRotation(Column3(l, 2), Column3(l, 1)));
            it.SetLocalScale(Vector3(Column3(l, 0).Magnitude(), Column3(l, 1).Magnitude(), Column3(l, 2).Magnitude()));
        }
    }
}

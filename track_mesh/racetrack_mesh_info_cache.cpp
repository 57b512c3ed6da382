#include "track_mesh/racetrack_mesh_info_cache.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/render/mesh_renderer.h"
#include "track_mesh/racetrack_mesh_template.h"
#include "track_mesh/racetrack_template_components.h"

namespace {

// The first object in o's subtree (o first, depth first) whose MeshFilter holds a mesh,
// skipping objects switched off and everything below them.
const platform::MeshFilter* FirstMeshHolder(const platform::SceneObject& o) {
    if (!o.ActiveSelf()) return nullptr;
    if (const auto* filter = o.GetComponent<platform::MeshFilter>(); filter && filter->mesh) return filter;
    for (const platform::Transform* child : o.GetTransform().Children())
        if (const platform::MeshFilter* found = FirstMeshHolder(child->GetSceneObject())) return found;
    return nullptr;
}

}  // namespace

RacetrackMeshInfoCache& RacetrackMeshInfoCache::Instance() {
    static RacetrackMeshInfoCache instance;
    return instance;
}

RacetrackMeshInfoCache::TemplateInfo RacetrackMeshInfoCache::MeasureTemplate(const RacetrackMeshTemplate& t) {
    TemplateInfo info;
    const platform::MeshFilter* measured = nullptr;
    const RacetrackContinuous* measuredSubtree = nullptr;
    for (const RacetrackContinuous* subtree : t.FindSubtrees<RacetrackContinuous>()) {
        if (!t.IsActiveInTemplate(subtree->GetSceneObject())) continue;
        measured = FirstMeshHolder(subtree->GetSceneObject());
        measuredSubtree = subtree;
        if (measured) break;
    }
    if (!measured) {
        platform::Log::Warning("RacetrackMeshTemplate '" + platform::Sanitized(t.Name()) +
                               "' has no continuous meshes. Cannot measure length.");
        return info;
    }
    const std::vector<platform::Vector3>& vertices = measured->mesh->Vertices();
    // The extent of an empty vertex set is undefined; such a template measures as
    // length 0, which the planner refuses, rather than as a garbage extent.
    if (vertices.empty()) {
        platform::Log::Warning("RacetrackMeshTemplate '" + platform::Sanitized(t.Name()) + "' measures mesh " +
                               platform::Quoted(measured->Name()) + " which has no vertices. Length is 0.");
        return info;
    }
    // The very matrix the warp carries this mesh's duplicates into template space with, so
    // that their vertices on the last row have MaxZ to the bit.
    const platform::Matrix4x4 m = t.GetTemplateFromDescendantMatrix(*measuredSubtree, *measuredSubtree, *measured);
    float minZ = m.MultiplyPoint3x4(vertices.front()).z;
    float maxZ = minZ;
    for (const platform::Vector3& v : vertices) {
        const float z = m.MultiplyPoint3x4(v).z;
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    info.MinZ = minZ;
    info.MaxZ = maxZ;
    info.Length = maxZ - minZ;
    return info;
}

std::shared_ptr<const RacetrackMeshInfoCache::TemplateInfo> RacetrackMeshInfoCache::GetTemplateInfo(
    const RacetrackMeshTemplate* t) {
    if (!t) return nullptr;
    auto& entry = _templates[t->InstanceId()];
    if (!entry) entry = std::make_shared<const TemplateInfo>(MeasureTemplate(*t));
    return entry;
}

std::shared_ptr<const RacetrackMeshInfoCache::VertexInfo> RacetrackMeshInfoCache::GetMeshVertexInfo(
    const std::shared_ptr<const platform::Mesh>& mesh) {
    if (!mesh) return nullptr;
    MeshEntry& entry = _meshes[mesh.get()];
    if (!entry.info || entry.mesh.lock() != mesh) {
        auto info = std::make_shared<VertexInfo>();
        info->Vertices = mesh->Vertices();
        info->Normals = mesh->Normals();
        info->UV = mesh->UV(0);
        entry.mesh = mesh;
        entry.info = std::move(info);
    }
    return entry.info;
}

void RacetrackMeshInfoCache::Clear() {
    _templates.clear();
    _meshes.clear();
}

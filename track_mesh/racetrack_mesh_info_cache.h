// The mesh builder's measurements: each template's z extent and each source mesh's
// undeformed vertex data, taken once and kept until Clear(). The builder replaces the
// meshes on its copies, so the source data must come from here, not from the copies.
// The cache never notices an edit of a template or mesh: the editing tools call Clear()
// after such a change. The game never builds meshes, so it never uses the cache.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/render/mesh.h"

class RacetrackMeshTemplate;

class RacetrackMeshInfoCache {
public:
    /// A template's extent along Z in template space, metres. All three are 0 when the
    /// template has nothing to measure (no continuous mesh, or one without vertices).
    struct TemplateInfo {
        float MinZ = 0;
        float MaxZ = 0;
        /// MaxZ − MinZ.
        float Length = 0;
    };

    /// Copies of a source mesh's arrays, taken when the entry was made.
    struct VertexInfo {
        std::vector<platform::Vector3> Vertices;
        std::vector<platform::Vector3> Normals;
        /// The first texture-coordinate channel.
        std::vector<platform::Vector2> UV;
    };

    /// The one cache every build uses, made on first use.
    static RacetrackMeshInfoCache& Instance();

    /// Null for a null template; otherwise the cached entry, measured on the first request.
    std::shared_ptr<const TemplateInfo> GetTemplateInfo(const RacetrackMeshTemplate* t);
    /// Null for a null mesh; otherwise the cached entry, copied from the mesh on the first request.
    std::shared_ptr<const VertexInfo> GetMeshVertexInfo(const std::shared_ptr<const platform::Mesh>& mesh);
    /// Forgets every entry.
    void Clear();

    /// Measures a template afresh (no caching): the z extent of its first continuous mesh.
    static TemplateInfo MeasureTemplate(const RacetrackMeshTemplate& t);

private:
    struct MeshEntry {
        // Guards against a freed mesh whose address a new mesh took over.
        std::weak_ptr<const platform::Mesh> mesh;
        std::shared_ptr<const VertexInfo> info;
    };

    // Keyed by the template's instance id, which is never reused.
    std::unordered_map<uint64_t, std::shared_ptr<const TemplateInfo>> _templates;
    std::unordered_map<const platform::Mesh*, MeshEntry> _meshes;
};

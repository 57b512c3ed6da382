// The mesh builder's generation of one template copy: a copy root under its curve, each
// continuous subtree duplicated with its meshes bent along the path section (position,
// heading, pitch, bank and widening of the road), and the spaced subtrees set down
// rigidly at their spacing groups' positions. Tools only: the game loads copies that
// were built in advance and never calls these.
//
// How the builder's class is split. All of the track builder's operations are static
// members of one class hierarchy rooted in RacetrackBuilder (track/racetrack_builder.h,
// the run-time curve information the game itself needs). RacetrackMeshWarp adds the
// operations that make one copy, declared here and defined in racetrack_builder_mesh.cpp
// and the face/UV files beside it. The planning, full build and incremental update
// derive from RacetrackMeshWarp in their own header and source (a class such as
// RacetrackMeshBuilder : public RacetrackMeshWarp, with
// `using RacetrackMeshWarp::CreateMeshTemplateCopy;` beside its own overload), so that
// one class name reaches every operation and neither part edits the other's files.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"
#include "track/racetrack_builder.h"
#include "track/racetrack_path_section.h"
#include "track_mesh/racetrack_mesh_info_cache.h"
#include "track_mesh/racetrack_mesh_template.h"
#include "track_mesh/racetrack_template_components.h"
#include "track_mesh/racetrack_template_copy.h"
#include "track_mesh/racetrack_widen_ranges.h"

namespace platform {
class MeshRenderer;
}

class RacetrackMeshWarp : public RacetrackBuilder {
public:
    /// Number of spacing groups a template may use.
    static constexpr int MaxSpacingGroups = RacetrackTemplateCopyParams::MaxSpacingGroups;

    /// Builds the copy planned by p under p.Curve and returns its root object, which
    /// carries a RacetrackTemplateCopy with the two hashes. worldFromTrack is the
    /// track object's local-to-world matrix.
    static platform::SceneObject& CreateMeshTemplateCopy(const RacetrackTemplateCopyParams& p,
                                                         RacetrackMeshInfoCache& meshCache, bool generateSecondaryUVs,
                                                         const platform::Matrix4x4& worldFromTrack, int32_t hash,
                                                         int32_t spacingGroupsHash);

    /// The path z (metres) at which a section ending at endZ looks up its end curve, so
    /// that a section ending exactly where a curve ends belongs to that curve: endZ −
    /// 0.00001, or the nearest float below endZ where that step is too small to leave
    /// endZ (past about 256 m). A newly made copy and a reused one both take it.
    static float EndCurveLookupZ(float endZ);

    /// A new mesh equal to src, named src's name + " clone".
    static std::shared_ptr<platform::Mesh> CloneMesh(const platform::Mesh& src);

    /// Overwrites mesh's geometry with the source data in vertexInfo bent along path:
    /// each vertex's template z maps to path z StartZ + (z − MinZ) × zScale (a vertex at
    /// MaxZ lands exactly on EndZ), its x stretches through horizontalExtRanges with the
    /// road's widening there, and the segment under it carries it into track space.
    /// templateFromMesh: mesh-local → template space; meshFromWorld: world → mesh-local.
    /// A collision mesh gets no normals, generated coordinates, tangents or face removal.
    static void WarpMeshToCurves(platform::Mesh& mesh, const RacetrackMeshInfoCache::TemplateInfo& templateInfo,
                                 const RacetrackMeshInfoCache::VertexInfo& vertexInfo, const RacetrackPathSection& path,
                                 float zScale, const platform::Matrix4x4& templateFromMesh,
                                 const platform::Matrix4x4& meshFromWorld, const platform::Matrix4x4& worldFromTrack,
                                 const RacetrackWidenRanges::Ranges& horizontalExtRanges, bool isCollisionMesh,
                                 const std::vector<RacetrackUVGenerator*>* uvGenerators = nullptr,
                                 bool removeStartInternalFaces = false, bool removeEndInternalFaces = false,
                                 float internalFaceZThreshold = 0);

    /// The widen ranges that apply to mesh (a component inside subtreeCopy, the duplicate
    /// of the template's subtree), in template-space X: the nearest RacetrackWidenRanges
    /// from mesh's object up to subtreeCopy, else GetWidenRangeForSubtree.
    static RacetrackWidenRanges::Ranges GetWidenRangeForMesh(const RacetrackMeshTemplate& t,
                                                             const platform::Component& subtree,
                                                             const platform::Component& subtreeCopy,
                                                             const platform::Component& mesh);
    /// The nearest RacetrackWidenRanges from subtree up to the template root, in
    /// template-space X; zero ranges when there is none.
    static RacetrackWidenRanges::Ranges GetWidenRangeForSubtree(const RacetrackMeshTemplate& t,
                                                                const platform::Component& subtree);

    /// Adds the spaced items of plan p under the copy root templateCopy. A spaced
    /// subtree without a usable spacing group is logged as an error and skipped.
    static void CreateMeshTemplateCopySpacedItems(platform::SceneObject& templateCopy,
                                                  const RacetrackTemplateCopyParams& p,
                                                  const platform::Matrix4x4& worldFromTrack);

    /// For each vertex, the index in generators of the generator whose faces it belongs
    /// to, or −1: faces drawn with one of a generator's materials (through its object's
    /// renderer) whose template-space normal lies within MaxAngle of the vertical on the
    /// generator's Side. templatePositions: the vertices in template space; later
    /// generators, sub-meshes and triangles win a shared vertex.
    static std::vector<int> SelectGeneratedUVFaces(const std::vector<platform::Vector3>& templatePositions,
                                                   const platform::Mesh& mesh,
                                                   const std::vector<RacetrackUVGenerator*>& generators);
    /// The generated coordinate of a vertex at widened template x and path z (metres).
    static platform::Vector2 GenerateUV(float x, float z, const RacetrackUVGenerator& generator);
};

/*
 * Builds one collision mesh from the mesh colliders in an object's subtree. CombineMeshes collects
 * them, brings each into this object's local space, switches the merged ones off, then joins and
 * welds the parts for the object's own collider. The list combinedGameOjects links a merge with
 * ToggleMeshCollider, which acts on what the last merge recorded. Box colliders can take part only
 * through the mesh colliders that ConvertBoxColliders makes, so that call has to come before the
 * merge.
 */
#include "track_mesh/simple_mesh_collider_combine.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(SimpleMeshColliderCombine);
TRIKE_COMPONENT(RunTimeCombine);

using platform::BoxCollider;
using platform::CombineInstance;
using platform::Matrix4x4;
using platform::Mesh;
using platform::MeshCollider;
using platform::SceneObject;
using platform::Vector3;

namespace {

// Two local positions count as one when their squared distance is below this (32-bit floats).
constexpr float kSamePositionSqr = 0.00001f * 0.00001f;

// A collider's mesh as one part: every sub-mesh's triangles count for a collider, so a mesh
// of several sub-meshes goes in as one list over its vertices.
std::shared_ptr<const Mesh> AsOnePart(const std::shared_ptr<Mesh>& mesh) {
    // A null mesh or one with a single sub-mesh is passed on without a copy. Otherwise the
    // flattening works on a copy, so the mesh held by the collider keeps its sub-meshes.
    if (!mesh || mesh->SubMeshCount() <= 1) return mesh;
    auto flat = std::make_shared<Mesh>(*mesh);
    std::vector<int32_t> all = mesh->AllTriangles();
    flat->SetSubMeshCount(1);
    flat->SetTriangles(std::move(all), 0, false);
    return flat;
}

// The first entry of unique within threshold of v, or −1.
int FirstWithin(const std::vector<Vector3>& unique, Vector3 v, float threshold) {
    // The comparison includes the threshold itself, so with a threshold of 0 identical positions
    // still match.
    for (size_t k = 0; k < unique.size(); ++k)
        if (Vector3::Distance(unique[k], v) <= threshold) return static_cast<int>(k);
    return -1;
}

}  // namespace

void SimpleMeshColliderCombine::CombineMeshes() {
    MeshCollider* target = GetComponent<MeshCollider>();
    // The target has to exist before the search below: the search lists this object's own collider
    // first, and the loop skips index 0 on that ground. Without it, the first child collider would
    // be skipped instead.
    if (target == nullptr) target = &GetSceneObject().AddComponent<MeshCollider>();

    const std::vector<MeshCollider*> colliders = FindEnabledMeshes();
    combinedGameOjects.assign(colliders.size(), nullptr);
    const Matrix4x4 worldToLocal = GetTransform().WorldToLocalMatrix();
    std::vector<CombineInstance> parts;
    parts.reserve(colliders.size());
    for (size_t i = 0; i < colliders.size(); ++i) {
        MeshCollider& collider = *colliders[i];
        // A collider without a mesh has nothing to merge: it stays as it is, switched on.
        if (i == 0 || !collider.sharedMesh || checkIgnoreList(collider)) {
            // An empty mesh fills the slot, so parts keeps one entry per collider found.
            parts.push_back({std::make_shared<Mesh>(), 0, worldToLocal});
            continue;
        }
        // The matrix goes from the collider's space through world space into this object's space,
        // because the object's own transform applies to the finished mesh again. With no rotation
        // or scale, an object at x = 10 and a collider at x = 12 put the collider's origin at x =
        // 2.
        parts.push_back(
            {AsOnePart(collider.sharedMesh), 0, worldToLocal * collider.GetTransform().LocalToWorldMatrix()});
        // Recorded only for merged colliders, so the toggle below leaves the target and the
        // ignored ones alone.
        combinedGameOjects[i] = &collider.GetSceneObject();
    }
    ToggleMeshCollider(false);

    auto mesh = std::make_shared<Mesh>(platform::CombineMeshes(parts, true));
    mesh->name = "MeshCollider Combine Instance";

    // Counted before the weld, which rewrites the mesh in place. If 24 vertices become 8, the log
    // reports 16 removed and 66%.
    const int before = mesh->VertexCount();
    MergeVertices(*mesh, mergeVerticesThreshold);
    const int after = mesh->VertexCount();
    target->sharedMesh = mesh;

    // Truncated towards zero, as a float percentage converted to an integer.
    const int percent =
        before == 0 ? 0 : static_cast<int>(static_cast<float>(before - after) / static_cast<float>(before) * 100.0f);
    platform::Log::Info(
        fmt::format("Verts reduced from {} to {}\nRemoved {} Verts ({}%)", before, after, before - after, percent));
}

void SimpleMeshColliderCombine::MergeVertices(Mesh& mesh, float threshold) {
    const std::vector<Vector3> vertices = mesh.Vertices();
    std::vector<Vector3> unique;
    // Only kept vertices are compared, so welding does not chain. At threshold 0.1, points at 0,
    // 0.08 and 0.16 on a line leave 0 and 0.16: the middle one joins the first, and the last is
    // too far from 0.
    for (const Vector3& v : vertices)
        if (FirstWithin(unique, v, threshold) < 0) unique.push_back(v);

    std::vector<int32_t> triangles = mesh.AllTriangles();
    // Repeats the search of the first pass, so for a threshold of zero or more each vertex finds
    // its kept one and never gets -1. A triangle whose corners weld together stays in the list
    // with repeated indices.
    for (int32_t& t : triangles) t = FirstWithin(unique, vertices[static_cast<size_t>(t)], threshold);

    // The new indices are worked out before this point, since the old ones refer to the longer
    // vertex list that is dropped here.
    mesh.Clear();
    mesh.SetVertices(std::move(unique));
    mesh.SetTriangles(std::move(triangles), 0, false);
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    // Optimising the layout for the GPU's vertex cache is left out: the mesh is only a collider.
}

void SimpleMeshColliderCombine::ToggleMeshCollider(bool e) {
    for (const auto& ref : combinedGameOjects) {
        SceneObject* object = ref.Get();
        // An object may have gone since the merge; its entry is passed over.
        if (object == nullptr) continue;
        if (MeshCollider* collider = object->GetComponent<MeshCollider>()) collider->SetEnabled(e);
    }
}

bool SimpleMeshColliderCombine::checkIgnoreList(const MeshCollider& go) const {
    if (IgnoreMeshColliders.empty()) return false;
    const Vector3 position = go.GetTransform().LocalPosition();
    for (const auto& ref : IgnoreMeshColliders) {
        const MeshCollider* entry = ref.Get();
        if (entry == nullptr) continue;
        if (entry == &go) return true;
        if ((entry->GetTransform().LocalPosition() - position).SqrMagnitude() < kSamePositionSqr) return true;
    }
    return false;
}

std::vector<MeshCollider*> SimpleMeshColliderCombine::FindEnabledMeshes() const {
    return GetComponentsInChildren<MeshCollider>();
}

std::vector<BoxCollider*> SimpleMeshColliderCombine::FindBoxColliders() const {
    return GetComponentsInChildren<BoxCollider>();
}

std::shared_ptr<Mesh> SimpleMeshColliderCombine::CreateBoxMesh() {
    const Vector3 p0(-0.5f, -0.5f, 0.5f), p1(0.5f, -0.5f, 0.5f), p2(0.5f, -0.5f, -0.5f), p3(-0.5f, -0.5f, -0.5f);
    const Vector3 p4(-0.5f, 0.5f, 0.5f), p5(0.5f, 0.5f, 0.5f), p6(0.5f, 0.5f, -0.5f), p7(-0.5f, 0.5f, -0.5f);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({
        p0, p1, p2, p3,  // bottom
        p7, p4, p0, p3,  // x = −0.5
        p4, p5, p1, p0,  // z = 0.5
        p6, p7, p3, p2,  // z = −0.5
        p5, p6, p2, p1,  // x = 0.5
        p7, p6, p5, p4,  // top
    });
    std::vector<int32_t> triangles;
    triangles.reserve(36);
    for (int32_t f = 0; f < 6; ++f) {
        const int32_t b = 4 * f;
        // Two triangles per face share the diagonal from b + 1 to b + 3. For the second face, b =
        // 4 gives 7, 5, 4 and 7, 6, 5.
        for (int32_t i : {b + 3, b + 1, b, b + 3, b + 2, b + 1}) triangles.push_back(i);
    }
    mesh->SetTriangles(std::move(triangles), 0);
    return mesh;
}

void SimpleMeshColliderCombine::ConvertBoxColliders() {
    const std::vector<BoxCollider*> boxes = FindBoxColliders();
    if (boxes.empty()) {
        platform::Log::Error("Found no box colliders");
        return;
    }
    platform::World& world = GetSceneObject().GetWorld();
    SceneObject& holder = world.CreateObject("Converted Box Colliders");
    holder.GetTransform().SetParent(&GetTransform());
    // Kept so that UndoConvertBoxColliders can find the holder and destroy it.
    boxMeshHolder = &holder;
    const std::shared_ptr<Mesh> m = CreateBoxMesh();
    for (BoxCollider* box : boxes) {
        platform::Transform& tb = box->GetTransform();
        box->SetEnabled(false);
        SceneObject& converted = world.CreateObject(tb.GetSceneObject().Name() + " (Box Collider)");
        platform::Transform& t = converted.GetTransform();
        t.SetPosition(tb.Position());
        t.SetRotation(tb.Rotation());
        t.SetLocalScale(tb.LocalScale());
        // A box collider's size and centre are in its own object's space, so the new object is a
        // child of the box while they are set as its local scale and position. With size (2, 1,
        // 4), the unit mesh reaches 1, 0.5 and 2 to either side of the centre.
        t.SetParent(&tb);
        t.SetLocalScale(box->size);
        t.SetLocalPosition(box->center);
        converted.AddComponent<MeshCollider>().sharedMesh = m;
        // Moved last, once the pose is settled, so that all converted objects hang below the one
        // holder.
        t.SetParent(&holder.GetTransform(), true);
    }
}

void SimpleMeshColliderCombine::UndoConvertBoxColliders() {
    for (BoxCollider* box : FindBoxColliders()) box->SetEnabled(true);
    if (SceneObject* holder = boxMeshHolder.Get()) GetSceneObject().GetWorld().Destroy(*holder);
}

int SimpleMeshColliderCombine::Contains(const std::vector<std::shared_ptr<platform::Material>>& list,
                                        const std::shared_ptr<platform::Material>& material) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == material) return static_cast<int>(i);
    return -1;
}

void RunTimeCombine::Start() {
    // Looks on its own object only; without a combiner there, the colliders stay as they are.
    auto* combine = GetComponent<SimpleMeshColliderCombine>();
    if (combine == nullptr) {
        platform::Log::Error("RunTimeCombine on " + platform::Quoted(GetSceneObject().Name()) +
                             " needs a SimpleMeshColliderCombine on the same object");
        return;
    }
    combine->CombineMeshes();
}

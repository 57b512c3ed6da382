// Collider mesh combining: SimpleMeshColliderCombine merges the mesh colliders below an
// object (the warped collider meshes of template copies, for example) into one mesh
// collider on the object itself, welds vertices that lie close together and switches the
// merged colliders off, so that physics deals with one mesh instead of many. RunTimeCombine
// runs that merge when the level starts. The component can also replace box colliders by
// mesh colliders made from a unit box mesh, and undo that.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"

class SimpleMeshColliderCombine : public platform::Behaviour {
public:
    /// Filled by CombineMeshes: the objects whose collider meshes went into the merge, one
    /// entry per collider found (entries of skipped colliders, and of colliders without a
    /// mesh, stay empty).
    std::vector<platform::Ref<platform::SceneObject>> combinedGameOjects;
    /// Kept with the component; no operation reads it.
    std::string meshName = "Combined_Meshes";
    /// The holder object made by ConvertBoxColliders.
    platform::Ref<platform::SceneObject> boxMeshHolder;
    /// Colliders left out of the merge; so is any collider at the local position of one.
    std::vector<platform::Ref<platform::MeshCollider>> IgnoreMeshColliders;
    /// Weld distance of CombineMeshes, in the object's local space (metres).
    float mergeVerticesThreshold = 0.1f;

    template <class V> void Fields(V& v) {
        v("combinedGameOjects", combinedGameOjects);
        v("meshName", meshName);
        v("boxMeshHolder", boxMeshHolder);
        v("IgnoreMeshColliders", IgnoreMeshColliders);
        v("mergeVerticesThreshold", mergeVerticesThreshold);
    }

    /// Merges the collider meshes of this object's subtree into the mesh collider on this
    /// object (added when there is none), in this object's local space, welds the result
    /// and switches the merged colliders off. Logs how many vertices the weld removed.
    void CombineMeshes();
    /// Welds the vertices of mesh in place: a vertex within threshold (Euclidean distance,
    /// metres) of an earlier kept vertex becomes that vertex, the first one found, not the
    /// nearest. Compares every vertex with every kept one (quadratic). Leaves the mesh with
    /// one triangle list, no texture coordinates, and fresh normals and bounds.
    static void MergeVertices(platform::Mesh& mesh, float threshold);
    /// Sets the enabled state of the mesh collider on every object in combinedGameOjects.
    void ToggleMeshCollider(bool e);
    /// True when go is in IgnoreMeshColliders, or sits at the local position of an entry
    /// (squared distance below 0.00001²); false when the list is empty.
    bool checkIgnoreList(const platform::MeshCollider& go) const;
    /// The mesh colliders on this object and its active descendants, depth first, this
    /// object's own first.
    std::vector<platform::MeshCollider*> FindEnabledMeshes() const;
    /// The box colliders on this object and its active descendants.
    std::vector<platform::BoxCollider*> FindBoxColliders() const;
    /// The unit box around the origin: 24 vertices (four per face), 36 indices, each face
    /// facing outwards.
    static std::shared_ptr<platform::Mesh> CreateBoxMesh();
    /// Switches each box collider off and gives its object a child mesh collider of the
    /// same box, kept under one holder object below this one. Logs an error when there are
    /// no box colliders.
    void ConvertBoxColliders();
    /// Switches the box colliders back on and destroys the holder.
    void UndoConvertBoxColliders();
    /// The index of the first entry of list that is material itself (by identity), −1 if none.
    static int Contains(const std::vector<std::shared_ptr<platform::Material>>& list,
                        const std::shared_ptr<platform::Material>& material);
};

/// Merges the collider meshes below its object when the level starts, through the
/// SimpleMeshColliderCombine beside it (which it requires).
class RunTimeCombine : public platform::Behaviour {
public:
    template <class V> void Fields(V&) {}
    void Start() override;
};

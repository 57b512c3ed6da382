// Colliders: the shapes of the physics world. A collider belongs to the nearest enabled
// RigidBody on its object or an ancestor (AttachedRigidBody); the colliders of one body
// form one compound shape. A collider without a body is static (it may still be moved by
// its transform; each step picks up the move). A trigger (isTrigger) never pushes or is
// pushed; it reports OnTriggerEnter when another collider starts to overlap it.
//
// The component's enabled flag, and its object's activity, switch it in and out of the
// world. Shape fields (center, radius, size, sharedMesh, convex, isTrigger) may be changed
// by code at any time: the next physics step (or query) rebuilds what changed. Sizes are
// in the object's local space (metres) and scale with the transform's lossy scale; a
// sphere takes the largest scale component.
//
// Static triangle meshes (MeshCollider, not convex, without a body) of one layer are
// joined into one Bullet shape, so that the edges where two meshes meet are smoothed like
// the edges inside one mesh: a sphere rolling across the seam of two road pieces gets no
// kick. Moving or changing one of them rebuilds its layer's shape before the next step.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/bounds.h"
#include "platform/core/vector3.h"
#include "platform/physics/physics_material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace platform {

class Physics;
class RigidBody;
struct FieldReadContext;
struct PhysicsShape;

// Ranges that scene files keep to: sizes are not negative.
inline constexpr FieldRange kColliderSizeRange{0, 1e7, "a collider size (not negative)", "m"};

class Collider : public Component {
public:
    ~Collider() override;

    /// Reports overlaps instead of touching.
    bool isTrigger = false;
    /// The material, shared with other colliders; none means the default material.
    std::shared_ptr<PhysicsMaterial> sharedMaterial;

    bool IsBehaviour() const override { return false; }

    /// This collider's own material: the first call replaces sharedMaterial by a copy of it
    /// (or of the default material) that no other collider shares, later calls return it
    /// until code assigns sharedMaterial again (then the next call copies the new one).
    PhysicsMaterial& Material();
    /// The nearest enabled RigidBody on this object or an ancestor (active ones only), or null.
    RigidBody* AttachedRigidBody() const;
    /// The box around the shape in world space (the object's position, zero size, for an
    /// empty mesh).
    virtual Bounds WorldBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

protected:
    Collider() = default;

private:
    friend class Physics;
    friend struct PhysicsImpl;

    Physics* _physics = nullptr;     // the system serving this collider while enabled
    PhysicsShape* _shape = nullptr;  // its Bullet side, owned by the system
    // The copy Material() made for this collider alone. sharedMaterial is this collider's own
    // only while it still points at it: code may assign another material at any time. Held
    // (not just its address) so that a freed copy's address cannot come back as a new one.
    std::shared_ptr<PhysicsMaterial> _ownMaterial;
};

class SphereCollider : public Collider {
public:
    /// Centre in the object's local space (metres).
    Vector3 center;
    /// Radius in metres, not negative.
    float radius = 0.5f;

    template <class V> void Fields(V& v) {
        v("isTrigger", isTrigger);
        v("material", sharedMaterial);
        v("center", center);
        v("radius", radius, kColliderSizeRange);
    }
    Bounds WorldBounds() const override;
};

class BoxCollider : public Collider {
public:
    /// Centre in the object's local space (metres).
    Vector3 center;
    /// Edge lengths in the object's local space (metres), each not negative.
    Vector3 size = {1, 1, 1};

    template <class V> void Fields(V& v) {
        v("isTrigger", isTrigger);
        v("material", sharedMaterial);
        v("center", center);
        v("size", size, kColliderSizeRange);
    }
    Bounds WorldBounds() const override;
};

class MeshCollider : public Collider {
public:
    /// The mesh; every sub-mesh's triangles count. Replacing it, or a change of the mesh
    /// (its Version()), rebuilds the shape before the next step.
    std::shared_ptr<Mesh> sharedMesh;
    /// Uses the convex hull of the vertices: the only kind a dynamic body may carry. A
    /// concave mesh on a dynamic body is left out of the world, with an error in the log.
    bool convex = false;

    template <class V> void Fields(V& v) {
        v("isTrigger", isTrigger);
        v("material", sharedMaterial);
        v("sharedMesh", sharedMesh);
        v("convex", convex);
    }
    /// A scene file's mesh collider needs a mesh.
    void CheckFields(FieldReadContext& ctx) const;
    Bounds WorldBounds() const override;
};

}  // namespace platform

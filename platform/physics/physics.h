// The physics room: rigid bodies, colliders, queries and contact events on Bullet (kept
// behind this room; no Bullet type appears in its headers). Physics is one of a world's
// systems (GetWorld().GetSystem<Physics>()), stepped in FramePhase::Physics, once per
// fixed step (Time::kFixedDeltaTime, 0.02 s), after every FixedUpdate of that step. Not for
// game rules: the trike's driving model and the tracker live in the game and use this.
//
// One physics step of length dt, in this order:
//   1. Sync: colliders and bodies enabled, disabled, added or removed since the last step
//      join or leave the Bullet world; changed shapes are rebuilt; kinematic bodies and
//      static colliders whose transform moved (Transform::WorldVersion) are moved there,
//      dynamic bodies whose transform was moved by code are teleported.
//   2. Integrate, for every dynamic body (mass m, inverse inertia I⁻¹):
//        v ← v + (F/m + a + g)·dt + J/m + Δv     (g only with useGravity)
//        ω ← ω + (I⁻¹τ + α)·dt + I⁻¹L + Δω
//      with everything AddForce / AddTorque accumulated since the last step (so a velocity
//      read in a FixedUpdate does not yet see a force added before it in the same step),
//      then drag:  v ← v · max(0, 1 − drag·dt),  ω ← ω · max(0, 1 − angularDrag·dt),
//      then constraints zero the frozen axes. Bullet's own damping stays 0.
//   3. Collide and solve: one Bullet step of exactly dt (no sub-steps, no interpolation).
//   4. Write the poses of dynamic bodies back to their transforms.
//   5. Post contact events to World::Events(), delivered by the world after the step:
//      - OnTriggerEnter once per new overlap of a (trigger, other collider) pair, when at
//        least one of the two sits on a rigid body (kinematic counts); pairs that overlap
//        when first seen fire on that step; two triggers count;
//      - OnCollisionEnter on the first step two non-trigger colliders touch (at least one
//        on a dynamic body), OnCollisionExit on the step they no longer do.
//      Each side's event goes to every component of the collider's own object and, when
//      its body sits on another object, of the body's object (disabled components too).
//      Order: by the instance ids of the pair, so a run is the same every time.
// Colliders or bodies whose object is destroyed (even before the end of the frame) or
// deactivated, or which are disabled, leave the world at once and no later event names them.
//
// Queries (ray casts, sphere casts, overlaps) sync first (step 1), so they see every change
// made by code since the last step; a sync in which nothing changed only walks the
// components and compares (shape fields are plain fields, so there is no change notice to
// skip the walk on). They take a layer mask (kDefaultRaycastLayers skips layer
// 2), ignore triggers unless queriesHitTriggers, never report a convex collider (sphere,
// box, convex mesh) that contains the ray's origin, and hit triangle meshes on front faces
// only: a triangle (a, b, c) faces along normalise((b − a) × (c − a)).
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/core/vector3.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/layers.h"
#include "platform/scene/system.h"

namespace platform {

class SceneObject;
class Transform;
class World;
struct PhysicsImpl;

/// Every layer except layer 2 ("Ignore Raycast").
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr int kAllLayers = ~0;
/// "No limit" for a query's distance; rays are cast kLongRay metres at most.
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kLongRay = 1e5f;

/// What a query hit. A miss leaves it as default-made: point and normal (0, 0, 0),
/// distance 0, no collider or body, triangleIndex −1.
struct RaycastHit {
    /// World point of the hit (metres).
    Vector3 point;
    /// Unit surface normal at the hit, pointing back towards the ray's side.
    Vector3 normal;
    /// From the origin to the hit along the direction (metres).
    float distance = 0;
    Collider* collider = nullptr;
    /// The collider's attached body, if any.
    RigidBody* rigidBody = nullptr;
    /// The triangle of a mesh collider's mesh (all sub-meshes in order); −1 for other shapes.
    int triangleIndex = -1;

    /// The collider's object (null on a miss).
    SceneObject* Object() const;
    /// The collider's object's transform (null on a miss).
    Transform* GetTransform() const;
};

class Physics : public System {
public:
    Physics();
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// The physics of a world (its registered system).
    static Physics& Of(World& world);

    /// Engine gravity in m/s², applied to bodies with useGravity.
    Vector3 gravity = {0, -9.81f, 0};
    /// Whether queries report trigger colliders (off: they pass through them).
    bool queriesHitTriggers = false;

    // ---- Queries ----
    /// The nearest collider along the ray within maxDistance (metres); direction need not be
    /// unit length (a zero direction hits nothing). False, with hit default-made, on a miss.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = kDefaultRaycastLayers) const;
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                 int layerMask = kDefaultRaycastLayers) const;
    /// Every collider along the ray, once each (its nearest hit), nearest first.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                       int layerMask = kDefaultRaycastLayers) const;
    /// Sweeps a sphere of radius (metres) from origin along direction up to maxDistance and
    /// reports the first collider it touches. Colliders already overlapping the sphere at
    /// its start count first, with distance 0, point the nearest point of the collider to
    /// the centre and normal from that point towards the centre (or −direction when the
    /// centre is on the surface). A zero direction hits nothing.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    int layerMask = kDefaultRaycastLayers) const;
    /// Every collider overlapping the sphere, ordered by instance id (creation order).
    std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, int layerMask = kDefaultRaycastLayers) const;

    // ---- Collision matrix ----
    /// Whether colliders on layers a and b collide (and trigger); every pair does by default.
    /// Queries are not affected. Layers outside 0 to 31 are a programming error.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    // ---- Stepping ----
    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Physics; }
    /// One physics step of dt seconds (see the top of this file).
    void Step(World& world, FramePhase phase, float dt) override;
    /// Brings the Bullet world up to date with the components (step 1 above); queries and
    /// Step call it themselves.
    void Sync() const;

private:
    friend class RigidBody;
    friend class Collider;
    friend struct PhysicsImpl;

    // Membership, called by the components.
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // The hierarchy under an object changed: bodies may own other colliders now.
    void HierarchyChanged();

    std::unique_ptr<PhysicsImpl> _impl;
};

}  // namespace platform

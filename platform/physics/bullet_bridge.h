// Private to the physics room (included by its .cpp files only): the Bullet side of bodies
// and colliders. Nothing outside platform/physics includes this header, so Bullet's types
// never reach game code.
#pragma once

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/physics/physics.h"
#include "platform/scene/component_list.h"
#include "platform/scene/object.h"

namespace platform {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// What one Bullet collision object stands for (its user pointer).
struct PhysicsObject {
    enum class Kind { Body, Static, Trigger, Merged };
    Kind kind = Kind::Static;
    /// The body (Kind::Body), or the body a trigger sits on.
    RigidBody* body = nullptr;
    /// Body: one per child of the compound (or the one shape); Static, Trigger: the one
    /// collider; Merged: one per part, in the order of partStart.
    std::vector<Collider*> colliders;
    /// Merged: the first triangle of each part in the joined triangle list.
    std::vector<int> partStart;
    /// The object whose layer the collision matrix reads; Merged keeps its layer.
    SceneObject* layerObject = nullptr;
    int layer = 0;
    /// The body's shape is its one collider's shape (no compound): child index is meaningless.
    bool direct = false;

    /// The collider a contact or hit names: index is the compound child or the triangle.
    Collider* ColliderAt(int index) const;
    /// The triangle's index within its own collider's mesh (Merged), else index.
    int LocalTriangle(int index) const;
    int Layer() const;
};

/// A concave triangle mesh built for Bullet: its arrays, shape and internal-edge data.
struct TriangleMeshData {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> indices;     // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btTriangleInfoMap> edges;
    /// Builds the shape and its internal-edge data from vertices and indices; false for no triangles.
    bool Build();
};

/// The parameters a collider's Bullet side was built from; any difference rebuilds it.
struct ShapeKey {
    enum class Role { None, BodyChild, Static, Trigger, Merged };
    Role role = Role::None;
    RigidBody* body = nullptr;
    int layer = 0;
    int type = 0;  // 1 sphere, 2 box, 3 mesh
    Vector3 center;
    Vector3 size;
    float radius = 0;
    Vector3 scale;
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    bool convex = false;
    bool operator==(const ShapeKey&) const = default;
};

/// A collider's Bullet side.
struct PhysicsShape {
    Collider* collider = nullptr;
    /// The collider's class, found once: 1 sphere, 2 box, 3 mesh (ShapeKey::type), 0 other.
    int colliderType = 0;
    ShapeKey key;
    /// The shape (convex shapes; concave ones live in mesh).
    std::unique_ptr<btCollisionShape> shape;
    /// A centred shape inside shape (a compound of one), owned here.
    std::unique_ptr<btCollisionShape> inner;
    std::unique_ptr<TriangleMeshData> mesh;
    /// Static and trigger colliders: their own collision object.
    std::unique_ptr<btCollisionObject> object;
    PhysicsObject owner;
    uint64_t worldVersion = UINT64_MAX;                  // the transform version its pose (or merge) was taken at
    btTransform childPose = btTransform::getIdentity();  // BodyChild: placement in the body
    // BodyChild: the rotation and origin childPose was made from, to tell a change cheaply.
    Quaternion childRotation = Quaternion::Identity();
    Vector3 childOrigin;
    // The transform version the lossy scale below and the placement in the body were read at:
    // any change of a placement between the collider and the world changes that version, so
    // while it stays, neither needs reading again (queries sync many times per step).
    uint64_t scaleVersion = UINT64_MAX;
    Vector3 scale;
    uint64_t poseVersion = UINT64_MAX;
    RigidBody* poseBody = nullptr;
    btCollisionShape* Shape() const { return shape ? shape.get() : (mesh ? mesh->shape.get() : nullptr); }
};

/// A rigid body's Bullet side.
struct PhysicsBody {
    RigidBody* component = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    PhysicsObject owner;
    bool shapeDirty = true;
    uint64_t worldVersion = UINT64_MAX;
    // What was applied to Bullet.
    float mass = -1;
    bool kinematic = false;
    RigidBodyConstraints constraints = RigidBodyConstraints::None;
    // Velocities after integration, before the solver (for relative velocities of contacts).
    Vector3 preSolveVelocity;
};

/// The static triangle meshes of one layer joined into one shape.
struct MergedMesh {
    int layer = 0;
    std::vector<Collider*> members;  // in creation order
    TriangleMeshData mesh;
    std::unique_ptr<btCollisionObject> object;
    PhysicsObject owner;
    bool dirty = true;
};

/// A pair of colliders in touch (or overlapping) in the last step.
struct TouchingPair {
    Ref<Collider> a;  // the one with the smaller instance id
    Ref<Collider> b;
    bool trigger = false;
};

struct PhysicsImpl {
    explicit PhysicsImpl(Physics& owner);
    ~PhysicsImpl();

    Physics& physics;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    ComponentList<RigidBody> bodies;
    ComponentList<Collider> colliders;
    std::map<int, std::unique_ptr<MergedMesh>> merged;  // by layer
    std::map<std::pair<uint64_t, uint64_t>, TouchingPair> touching;
    std::array<uint32_t, kLayerCount> layerMatrix{};
    bool structureDirty = true;

    void Sync();
    void Integrate(float dt);
    void WriteBack();
    void PostEvents(World& world);
    void DropPairsOf(const Collider& c);

    void RemoveShape(PhysicsShape& s);
    void BuildShape(PhysicsShape& s, const ShapeKey& key);
    /// The key a collider's shape should have now; scale is its transform's lossy scale.
    ShapeKey DesiredKey(Collider& c, RigidBody* body, Vector3 scale) const;
    void EnsureBody(RigidBody& b);
    void RebuildBodyShape(PhysicsBody& pb);
    void ApplyBodyConfig(PhysicsBody& pb, bool force);
    void RebuildMerged(MergedMesh& m);
    void DestroyBody(PhysicsBody& pb);
    void RefreshPairs(btCollisionObject& o);
    static RigidBody* FindBody(const Collider& c);
    /// The collider's class as ShapeKey::type counts it (1 sphere, 2 box, 3 mesh, 0 other).
    static int ColliderType(const Collider& c);
    /// The body a collider is part of in the Bullet world (null for a static one).
    static RigidBody* BodyOf(const Collider& c);
    /// Whether a collider is in the physics world now: enabled, on an active object, not on its
    /// way out (a handler may have changed that since the step).
    static bool InWorld(const Collider& c);
};

}  // namespace platform

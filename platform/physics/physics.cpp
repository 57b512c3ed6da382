/*
 * Runs rigid-body physics for a scene on Bullet by keeping a mirror of the scene's bodies and
 * colliders in a Bullet world. A step first syncs components into that mirror, then applies
 * forces, gravity and drag to the velocities, lets Bullet solve once, writes the poses back to the
 * transforms and posts contact events. Changes are found by comparing stored keys and transform
 * versions with the current ones, so an unchanged component costs only comparisons. Bullet objects
 * point back to a PhysicsObject, through which the pair filter, the contact callback and the
 * events find colliders and bodies. The order is fixed: integration and write-back use Bullet
 * bodies that the sync creates.
 */
#include "platform/physics/physics.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace platform {

namespace {

// Contact points closer than this (metres) count as touching for events.
constexpr float kTouchDistance = 0.001f;
// Vertices of two triangles closer than this (metres) are one vertex when the edges
// between triangles (and between joined meshes) are found.
constexpr float kWeldDistance = 0.001f;

// Scale is left out because a Bullet pose holds only rotation and origin; it has to be baked into
// the shapes instead.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

float MaxAbs(Vector3 v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// A component also counts as gone when only its scene object is waiting for destruction, so it
// leaves Bullet before its memory goes.
bool Gone(const Component& c) { return c.IsDestroyPending() || c.GetSceneObject().IsDestroyPending(); }

// The cast is unchecked: a collision object in this world must carry a PhysicsObject as its user
// pointer, or null.
const PhysicsObject* OwnerOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsObject*>(o->getUserPointer()) : nullptr;
}

// A sphere touching a triangle across an edge shared with a neighbour gets the face's normal
// from btAdjustInternalEdgeContacts, but keeps its contact point on the edge, ahead of or
// behind the centre: a rolling sphere's surface moves up or down there, and the solver
// turns that into a vertical kick. With the face's normal, the contact is moved to the
// point under the centre and its depth taken from the face's plane, as for a face contact.
// meshIsA tells which side of the contact the triangle is.
void PlaceUnderSphere(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, const btCollisionObjectWrapper* other,
                      bool meshIsA) {
    // Other shapes keep the contact as the edge correction left it, since the point under the
    // centre is only known this simply for a sphere.
    if (other->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return;
    const auto* triangle = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
    const btTransform& meshPose = mesh->getWorldTransform();
    btVector3 face;
    triangle->calcNormal(face);
    // calcNormal works in the mesh's own space. The pose has no scale, so turning the normal by
    // its basis keeps it at unit length.
    face = meshPose.getBasis() * face;
    // The normal from the mesh towards the sphere.
    const btVector3 n = meshIsA ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
    // The dot product is the cosine of the angle between the two normals; 0.9999 lets them differ
    // by about 0.8 degrees.
    if (n.dot(face) < 0.9999f) return;  // a real edge or vertex contact: leave it
    const btVector3 centre = other->getWorldTransform().getOrigin();
    const btScalar radius = static_cast<const btSphereShape*>(other->getCollisionShape())->getRadius();
    btVector3 v0;
    triangle->getVertex(0, v0);
    // Negative when the sphere is sunk in. With radius 0.5 and the centre 0.49 above the plane the
    // depth is -0.01: onSphere lies 0.01 below the plane, and subtracting face * depth lifts
    // onMesh back onto it.
    const btScalar depth = (centre - meshPose * v0).dot(face) - radius;
    const btVector3 onSphere = centre - face * radius;
    const btVector3 onMesh = onSphere - face * depth;
    const btVector3& onA = meshIsA ? onMesh : onSphere;
    const btVector3& onB = meshIsA ? onSphere : onMesh;
    const btTransform& poseA = meshIsA ? meshPose : other->getWorldTransform();
    const btTransform& poseB = meshIsA ? other->getWorldTransform() : meshPose;
    // Bullet's contact normal points from B towards A, so it is the face normal when the mesh is B
    // and the opposite when the mesh is A.
    cp.m_normalWorldOnB = meshIsA ? -face : face;
    cp.m_positionWorldOnA = onA;
    cp.m_positionWorldOnB = onB;
    // The local points must change together with the world points: Bullet recomputes the world
    // points and the distance from them when it refreshes the manifold, which would otherwise
    // bring the old contact back.
    cp.m_localPointA = poseA.invXform(onA);
    cp.m_localPointB = poseB.invXform(onB);
    cp.m_distance1 = depth;
}

// The combined friction and bounciness of a contact (physics_material.h), and the
// internal-edge correction against triangle meshes.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*partId0*/, int index0,
                    const btCollisionObjectWrapper* w1, int /*partId1*/, int index1) {
    const PhysicsObject* o0 = OwnerOf(w0->getCollisionObject());
    const PhysicsObject* o1 = OwnerOf(w1->getCollisionObject());
    // Without an owner on both sides the friction and restitution that Bullet combined itself stay
    // in place.
    if (o0 && o1) {
        static const PhysicsMaterial kDefault;
        // The index is the child of a compound or the triangle of a mesh, and ColliderAt knows
        // which of the two applies to the object.
        const Collider* c0 = o0->ColliderAt(index0);
        const Collider* c1 = o1->ColliderAt(index1);
        const PhysicsMaterial& m0 = c0 && c0->sharedMaterial ? *c0->sharedMaterial : kDefault;
        const PhysicsMaterial& m1 = c1 && c1->sharedMaterial ? *c1->sharedMaterial : kDefault;
        cp.m_combinedFriction =
            CombinePhysicsValues(m0.dynamicFriction, m0.frictionCombine, m1.dynamicFriction, m1.frictionCombine);
        cp.m_combinedRestitution =
            CombinePhysicsValues(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
    }
    // The wrapper's shape is the single triangle being tested, while the edge map belongs to the
    // root shape of the whole object. A mesh inside a compound has the compound as its root, so it
    // gets no edge correction.
    auto hasEdges = [](const btCollisionObjectWrapper* w) {
        if (w->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return false;
        const btCollisionShape* root = w->getCollisionObject()->getCollisionShape();
        return root->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
               static_cast<const btBvhTriangleMeshShape*>(root)->getTriangleInfoMap() != nullptr;
    };
    // The triangle's wrapper goes first, with its own part and index, because the edge map is
    // looked up by them.
    if (hasEdges(w1)) {
        btAdjustInternalEdgeContacts(cp, w1, w0, w1->m_partId, w1->m_index);
        PlaceUnderSphere(cp, w1, w0, false);
    } else if (hasEdges(w0)) {
        btAdjustInternalEdgeContacts(cp, w0, w1, w0->m_partId, w0->m_index);
        PlaceUnderSphere(cp, w0, w1, true);
    }
    return true;
}

// Broadphase pairs: the group masks, the layer matrix, no pair inside one body, and only
// pairs that can matter (a dynamic body on one side, or a trigger with a body).
class PairFilter : public btOverlapFilterCallback {
public:
    // The matrix is held by reference, so a later change of a layer rule is seen without a new
    // filter. The matrix must outlive the filter.
    explicit PairFilter(const std::array<uint32_t, kLayerCount>& matrix) : _matrix(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both directions must agree: each side's group has to be in the other side's mask.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const PhysicsObject* oa = OwnerOf(a);
        const PhysicsObject* ob = OwnerOf(b);
        if (!oa || !ob) return true;  // a query's temporary object
        // Keeps a body from meeting a trigger attached to itself, and two triggers of one body
        // from meeting each other.
        if (oa->body && oa->body == ob->body) return false;
        const int la = oa->Layer();
        const int lb = ob->Layer();
        // Reading one row is enough because SetLayerCollision writes a rule into the rows of both
        // layers.
        if ((_matrix[static_cast<size_t>(la)] & (1u << lb)) == 0) return false;
        const bool dynamicA = oa->kind == PhysicsObject::Kind::Body && !a->isStaticOrKinematicObject();
        const bool dynamicB = ob->kind == PhysicsObject::Kind::Body && !b->isStaticOrKinematicObject();
        if (dynamicA || dynamicB) return true;
        const bool trigger = oa->kind == PhysicsObject::Kind::Trigger || ob->kind == PhysicsObject::Kind::Trigger;
        // A trigger may meet a kinematic body or a trigger that belongs to a body; two objects
        // without any body have nothing that moves them into each other.
        return trigger && (oa->body || ob->body);
    }

private:
    const std::array<uint32_t, kLayerCount>& _matrix;
};

}  // namespace

// ---------------------------------------------------------------- PhysicsObject, meshes

Collider* PhysicsObject::ColliderAt(int index) const {
    if (colliders.empty()) return nullptr;
    // partStart holds the first triangle of each member in rising order. With starts 0, 12, 12, 30
    // triangle 20 falls just before the entry 30, which gives part 2; part 1, an empty mesh, can
    // never be chosen.
    if (kind == Kind::Merged) {
        auto it = std::upper_bound(partStart.begin(), partStart.end(), index);
        size_t part = it == partStart.begin() ? 0 : static_cast<size_t>(it - partStart.begin()) - 1;
        return colliders[std::min(part, colliders.size() - 1)];
    }
    // A direct shape is no compound, so its index is not a child number and must not select a
    // collider. An index outside the list, such as -1, also falls back to the first collider.
    if (direct || index < 0 || static_cast<size_t>(index) >= colliders.size()) return colliders.front();
    return colliders[static_cast<size_t>(index)];
}

// Turns a triangle number of the merged mesh into one of the member's own mesh: with starts 0, 12
// and 30, triangle 20 becomes 8. Other kinds of object keep the index as it is.
int PhysicsObject::LocalTriangle(int index) const {
    if (kind != Kind::Merged || partStart.empty()) return index;
    auto it = std::upper_bound(partStart.begin(), partStart.end(), index);
    return it == partStart.begin() ? index : index - *(it - 1);
}

// A merged object stands for many scene objects and uses the layer they were grouped by; the
// others read the layer live from their scene object.
int PhysicsObject::Layer() const { return kind == Kind::Merged || !layerObject ? layer : layerObject->Layer(); }

// Builds the Bullet mesh over the vertices and indices already filled in. Bullet keeps pointers
// into both arrays, so they must not be resized or changed while the shape is in use. Returns
// false, with no shape, when there are no triangles or vertices.
bool TriangleMeshData::Build() {
    shape.reset();
    array.reset();
    edges.reset();
    const int triangles = static_cast<int>(indices.size() / 3);
    if (triangles == 0 || vertices.empty()) return false;
    // Both arrays are flat: three ints make a triangle and three floats a vertex, so 36 indices
    // are 12 triangles. The strides are in bytes.
    array = std::make_unique<btTriangleIndexVertexArray>(triangles, indices.data(), 3 * static_cast<int>(sizeof(int)),
                                                         static_cast<int>(vertices.size() / 3), vertices.data(),
                                                         3 * static_cast<int>(sizeof(float)));
    shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    edges = std::make_unique<btTriangleInfoMap>();
    // Bullet compares this threshold with squared distances, so the 0.001 m must be squared too.
    edges->m_equalVertexThreshold = kWeldDistance * kWeldDistance;
    // This also attaches the map to the shape, which is what the contact callback tests for. The
    // map must therefore live as long as the shape.
    btGenerateInternalEdgeInfo(shape.get(), edges.get());
    return true;
}

namespace {

// Appends a mesh's triangles (every sub-mesh) with its vertices placed by toSpace.
void AppendMesh(const Mesh& mesh, const Matrix4x4& toSpace, TriangleMeshData& out) {
    // Each mesh counts its vertices from 0, so its indices are shifted by the vertices already
    // present: after a mesh of 8 vertices, index 2 becomes 10. The base has to be read before the
    // new vertices are added.
    const int base = static_cast<int>(out.vertices.size() / 3);
    for (const Vector3& v : mesh.Vertices()) {
        const Vector3 p = toSpace.MultiplyPoint3x4(v);
        out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z});
    }
    for (int s = 0; s < mesh.SubMeshCount(); ++s)
        for (int32_t i : mesh.Triangles(s)) out.indices.push_back(base + i);
}

void SetObjectFlags(btCollisionObject& o, bool trigger) {
    // Bullet calls the contact-added callback only for objects with this flag; without it
    // materials and edge correction would have no effect.
    int flags = o.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Contacts are still generated, which the trigger events need, but the solver does not push
    // anything apart.
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Keeps Bullet from putting the object to sleep, however slowly it moves.
    o.setActivationState(DISABLE_DEACTIVATION);
}

}  // namespace

// ---------------------------------------------------------------- PhysicsImpl

PhysicsImpl::PhysicsImpl(Physics& owner)
    : physics(owner), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
    // Every bit set: at the start all layers collide with each other.
    layerMatrix.fill(~0u);
    filter = std::make_unique<PairFilter>(layerMatrix);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world.setGravity(btVector3(0, 0, 0));  // gravity is integrated by us, per body
    // With split impulse the push that resolves penetration is kept apart from the real velocity,
    // so overlapping bodies are separated without gaining speed from it.
    world.getSolverInfo().m_splitImpulse = 1;
    // This is a global of Bullet, shared by every physics world in the process. The callback
    // therefore takes all it needs from the contact and its objects, not from an instance.
    gContactAddedCallback = &OnContactAdded;
}

PhysicsImpl::~PhysicsImpl() {
    // Components are gone before the system (the world tears down objects first); whatever
    // is left belongs to nobody now.
    for (auto& [layer, m] : merged)
        if (m->object) world.removeCollisionObject(m->object.get());
}

// Returns the nearest body at or above the collider's own object, or null. Bodies that are
// unregistered or on their way out are skipped, so a collider passes on to the next body higher
// up.
RigidBody* PhysicsImpl::FindBody(const Collider& c) {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->GetSceneObject();
        for (const auto& comp : o.Components())
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->_physics && !Gone(*b)) return b;
    }
    return nullptr;
}

namespace {

// The class of a collider as ShapeKey::type counts it, by asking its type.
int ClassOf(const Collider& c) {
    // The numbers must match the cases in DesiredKey and BuildShape; 0 is a collider of no known
    // class, which ends up without a shape.
    if (dynamic_cast<const SphereCollider*>(&c)) return 1;
    if (dynamic_cast<const BoxCollider*>(&c)) return 2;
    if (dynamic_cast<const MeshCollider*>(&c)) return 3;
    return 0;
}

}  // namespace

// The class is stored when the collider is registered, which spares the casts at each sync; a
// collider without a record is asked directly.
int PhysicsImpl::ColliderType(const Collider& c) { return c._shape ? c._shape->colliderType : ClassOf(c); }

// Describes the shape a collider should have now. Sync rebuilds when this differs from the stored
// key, so whatever influences the built shape has to be part of the key or be tracked by a
// version.
ShapeKey PhysicsImpl::DesiredKey(Collider& c, RigidBody* body, Vector3 scale) const {
    ShapeKey k;
    k.body = body;
    k.scale = scale;
    const int type = ColliderType(c);
    if (type == 1) {
        const auto* s = static_cast<const SphereCollider*>(&c);
        k.type = 1;
        k.center = s->center;
        k.radius = s->radius;
    } else if (type == 2) {
        const auto* b = static_cast<const BoxCollider*>(&c);
        k.type = 2;
        k.center = b->center;
        k.size = b->size;
    } else if (type == 3) {
        const auto* m = static_cast<const MeshCollider*>(&c);
        k.type = 3;
        k.mesh = m->sharedMesh.get();
        // The version catches a mesh that was edited in place, where the pointer alone would look
        // unchanged.
        k.meshVersion = m->sharedMesh ? m->sharedMesh->Version() : 0;
        k.convex = m->convex;
    }
    const bool concave = k.type == 3 && !k.convex;
    // The order of the tests decides. A trigger stays a trigger even on a body, where it needs its
    // own object; a concave mesh without a body is merged with others, while the remaining
    // bodiless colliders become static objects.
    if (k.type == 0 || (k.type == 3 && !k.mesh)) k.role = ShapeKey::Role::None;
    else if (c.isTrigger) k.role = ShapeKey::Role::Trigger;
    else if (body) k.role = ShapeKey::Role::BodyChild;
    else if (concave) k.role = ShapeKey::Role::Merged;
    else k.role = ShapeKey::Role::Static;
    if (k.role == ShapeKey::Role::Merged) {
        // With the layer in the key, a collider that changes layer leaves one merged mesh and
        // joins another.
        k.layer = c.GetSceneObject().Layer();
        k.scale = {};  // baked with the whole placement
    }
    // Concave meshes can only be carried by a kinematic body. Because isKinematic is read here,
    // switching it changes the key and the next sync adds or removes the mesh.
    if (k.role == ShapeKey::Role::BodyChild && concave && !body->isKinematic) {
        k.role = ShapeKey::Role::None;
    }
    // A role of None thereby loses its body, and so Sync has to search for one again each time for
    // such a collider.
    if (k.role != ShapeKey::Role::Trigger) k.body = k.role == ShapeKey::Role::BodyChild ? body : nullptr;
    return k;
}

// Undoes what the stored key says was built, not what the collider wants now, and leaves the
// record ready for a new build.
void PhysicsImpl::RemoveShape(PhysicsShape& s) {
    switch (s.key.role) {
        case ShapeKey::Role::Static:
        case ShapeKey::Role::Trigger:
            // Bullet's world holds a plain pointer to the object, so it must be taken out before
            // it is freed.
            if (s.object) world.removeCollisionObject(s.object.get());
            s.object.reset();
            break;
        case ShapeKey::Role::BodyChild:
            // The body lets go of the shape now; its compound is rebuilt by the next sync.
            if (s.key.body && s.key.body->_body) {
                // The compound points at the child shape freed below, so it is dropped and the
                // body falls back to its empty shape until it is rebuilt.
                PhysicsBody& pb = *s.key.body->_body;
                pb.shapeDirty = true;
                pb.compound.reset();
                pb.owner.colliders.clear();
                pb.rb->setCollisionShape(pb.empty.get());
            }
            break;
        case ShapeKey::Role::Merged:
            if (auto it = merged.find(s.key.layer); it != merged.end()) {
                auto& members = it->second->members;
                members.erase(std::remove(members.begin(), members.end(), s.collider), members.end());
                // Only marked here, so several colliders leaving before the same sync cost one
                // rebuild.
                it->second->dirty = true;
            }
            break;
        case ShapeKey::Role::None: break;
    }
    // The outer shape goes first because it may be a compound that points at the inner one.
    s.shape.reset();
    s.inner.reset();
    s.mesh.reset();
    s.key = ShapeKey{};
    // No real transform version is expected to reach this value, so the next comparison counts as
    // a change.
    s.worldVersion = UINT64_MAX;
    s.poseVersion = UINT64_MAX;
}

// Replaces whatever the record held with what the key asks for. Merged and body colliders are only
// registered here, as their Bullet object is built later from several colliders; static and
// trigger colliders get a finished object in the world.
void PhysicsImpl::BuildShape(PhysicsShape& s, const ShapeKey& key) {
    RemoveShape(s);
    s.key = key;
    Collider& c = *s.collider;
    if (key.role == ShapeKey::Role::None) {
        // The key of a left-out collider has no body, so the hierarchy is asked again to tell this
        // case from others. Sync comes here only after a key change, which keeps the message from
        // repeating at each step.
        if (auto* m = dynamic_cast<MeshCollider*>(&c);
            m && m->sharedMesh && !m->convex && !m->isTrigger && key.body == nullptr && FindBody(c))
            Log::Error(
                fmt::format("{}: a concave mesh collider cannot move with a dynamic body; it is left out "
                            "(make it convex or the body kinematic)",
                            c.Name()));
        return;
    }
    if (key.role == ShapeKey::Role::Merged) {
        auto& m = merged[key.layer];
        if (!m) {
            m = std::make_unique<MergedMesh>();
            m->layer = key.layer;
        }
        // Members stay sorted by instance id, so the same set gives the same triangle order
        // whichever collider was registered first.
        auto at = std::lower_bound(m->members.begin(), m->members.end(), &c, [](const Collider* a, const Collider* b) {
            return a->InstanceId() < b->InstanceId();
        });
        m->members.insert(at, &c);
        m->dirty = true;
        s.worldVersion = c.GetTransform().WorldVersion();
        return;
    }
    const Vector3 scale = Abs(key.scale);
    if (key.type == 1) {
        // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, -3, 2)
        // becomes 1.5.
        s.shape = std::make_unique<btSphereShape>(key.radius * MaxAbs(key.scale));
    } else if (key.type == 2) {
        // Bullet wants half extents, and they must not be negative: size (2, 2, 2) at scale (1,
        // -3, 1) gives (1, 3, 1).
        s.shape = std::make_unique<btBoxShape>(ToBt(Vector3::Scale(key.size, scale) * 0.5f));
    } else if (key.convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The signed scale is used so that a mirrored mesh stays mirrored. The false puts off the
        // bounds, which are then computed once after the last point instead of for each.
        for (const Vector3& v : key.mesh->Vertices()) hull->addPoint(ToBt(Vector3::Scale(v, key.scale)), false);
        hull->recalcLocalAabb();
        s.shape = std::move(hull);
    } else {
        s.mesh = std::make_unique<TriangleMeshData>();
        // Only the scale is baked into the vertices; rotation and position come from the object's
        // or the child's pose.
        AppendMesh(*key.mesh, Matrix4x4::Scale(key.scale), *s.mesh);
        if (!s.mesh->Build()) {
            s.mesh.reset();
            // A mesh without triangles has nothing to place, and this role makes the later steps
            // pass over it.
            s.key.role = ShapeKey::Role::None;
            return;
        }
    }
    // The centre of a sphere or box sits inside the shape's placement.
    const Vector3 offset = Vector3::Scale(key.center, key.scale);
    if (key.role == ShapeKey::Role::BodyChild) {
        // Marked even if the placement in the body stays the same, because the body must pick up
        // the new shape pointer. The Bullet body already exists, since Sync creates bodies before
        // it handles colliders.
        key.body->_body->shapeDirty = true;
        return;
    }
    // Static and trigger colliders get their own object.
    s.owner = PhysicsObject{};
    s.owner.kind = key.role == ShapeKey::Role::Trigger ? PhysicsObject::Kind::Trigger : PhysicsObject::Kind::Static;
    s.owner.body = key.body;
    s.owner.colliders = {&c};
    s.owner.layerObject = &c.GetSceneObject();
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.Shape());
    // The owner is part of the collider's record, which must therefore stay at one address while
    // the object is in the world.
    s.object->setUserPointer(&s.owner);
    if (offset != Vector3::Zero()) {
        // A centred shape inside a compound of one keeps the centre out of the pose.
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        s.inner = std::move(s.shape);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)), s.inner.get());
        s.shape = std::move(compound);
        s.object->setCollisionShape(s.shape.get());
    }
    SetObjectFlags(*s.object, key.role == ShapeKey::Role::Trigger);
    // A trigger on a body is moved through its transform as a kinematic object; one without a body
    // is static like an ordinary collider.
    if (key.body) s.object->setCollisionFlags(s.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    else s.object->setCollisionFlags(s.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    s.object->setWorldTransform(PoseOf(c.GetTransform()));
    s.worldVersion = c.GetTransform().WorldVersion();
    const bool moving = key.body != nullptr;
    // The static mask has the static bit taken out, so two static objects never form a pair. A
    // trigger on a body keeps the full mask and can meet static objects.
    world.addCollisionObject(
        s.object.get(), moving ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter,
        moving ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

// Creates the Bullet body at the first sync after registration; later calls do nothing. It starts
// with the empty shape because its colliders have not been gathered yet, and takes the velocities
// kept in the component.
void PhysicsImpl::EnsureBody(RigidBody& b) {
    if (b._body) return;
    auto* pb = new PhysicsBody();
    pb->component = &b;
    pb->owner.kind = PhysicsObject::Kind::Body;
    pb->owner.body = &b;
    pb->owner.layerObject = &b.GetSceneObject();
    pb->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, pb->empty.get(), btVector3(0, 0, 0));
    pb->rb = std::make_unique<btRigidBody>(info);
    pb->rb->setUserPointer(&pb->owner);
    pb->rb->setWorldTransform(PoseOf(b.GetTransform()));
    // Bullet derives a kinematic body's velocity from the move between this pose and the current
    // one. Starting them equal avoids a huge first velocity from the origin to the body's place.
    pb->rb->setInterpolationWorldTransform(pb->rb->getWorldTransform());
    pb->rb->setLinearVelocity(ToBt(b._velocity));
    pb->rb->setAngularVelocity(ToBt(b._angularVelocity));
    // Drag is applied in Integrate, so Bullet must not damp a second time.
    pb->rb->setDamping(0, 0);
    pb->rb->setSleepingThresholds(0, 0);
    pb->worldVersion = b.GetTransform().WorldVersion();
    SetObjectFlags(*pb->rb, false);
    b._body = pb;
    world.addRigidBody(pb->rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Adding a body hands it the world's gravity. It must stay zero, or gravity would count both
    // here and in Integrate.
    pb->rb->setGravity(btVector3(0, 0, 0));
}

// Saves the velocities in the component, from where EnsureBody restores them if the body is
// created again. The reference is dead after this call.
void PhysicsImpl::DestroyBody(PhysicsBody& pb) {
    RigidBody& b = *pb.component;
    b._velocity = FromBt(pb.rb->getLinearVelocity());
    b._angularVelocity = FromBt(pb.rb->getAngularVelocity());
    world.removeRigidBody(pb.rb.get());
    b._body = nullptr;
    delete &pb;
}

// Passes mass, kinematic state and constraints to Bullet, and returns early when none of them
// changed. force is for a new shape, where the inertia changes although the settings did not.
void PhysicsImpl::ApplyBodyConfig(PhysicsBody& pb, bool force) {
    RigidBody& b = *pb.component;
    btRigidBody& rb = *pb.rb;
    if (!force && pb.mass == b.mass && pb.kinematic == b.isKinematic && pb.constraints == b.constraints) return;
    const bool kinematicChanged = pb.kinematic != b.isKinematic;
    pb.mass = b.mass;
    pb.kinematic = b.isKinematic;
    pb.constraints = b.constraints;
    btCollisionShape* shape = rb.getCollisionShape();
    if (b.isKinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass 0 means infinite mass to Bullet, so contacts cannot push the body.
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        // An empty shape or a compound without children has no inertia to ask for, so zero is kept
        // and replaced below.
        if (shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE &&
            !(shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
              static_cast<btCompoundShape*>(shape)->getNumChildShapes() == 0))
            shape->calculateLocalInertia(b.mass, inertia);
        // A body without a shape turns like a solid ball of 1 m radius.
        if (inertia.isZero()) inertia = btVector3(0.4f, 0.4f, 0.4f) * b.mass;
        rb.setMassProps(b.mass, inertia);
    }
    // A factor of 0 freezes an axis: Bullet scales its solver impulses by it, and Integrate scales
    // the velocities.
    auto factor = [&](RigidBodyConstraints x, RigidBodyConstraints y, RigidBodyConstraints z) {
        return btVector3(HasConstraint(b.constraints, x) ? 0 : 1, HasConstraint(b.constraints, y) ? 0 : 1,
                         HasConstraint(b.constraints, z) ? 0 : 1);
    };
    rb.setLinearFactor(factor(RigidBodyConstraints::FreezePositionX, RigidBodyConstraints::FreezePositionY,
                              RigidBodyConstraints::FreezePositionZ));
    rb.setAngularFactor(factor(RigidBodyConstraints::FreezeRotationX, RigidBodyConstraints::FreezeRotationY,
                               RigidBodyConstraints::FreezeRotationZ));
    // Integrate reads the world-space inertia before Bullet's own step would refresh it, so it has
    // to be brought up to date here.
    rb.updateInertiaTensor();
    // The solver then takes only points that touch or overlap, and leaves out those still apart.
    rb.setContactProcessingThreshold(0);
    rb.activate(true);
    if (kinematicChanged) RefreshPairs(rb);
}

void PhysicsImpl::RefreshPairs(btCollisionObject& o) {
    // An object outside the world has no broadphase handle and so no pairs to clean.
    if (o.getBroadphaseHandle())
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o.getBroadphaseHandle(), &dispatcher);
}

// Gathers the shapes registered for this body and gives it either one of them directly or a
// compound of all. It must run after the collider pass of Sync, which sets the child poses used
// here.
void PhysicsImpl::RebuildBodyShape(PhysicsBody& pb) {
    RigidBody& b = *pb.component;
    std::vector<PhysicsShape*> parts;
    colliders.ForEach([&](Collider& c) {
        if (c._shape && c._shape->key.role == ShapeKey::Role::BodyChild && c._shape->key.body == &b &&
            c._shape->Shape())
            parts.push_back(c._shape);
    });
    pb.owner.colliders.clear();
    pb.owner.direct = false;
    btCollisionShape* shape = pb.empty.get();
    pb.compound.reset();
    // Without a compound there is no place for a child pose, so the only shape must sit on the
    // body's own object with no centre offset.
    if (parts.size() == 1 && &parts[0]->collider->GetSceneObject() == &b.GetSceneObject() &&
        parts[0]->key.center == Vector3::Zero()) {
        shape = parts[0]->Shape();
        pb.owner.direct = true;
        pb.owner.colliders = {parts[0]->collider};
    } else if (!parts.empty()) {
        pb.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (PhysicsShape* p : parts) {
            pb.compound->addChildShape(p->childPose, p->Shape());
            // Filled in the same order as the compound, so that child i is collider i; ColliderAt
            // depends on this.
            pb.owner.colliders.push_back(p->collider);
        }
        shape = pb.compound.get();
    }
    // Taking the body out and adding it again gives it fresh bounds and pairs for the new shape.
    world.removeRigidBody(pb.rb.get());
    pb.rb->setCollisionShape(shape);
    world.addRigidBody(pb.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    pb.rb->setGravity(btVector3(0, 0, 0));
    pb.shapeDirty = false;
    ApplyBodyConfig(pb, true);  // the inertia follows the new shape
}

// Joins the concave static meshes of one layer into a single object, so that edges shared between
// neighbouring meshes are found as internal too. Any change to one member rebuilds the whole mesh.
void PhysicsImpl::RebuildMerged(MergedMesh& m) {
    m.dirty = false;
    // The object uses the mesh's shape, so it has to go before the mesh is replaced.
    if (m.object) world.removeCollisionObject(m.object.get());
    m.object.reset();
    m.mesh = TriangleMeshData{};
    m.owner = PhysicsObject{};
    m.owner.kind = PhysicsObject::Kind::Merged;
    m.owner.layer = m.layer;
    for (Collider* c : m.members) {
        // Only mesh colliders with a mesh are given the merged role, so neither the cast nor
        // sharedMesh needs a check.
        auto* mc = static_cast<MeshCollider*>(c);
        // Taken before the mesh is appended: meshes of 12 and 18 triangles start at 0 and 12.
        m.owner.partStart.push_back(static_cast<int>(m.mesh.indices.size() / 3));
        m.owner.colliders.push_back(c);
        // Vertices are baked in world space and the object keeps the identity pose, so a moved
        // member is handled by a rebuild, not by a new pose.
        AppendMesh(*mc->sharedMesh, c->GetTransform().LocalToWorldMatrix(), m.mesh);
        c->_shape->worldVersion = c->GetTransform().WorldVersion();
    }
    // With no members or no triangles left the layer has no object until the next rebuild.
    if (!m.mesh.Build()) return;
    m.object = std::make_unique<btCollisionObject>();
    m.object->setCollisionShape(m.mesh.shape.get());
    m.object->setUserPointer(&m.owner);
    SetObjectFlags(*m.object, false);
    m.object->setCollisionFlags(m.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(m.object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

namespace {

// The pose of a collider's object relative to its body's object, from the local
// placements between them (unchanged while the body moves, so no rebuild per step), as a
// rotation and an origin.
std::pair<Quaternion, Vector3> RelativePose(const Collider& c, const RigidBody& b, Vector3 center) {
    // The walk goes from the collider up to, but not including, the body. A child at (1, 0, 0)
    // under a parent at (0, 1, 0) with scale 3 goes to (3, 1, 0), and a body scale of 2 makes it
    // (6, 2, 0), without rotations.
    Vector3 p = Vector3::Scale(center, c.GetTransform().LocalScale());
    Quaternion r = Quaternion::Identity();
    const Transform* bodyT = &b.GetTransform();
    for (const Transform* t = &c.GetTransform(); t && t != bodyT; t = t->Parent()) {
        // A parent's scale acts before its rotation and position. The collider's own scale was
        // already applied to the centre.
        if (t != &c.GetTransform()) p = Vector3::Scale(p, t->LocalScale());
        p = t->LocalRotation() * p + t->LocalPosition();
        r = t->LocalRotation() * r;
    }
    // The Bullet body carries no scale, so the body's full world scale has to be put into the
    // offset. On the body's own object the loop does not run, and the centre takes that scale
    // directly.
    if (&c.GetTransform() != bodyT) p = Vector3::Scale(p, bodyT->LossyScale());
    else p = Vector3::Scale(center, c.GetTransform().LossyScale());
    return {r, p};
}

}  // namespace

// Brings Bullet in line with the scene. Bodies come before colliders because child shapes need
// their Bullet body, and body shapes and merged meshes come last because the collider pass marks
// which of them must be rebuilt. Removal happens inside ForEach, which must allow for it.
void PhysicsImpl::Sync() {
    // Components on their way out leave at once.
    bodies.ForEach([&](RigidBody& b) {
        if (Gone(b)) physics.RemoveBody(b);
    });
    colliders.ForEach([&](Collider& c) {
        if (Gone(c)) physics.RemoveCollider(c);
    });
    bodies.ForEach([&](RigidBody& b) {
        EnsureBody(b);
        PhysicsBody& pb = *b._body;
        // A body with a dirty shape is configured when it is rebuilt below, so doing it here would
        // be wasted.
        if (!pb.shapeDirty) ApplyBodyConfig(pb, false);
        const Transform& t = b.GetTransform();
        // WriteBack records the version it causes, so a difference here means that something else
        // moved the transform.
        if (pb.worldVersion != t.WorldVersion()) {
            pb.rb->setWorldTransform(PoseOf(t));
            // A dynamic body is teleported, without gaining velocity. A kinematic one keeps the
            // old pose here so that Bullet turns the move into a velocity, with which it pushes
            // and carries others.
            if (!b.isKinematic) pb.rb->setInterpolationWorldTransform(pb.rb->getWorldTransform());
            pb.worldVersion = t.WorldVersion();
        }
    });
    const bool rescan = structureDirty;
    structureDirty = false;
    colliders.ForEach([&](Collider& c) {
        PhysicsShape& s = *c._shape;
        // The search climbs the hierarchy, so the stored body is reused until the structure
        // changes. A collider with no role stores no body and has to search each time.
        RigidBody* body = rescan || s.key.role == ShapeKey::Role::None ? FindBody(c) : s.key.body;
        const Transform& t = c.GetTransform();
        const uint64_t version = t.WorldVersion();
        // The world scale is computed again only after the transform changed; it goes into the key
        // at each sync.
        if (s.scaleVersion != version) {
            s.scale = t.LossyScale();
            s.scaleVersion = version;
        }
        const ShapeKey key = DesiredKey(c, body, s.scale);
        if (!(key == s.key)) BuildShape(s, key);
        switch (s.key.role) {
            case ShapeKey::Role::Static:
            case ShapeKey::Role::Trigger:
                if (s.worldVersion != t.WorldVersion() && s.object) {
                    s.object->setWorldTransform(PoseOf(t));
                    s.worldVersion = t.WorldVersion();
                }
                break;
            case ShapeKey::Role::Merged:
                // The stored version is brought up to date by the rebuild, not here.
                if (s.worldVersion != t.WorldVersion()) merged[s.key.layer]->dirty = true;
                break;
            case ShapeKey::Role::BodyChild: {
                // Compared as the rotation and origin it is made from: the same pose gives
                // the same floats, so only a real change rebuilds the body's shape.
                // The placement in the body is read again only when the collider's transform
                // version or its body changed (a new centre or body rebuilds the shape, which
                // forgets poseVersion).
                if (s.poseVersion == version && s.poseBody == s.key.body) break;
                s.poseVersion = version;
                s.poseBody = s.key.body;
                const auto [rotation, origin] = RelativePose(c, *s.key.body, s.key.center);
                if (!(rotation == s.childRotation) || !(origin == s.childOrigin)) {
                    const btTransform pose(ToBt(rotation), ToBt(origin));
                    s.childRotation = rotation;
                    s.childOrigin = origin;
                    // Both rotations are read back from a Bullet transform, so like is compared
                    // with like after the conversion.
                    if (!(pose.getOrigin() == s.childPose.getOrigin()) ||
                        !(pose.getRotation() == s.childPose.getRotation())) {
                        s.childPose = pose;
                        s.key.body->_body->shapeDirty = true;
                    }
                }
                break;
            }
            case ShapeKey::Role::None: break;
        }
    });
    bodies.ForEach([&](RigidBody& b) {
        if (b._body->shapeDirty) RebuildBodyShape(*b._body);
    });
    for (auto& [layer, m] : merged)
        if (m->dirty) RebuildMerged(*m);
}

// Turns the forces gathered since the last step into velocity: rates are multiplied by dt,
// impulses are not. For a mass of 2 and dt 0.02 a force of 10 adds 0.1 m/s, an impulse of 10 adds
// 5 m/s. The mass of a dynamic body must not be zero.
void PhysicsImpl::Integrate(float dt) {
    const Vector3 g = physics.gravity;
    bodies.ForEach([&](RigidBody& b) {
        btRigidBody& rb = *b._body->rb;
        if (b.isKinematic) {
            // Forces on a kinematic body are dropped, not saved up until it turns dynamic.
            b._force = b._acceleration = b._impulse = b._velocityChange = {};
            b._torque = b._angularAcceleration = b._angularImpulse = b._angularVelocityChange = {};
            b._body->preSolveVelocity = FromBt(rb.getLinearVelocity());
            return;
        }
        const float invMass = 1.0f / b.mass;
        Vector3 v = FromBt(rb.getLinearVelocity());
        v += (b._force * invMass + b._acceleration + (b.useGravity ? g : Vector3::Zero())) * dt;
        v += b._impulse * invMass + b._velocityChange;
        const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
        Vector3 w = FromBt(rb.getAngularVelocity());
        w += (FromBt(invI * ToBt(b._torque)) + b._angularAcceleration) * dt;
        w += FromBt(invI * ToBt(b._angularImpulse)) + b._angularVelocityChange;
        // The clamp stops a body instead of reversing it: drag 60 at dt 0.02 would give a factor
        // of -0.2, which becomes 0.
        v *= std::max(0.0f, 1.0f - b.drag * dt);
        w *= std::max(0.0f, 1.0f - b.angularDrag * dt);
        const btVector3 lf = rb.getLinearFactor();
        const btVector3 af = rb.getAngularFactor();
        // Applied last, so speed along a frozen axis vanishes whether it came from a force, an
        // impulse or an earlier velocity.
        v = Vector3::Scale(v, FromBt(lf));
        w = Vector3::Scale(w, FromBt(af));
        rb.setLinearVelocity(ToBt(v));
        rb.setAngularVelocity(ToBt(w));
        // Kept for the events: after the solver has run, the speed of the impact is gone from the
        // body.
        b._body->preSolveVelocity = v;
        b._force = b._acceleration = b._impulse = b._velocityChange = {};
        b._torque = b._angularAcceleration = b._angularImpulse = b._angularVelocityChange = {};
    });
}

// Copies the solved poses to the transforms of dynamic bodies. Kinematic bodies are driven by
// their transforms, so nothing flows back.
void PhysicsImpl::WriteBack() {
    bodies.ForEach([&](RigidBody& b) {
        if (b.isKinematic) return;
        const btTransform& pose = b._body->rb->getWorldTransform();
        Transform& t = b.GetTransform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Without this the next sync would take our own write for a move from outside and set the
        // pose again.
        b._body->worldVersion = t.WorldVersion();
    });
}

// Forgets the collider's touching pairs, and those with a dead reference, without an exit event.
// If the pair still touches at a later step it counts as new and gets an enter event.
void PhysicsImpl::DropPairsOf(const Collider& c) {
    for (auto it = touching.begin(); it != touching.end();) {
        if (it->second.a.Get() == &c || it->second.b.Get() == &c || !it->second.a || !it->second.b)
            it = touching.erase(it);
        else ++it;
    }
}

namespace {

// What one step found for a pair of colliders, gathered over all their contact points, which may
// lie in several manifolds. Trigger pairs leave the contacts and the impulse empty.
struct PairContacts {
    Collider* a = nullptr;  // smaller instance id
    Collider* b = nullptr;
    bool trigger = false;
    std::vector<ContactPoint> contactsA;  // as a sees them
    Vector3 impulseToB;                   // what b received from a
};

}  // namespace

// Null for static, merged and left-out colliders; a trigger on a body does give its body.
RigidBody* PhysicsImpl::BodyOf(const Collider& c) { return c._shape ? c._shape->key.body : nullptr; }

bool PhysicsImpl::InWorld(const Collider& c) { return c._physics && !Gone(c); }

// Compares the pairs touching now with those of the last step: new pairs get an enter event, and
// solid pairs that ended get an exit event. Triggers have no exit event, and a lasting contact
// posts nothing.
void PhysicsImpl::PostEvents(World& w) {
    // Ordered by instance ids, so events are posted in an order that does not depend on how Bullet
    // stores its manifolds.
    std::map<std::pair<uint64_t, uint64_t>, PairContacts> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const PhysicsObject* o0 = OwnerOf(m->getBody0());
        const PhysicsObject* o1 = OwnerOf(m->getBody1());
        if (!o0 || !o1) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet keeps points in a manifold while the shapes are still slightly apart: a gap
            // of 0.0005 m counts as touching, one of 0.005 m does not.
            if (p.getDistance() > kTouchDistance) continue;
            Collider* c0 = o0->ColliderAt(p.m_index0);
            Collider* c1 = o1->ColliderAt(p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            RigidBody* b0 = BodyOf(*c0);
            RigidBody* b1 = BodyOf(*c1);
            const bool trigger = c0->isTrigger || c1->isTrigger;
            if (trigger) {
                // A trigger needs a body on either side, even a kinematic one, while a solid
                // contact needs a dynamic body. This follows the rules of PairFilter.
                if (!b0 && !b1) continue;
            } else {
                const bool dyn0 = b0 && !b0->isKinematic;
                const bool dyn1 = b1 && !b1->isKinematic;
                if (!dyn0 && !dyn1) continue;
            }
            if (b0 && b0 == b1) continue;
            // Bullet may hold the two objects in either order. Sorting by id gives ids 7 and 3 the
            // same key as 3 and 7, so the pair is recognised from step to step.
            const bool swap = c1->InstanceId() < c0->InstanceId();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            PairContacts& pc = now[{a->InstanceId(), b->InstanceId()}];
            pc.a = a;
            pc.b = b;
            pc.trigger = trigger;
            if (trigger) continue;
            // normalWorldOnB points from body 1 into body 0.
            const Vector3 n0 = FromBt(p.m_normalWorldOnB);
            const Vector3 normalIntoA = swap ? -n0 : n0;
            // When swapped, b is Bullet's object A, so its surface point is the one on A.
            const Vector3 pointOnB = FromBt(swap ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
            pc.contactsA.push_back({pointOnB, normalIntoA, p.getDistance(), a, b});
            // Only the impulse along the normal is counted, not friction. With the normal into a
            // at (0, 1, 0) and an impulse of 4, b receives (0, -4, 0).
            pc.impulseToB += normalIntoA * -p.getAppliedImpulse();
        }
    }
    // Null when the body sits on the collider's own object, which would otherwise get the same
    // event twice.
    auto bodyObject = [](Collider& c) -> SceneObject* {
        RigidBody* b = BodyOf(c);
        return b && &b->GetSceneObject() != &c.GetSceneObject() ? &b->GetSceneObject() : nullptr;
    };
    // The body's linear velocity only, without the part from its spin; a collider without a body
    // counts as at rest.
    auto velocityOf = [](Collider& c) {
        RigidBody* b = BodyOf(c);
        return b && b->_body ? b->_body->preSolveVelocity : Vector3::Zero();
    };
    // Posts call(component) to the receivers of side self, if both colliders are still in the
    // physics world when it is delivered: a handler earlier in the same delivery may have
    // destroyed or deactivated an object, or disabled a collider, and no event names it after.
    auto post = [&](Collider& self, Collider& other, EventQueue::Key key, auto call) {
        Ref<Collider> selfRef(self);
        Ref<Collider> otherRef(other);
        auto guarded = [selfRef, otherRef, call](Component& c) {
            Collider* s = selfRef.Get();
            Collider* o = otherRef.Get();
            if (!s || !o || !InWorld(*s) || !InWorld(*o)) return;
            call(c, *o);
        };
        w.Events().Post(self.GetSceneObject(), key, guarded);
        if (SceneObject* bo = bodyObject(self)) w.Events().Post(*bo, key, guarded);
    };
    // Fills in what self is told about other; impulse and contacts are left to the caller. If self
    // falls at (0, -5, 0) onto a fixed floor, self sees (0, -5, 0) and the floor sees (0, 5, 0).
    auto collision = [&](Collider& self, Collider& other) {
        Collision c;
        RigidBody* ob = BodyOf(other);
        c.gameObject = ob ? &ob->GetSceneObject() : &other.GetSceneObject();
        c.collider = &other;
        c.rigidBody = ob;
        c.relativeVelocity = velocityOf(self) - velocityOf(other);
        return c;
    };
    // The third part of an event's key, which tells apart events of the same pair.
    enum Kind : uint32_t { kTriggerEnter = 0, kCollisionEnter = 1, kCollisionExit = 2 };
    for (auto& [ids, pc] : now) {
        // Pairs are matched by ids alone, so a collider that turns into a trigger while touching
        // gets no new enter event.
        if (touching.count(ids)) continue;
        if (pc.trigger) {
            post(*pc.a, *pc.b, {ids.first, ids.second, kTriggerEnter},
                 [](Component& c, Collider& o) { c.OnTriggerEnter(o); });
            post(*pc.b, *pc.a, {ids.first, ids.second, kTriggerEnter},
                 [](Component& c, Collider& o) { c.OnTriggerEnter(o); });
            continue;
        }
        Collision forA = collision(*pc.a, *pc.b);
        forA.impulse = pc.impulseToB;
        forA.contacts = pc.contactsA;
        Collision forB = collision(*pc.b, *pc.a);
        forB.impulse = -pc.impulseToB;
        // a's record holds points on b; b's holds the matching points on a, which lie
        // separation metres along a's normal from them (see ContactPoint).
        for (const ContactPoint& p : pc.contactsA)
            forB.contacts.push_back({p.point + p.normal * p.separation, -p.normal, p.separation, pc.b, pc.a});
        post(*pc.a, *pc.b, {ids.first, ids.second, kCollisionEnter},
             [forA](Component& c, Collider&) { c.OnCollisionEnter(forA); });
        post(*pc.b, *pc.a, {ids.first, ids.second, kCollisionEnter},
             [forB](Component& c, Collider&) { c.OnCollisionEnter(forB); });
    }
    for (auto& [ids, tp] : touching) {
        if (now.count(ids) || tp.trigger) continue;
        Collider* a = tp.a.Get();
        Collider* b = tp.b.Get();
        if (!a || !b || !InWorld(*a) || !InWorld(*b)) continue;
        Collision forA = collision(*a, *b);
        Collision forB = collision(*b, *a);
        post(*a, *b, {ids.first, ids.second, kCollisionExit},
             [forA](Component& c, Collider&) { c.OnCollisionExit(forA); });
        post(*b, *a, {ids.first, ids.second, kCollisionExit},
             [forB](Component& c, Collider&) { c.OnCollisionExit(forB); });
    }
    // Replaced as a whole, trigger pairs included, so that a trigger posts its enter event once
    // per contact and again only after the two have parted.
    touching.clear();
    for (auto& [ids, pc] : now) touching[ids] = TouchingPair{Ref<Collider>(pc.a), Ref<Collider>(pc.b), pc.trigger};
}

// ---------------------------------------------------------------- Physics

Physics::Physics() : _impl(std::make_unique<PhysicsImpl>(*this)) {}

Physics::~Physics() {
    // Components left (a world torn down without OnDestroy would be a bug) let go of us.
    _impl->colliders.ForEach([&](Collider& c) { RemoveCollider(c); });
    // Bodies go after the colliders, so RemoveBody finds no shapes left that refer to them.
    _impl->bodies.ForEach([&](RigidBody& b) { RemoveBody(b); });
}

Physics& Physics::Of(World& world) { return world.GetSystem<Physics>(); }

// Updates Bullet without advancing time. It can be const because only the state behind _impl
// changes.
void Physics::Sync() const { _impl->Sync(); }

// Does nothing outside the physics phase or for a dt that is not positive. The calls below depend
// on their order: Integrate needs the bodies made by Sync, and the events need the contacts of the
// solved step.
void Physics::Step(World& world, FramePhase phase, float dt) {
    if (phase != FramePhase::Physics || dt <= 0) return;
    _impl->Sync();
    _impl->Integrate(dt);
    // One step of exactly dt: with no sub-step count Bullet steps once and interpolates nothing.
    _impl->world.stepSimulation(dt, 0, dt);
    _impl->WriteBack();
    _impl->PostEvents(world);
}

// Only registers the body; its Bullet counterpart is made by the next sync. The flag makes the
// colliders below it look for their body again.
void Physics::AddBody(RigidBody& body) {
    _impl->bodies.Add(body);
    _impl->structureDirty = true;
}

void Physics::RemoveBody(RigidBody& body) {
    // Makes a repeated call harmless, for instance when a body leaves both through a sync and
    // through its own teardown.
    if (!_impl->bodies.Contains(body) && !body._body) return;
    _impl->bodies.Remove(body);
    // Destroying the Bullet body first also frees its compound, so the child shapes removed below
    // are no longer in use; RemoveShape sees the null _body and leaves the body alone.
    if (body._body) _impl->DestroyBody(*body._body);
    body._physics = nullptr;
    // Its colliders fall back to a body higher up, or become static.
    _impl->colliders.ForEach([&](Collider& c) {
        // This covers triggers attached to the body as well as its child shapes.
        if (c._shape && c._shape->key.body == &body) {
            _impl->RemoveShape(*c._shape);
            _impl->DropPairsOf(c);
        }
    });
    _impl->structureDirty = true;
}

// Creates the record that links the collider to Bullet, which this system owns until
// RemoveCollider. The shape itself is built by the next sync.
void Physics::AddCollider(Collider& collider) {
    if (!collider._shape) {
        collider._shape = new PhysicsShape();
        collider._shape->collider = &collider;
        collider._shape->colliderType = ClassOf(collider);
    }
    _impl->colliders.Add(collider);
    _impl->structureDirty = true;
}

void Physics::RemoveCollider(Collider& collider) {
    _impl->colliders.Remove(collider);
    if (collider._shape) {
        // The record must be unlinked from the world, its body or its merged mesh before it is
        // deleted, as each of them may refer to it.
        _impl->RemoveShape(*collider._shape);
        delete collider._shape;
        collider._shape = nullptr;
    }
    _impl->DropPairsOf(collider);
    collider._physics = nullptr;
}

// Must be called when objects change parent: otherwise Sync keeps the body it stored for each
// collider.
void Physics::HierarchyChanged() { _impl->structureDirty = true; }

// Sets the rule for both orders of the pair: for layers 3 and 5, bit 5 of row 3 and bit 3 of row
// 5. Throws for a layer outside 0 to 31, before anything has changed.
void Physics::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        throw std::out_of_range(fmt::format("layers {} and {}: a layer is 0 to 31", a, b));
    auto set = [&](int x, int y) {
        if (collide) _impl->layerMatrix[static_cast<size_t>(x)] |= 1u << y;
        else _impl->layerMatrix[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Pairs already found are found again under the new rule.
    btCollisionObjectArray& objects = _impl->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) _impl->RefreshPairs(*objects[i]);
}

bool Physics::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        throw std::out_of_range(fmt::format("layers {} and {}: a layer is 0 to 31", a, b));
    // One row is enough, since both rows of a pair are always written together.
    return (_impl->layerMatrix[static_cast<size_t>(a)] & (1u << b)) != 0;
}

}  // namespace platform

// Ray casts, sphere casts and overlaps of the physics world.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace platform {

namespace {

// Bullet's user pointer is a void pointer, so this cast holds only if whatever sets it stores a
// PhysicsObject. An object with no user pointer, like the probe in SphereTouches, gives null,
// which the collectors check before use.
const PhysicsObject* OwnerOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsObject*>(o->getUserPointer()) : nullptr;
}

// The shared filter of the queries here. A null collider is rejected first, so callers can pass
// the result of ColliderAt unchecked and use it once this returns true. The shift is unsigned so
// that layer 31 is well defined. With the default mask, layer 2 gives 4 & ~4 = 0 and is rejected.
bool Selected(const Collider* c, int layerMask, bool hitTriggers) {
    if (!c) return false;
    if (c->isTrigger && !hitTriggers) return false;
    return (static_cast<unsigned>(layerMask) & (1u << c->GetSceneObject().Layer())) != 0;
}

// Whether a world point lies inside a convex collider (sphere, box; convex meshes are
// left to Bullet, whose ray test never reports a convex shape from inside).
bool ContainsPoint(const Collider& c, Vector3 point) {
    const Transform& t = c.GetTransform();
    const int type = PhysicsImpl::ColliderType(c);
    if (type == 1) {
        const auto* s = static_cast<const SphereCollider*>(&c);
        const Vector3 scale = t.LossyScale();
        // A sphere stays a sphere under uneven scale by taking the largest axis, sign ignored:
        // radius 0.5 with scale (1, 2, −3) gives 1.5.
        const float r = s->radius * std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
        // Strictly less, so an origin exactly on the surface counts as outside and the collider
        // can still be hit.
        return (point - t.TransformPoint(s->center)).SqrMagnitude() < r * r;
    }
    if (type == 2) {
        const auto* b = static_cast<const BoxCollider*>(&c);
        // Testing in the collider's local space lets position, rotation and scale drop out, so
        // only the unscaled size matters. For size (2, 1, 4) the half extents are (1, 0.5, 2), and
        // a local offset of (0.9, 0.6, 0) is outside because 0.6 ≥ 0.5.
        const Vector3 local = t.InverseTransformPoint(point) - b->center;
        const Vector3 h = b->size * 0.5f;
        return std::fabs(local.x) < std::fabs(h.x) && std::fabs(local.y) < std::fabs(h.y) &&
               std::fabs(local.z) < std::fabs(h.z);
    }
    return false;
}

// The collider must not be null; callers run Selected first. The normal may have any length, since
// it is normalised here.
RaycastHit MakeHit(Collider* c, int triangle, Vector3 point, Vector3 normal, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = normal.Normalized();
    h.distance = distance;
    h.collider = c;
    h.rigidBody = c->AttachedRigidBody();
    // Bullet's index can be set for other shapes too, so it is kept only for type 3 and replaced
    // by −1 otherwise.
    h.triangleIndex = PhysicsImpl::ColliderType(*c) == 3 ? triangle : -1;
    return h;
}

// Whether any collider of a Bullet object can pass Selected: objects that cannot (a trike's
// own sphere on layer 2, triggers) are skipped before Bullet tests the ray against their shape.
bool AnySelected(const PhysicsObject& owner, int layerMask, bool hitTriggers) {
    for (const Collider* c : owner.colliders)
        if (Selected(c, layerMask, hitTriggers)) return true;
    return false;
}

// Collects, per collider, its nearest accepted hit along a ray; only the nearest of all
// with nearestOnly (Bullet reports a hit only when it is nearer than the nearest so far).
struct RayCollector : public btCollisionWorld::RayResultCallback {
    Vector3 from;
    Vector3 to;
    int mask = 0;
    bool triggers = false;
    bool nearestOnly = false;
    // Ordered by id, so walking it gives the same order on each run; CastRay relies on this to
    // settle equal distances.
    std::map<uint64_t, std::pair<float, RaycastHit>> hits;  // by collider instance id
    // nearestOnly: the one hit kept, and the instance id of its collider.
    bool found = false;
    uint64_t nearestId = 0;
    // Meaningful only once found is true, as are nearestId and nearest.
    float nearestFraction = 0;
    RaycastHit nearest;

    // Runs at the broadphase stage, before the costly shape test. It is only a coarse filter: one
    // Bullet object can hold several colliders, so addSingleResult must still check the one
    // actually hit. An object without an owner passes here and is dropped there.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        const PhysicsObject* owner = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return owner == nullptr || AnySelected(*owner, mask, triggers);
    }

    // The return value becomes the limit for further triangles of the same mesh. This path leaves
    // m_closestHitFraction at its initial 1 and returns 1, so a near hit does not hide colliders
    // behind it. Rejected hits return the current limit unchanged, so a filtered collider does not
    // block the ray.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (nearestOnly) return AddNearest(r, normalInWorldSpace);
        const PhysicsObject* owner = OwnerOf(r.m_collisionObject);
        if (!owner) return m_closestHitFraction;
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = owner->ColliderAt(index);
        if (!Selected(c, mask, triggers) || ContainsPoint(*c, from)) return m_closestHitFraction;
        const float f = r.m_hitFraction;
        auto it = hits.find(c->InstanceId());
        // A mesh can be crossed several times; only a strictly nearer hit replaces the stored one.
        // Fractions 0.4, 0.2, 0.3 leave 0.2.
        if (it != hits.end() && it->second.first <= f) return btScalar(1);
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction runs over the whole cast segment, so on a 100 m ray f = 0.25 is the point
        // 25 m from the origin.
        const Vector3 point = Vector3::LerpUnclamped(from, to, f);
        hits[c->InstanceId()] = {f,
                                 MakeHit(c, owner->LocalTriangle(index), point, FromBt(n), (point - from).Magnitude())};
        m_collisionObject = r.m_collisionObject;
        return btScalar(1);
    }

    // The same rule as the map above holding one entry, without the map.
    btScalar AddNearest(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
        const PhysicsObject* owner = OwnerOf(r.m_collisionObject);
        if (!owner) return m_closestHitFraction;
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = owner->ColliderAt(index);
        if (!Selected(c, mask, triggers) || ContainsPoint(*c, from)) return m_closestHitFraction;
        const float f = r.m_hitFraction;
        if (found && nearestId == c->InstanceId() && nearestFraction <= f) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const Vector3 point = Vector3::LerpUnclamped(from, to, f);
        found = true;
        nearestId = c->InstanceId();
        nearestFraction = f;
        nearest = MakeHit(c, owner->LocalTriangle(index), point, FromBt(n), (point - from).Magnitude());
        m_collisionObject = r.m_collisionObject;
        // Lowering the limit makes Bullet discard anything farther from here on. It must happen
        // only after the filters above, or a trigger or masked collider would hide what lies
        // behind it.
        m_closestHitFraction = f;
        return f;
    }
};

// Every collider the sphere touches, for overlap tests.
struct OverlapCollector : public btCollisionWorld::ContactResultCallback {
    // Tells which side of a contact is the query sphere. It points at a local of SphereTouches, so
    // it is valid only while contactTest runs.
    const btCollisionObject* probe = nullptr;
    int mask = 0;
    bool triggers = false;
    struct Touch {
        Collider* collider = nullptr;
        int triangle = -1;
        Vector3 point;
        // Signed gap between the surfaces: negative when they overlap, 0 when they just touch.
        float distance = 0;
    };
    std::map<uint64_t, Touch> touches;

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can report contact points for shapes that are close but still apart; those are
        // not overlaps.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe as either side, so the other object, its index and its contact
        // point must be picked together.
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        const int index = probeFirst ? index1 : index0;
        const PhysicsObject* owner = OwnerOf(other->getCollisionObject());
        if (!owner) return 0;
        Collider* c = owner->ColliderAt(index);
        if (!Selected(c, mask, triggers)) return 0;
        const Vector3 point = FromBt(probeFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        auto it = touches.find(c->InstanceId());
        // The most negative distance wins, which is the point nearest the centre. With radius 0.5,
        // a point 0.2 from the centre has distance −0.3 and beats one 0.4 away at −0.1.
        if (it == touches.end() || cp.getDistance() < it->second.distance)
            touches[c->InstanceId()] = {c, owner->LocalTriangle(index), point, cp.getDistance()};
        return 0;
    }
};

// The colliders a sphere at centre touches or holds, nearest touch per collider.
OverlapCollector SphereTouches(PhysicsImpl& impl, Vector3 centre, float radius, int mask, bool triggers) {
    btSphereShape sphere(radius);
    // The probe is not added to the world; contactTest only needs it for the call, so shape and
    // probe can live on the stack.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCollector cb;
    cb.probe = &probe;
    cb.mask = mask;
    cb.triggers = triggers;
    impl.world.contactTest(&probe, cb);
    // The collector outlives the probe, so the pointer is cleared before it is returned.
    cb.probe = nullptr;
    return cb;
}

struct SweepCollector : public btCollisionWorld::ConvexResultCallback {
    int mask = 0;
    bool triggers = false;
    RaycastHit hit;
    bool found = false;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const PhysicsObject* owner = OwnerOf(r.m_hitCollisionObject);
        if (!owner) return m_closestHitFraction;
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = owner->ColliderAt(index);
        // Filtering happens here because this collector does not override needsCollision. A
        // rejected hit leaves the limit alone, so the sweep carries on past it.
        if (!Selected(c, mask, triggers) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        // The distance is left at 0 because the collector does not know the sweep's length;
        // SphereCast fills it in.
        hit = MakeHit(c, owner->LocalTriangle(index), FromBt(r.m_hitPointLocal), FromBt(n), 0);
        found = true;
        return r.m_hitFraction;
    }
};

}  // namespace

SceneObject* RaycastHit::Object() const { return collider ? &collider->GetSceneObject() : nullptr; }
Transform* RaycastHit::GetTransform() const { return collider ? &collider->GetTransform() : nullptr; }

namespace {

// Casts a ray into cb (from, to set here); false for a zero direction or a non-positive length.
bool Cast(PhysicsImpl& impl, Vector3 origin, Vector3 direction, float maxDistance, RayCollector& cb) {
    const Vector3 dir = direction.Normalized();
    // Written as a negation so that a NaN distance is refused too.
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    // Bullet needs finite end points, so an infinite distance becomes kLongRay. Hit fractions are
    // relative to this clamped length.
    const float length = std::min(maxDistance, kLongRay);
    cb.from = origin;
    cb.to = origin + dir * length;
    // Skips triangles facing away from the ray, so a mesh is hit on its front faces only.
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    impl.world.rayTest(ToBt(cb.from), ToBt(cb.to), cb);
    return true;
}

// Every hit of a ray, nearest first; empty for a zero direction or a non-positive length.
std::vector<RaycastHit> CastRay(PhysicsImpl& impl, Vector3 origin, Vector3 direction, float maxDistance, int mask,
                                bool triggers) {
    RayCollector cb;
    cb.mask = mask;
    cb.triggers = triggers;
    if (!Cast(impl, origin, direction, maxDistance, cb)) return {};
    std::vector<std::pair<float, RaycastHit>> sorted;
    sorted.reserve(cb.hits.size());
    for (auto& [id, h] : cb.hits) sorted.push_back(h);
    // Stable, so hits at equal fractions keep the map's instance id order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RaycastHit> out;
    out.reserve(sorted.size());
    for (auto& [f, h] : sorted) out.push_back(h);
    return out;
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) const {
    Sync();
    RayCollector cb;
    cb.mask = layerMask;
    cb.triggers = queriesHitTriggers;
    cb.nearestOnly = true;
    // On a refused cast the collector is untouched and hit is reset below, so the caller's old
    // values do not survive a miss.
    const bool found = Cast(*_impl, origin, direction, maxDistance, cb) && cb.found;
    hit = found ? cb.nearest : RaycastHit{};
    return found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) const {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) const {
    Sync();
    return CastRay(*_impl, origin, direction, maxDistance, layerMask, queriesHitTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, int layerMask) const {
    Sync();
    std::vector<Collider*> out;
    // Refuses negative and NaN radii; a radius of 0 is still tested.
    if (!(radius >= 0)) return out;
    const OverlapCollector cb = SphereTouches(*_impl, centre, radius, layerMask, queriesHitTriggers);
    out.reserve(cb.touches.size());
    for (const auto& [id, t] : cb.touches) out.push_back(t.collider);
    return out;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask) const {
    Sync();
    // Reset first, so each early return below leaves a default-made hit.
    hit = RaycastHit{};
    const Vector3 dir = direction.Normalized();
    // Unlike Cast, a distance of 0 is accepted, so colliders overlapping the start are still
    // reported.
    if (dir == Vector3::Zero() || !(radius >= 0) || !(maxDistance >= 0)) return false;
    // Colliders inside the sphere at its start come first.
    const OverlapCollector inside = SphereTouches(*_impl, origin, radius, layerMask, queriesHitTriggers);
    if (!inside.touches.empty()) {
        const OverlapCollector::Touch* best = nullptr;
        for (const auto& [id, t] : inside.touches)
            if (!best || t.distance < best->distance) best = &t;
        Vector3 normal = origin - best->point;
        // The limit is on the squared length, so a centre within about 1e-6 m of the point has no
        // usable direction and −dir stands in.
        if (normal.SqrMagnitude() < 1e-12f) normal = -dir;
        hit = MakeHit(best->collider, best->triangle, best->point, normal, 0);
        return true;
    }
    const float length = std::min(maxDistance, kLongRay);
    btSphereShape sphere(radius);
    SweepCollector cb;
    cb.mask = layerMask;
    cb.triggers = queriesHitTriggers;
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    _impl->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.found) return false;
    hit = cb.hit;
    // This is how far the centre travels, not the distance to the hit point. With length 20 and
    // fraction 0.25 it is 5, while a head-on hit with radius 0.5 lies 5.5 from the origin.
    hit.distance = cb.m_closestHitFraction * length;
    return true;
}

}  // namespace platform

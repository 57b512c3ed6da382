/*
 * Turns one rigid obstacle into loose bodies and pushes them. Both contact handlers filter by the
 * player's tag, then call Disassemble, which fills _debris through PhysicsChildrenRecursive, and
 * after it Explode, which pushes what _debris holds; the other way round the first blow would move
 * nothing. The break happens once, but later contacts can still push the pieces.
 */
#include "content/destroyable_obstacle.h"

#include <fmt/format.h>

#include "content/destroyable.h"
#include "game/core_controller.h"
#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(DestroyableObstacle);

void DestroyableObstacle::OnTriggerEnter(platform::Collider& other) {
    if (!other.GetSceneObject().CompareTag(kPlayerTag)) return;
    Disassemble();
    // A drive-through ignores the threshold and both switches. Each piece gets (0, -0.5, 0) × 200
    // / 170, about 0.59 N·s downwards.
    Explode(platform::Vector3::Up(), kDriveThroughForce);
}

void DestroyableObstacle::OnCollisionEnter(const platform::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(kPlayerTag)) return;
    // The record's impulse is what the trike received from the crate; the crate received
    // the opposite, along the trike's travel, and that is the way the pieces fly.
    const platform::Vector3 received = -collision.impulse;
    const float strength = received.Magnitude();
    // An impulse equal to the threshold is not enough, and the negated comparison also turns away
    // a NaN.
    if (!(strength > destroyThreshold) || !DestroyOnHit) return;
    Disassemble();
    if (!ApplyImpulse) return;
    // A touch without impulse (possible with a negative threshold) has no direction: its
    // blow is zero rather than the 0 / 0 of normalising it. Explode blows along −dir.
    const platform::Vector3 dir = strength > 0 ? -received / strength : platform::Vector3::Zero();
    Explode(dir, strength);
}

void DestroyableObstacle::Disassemble() {
    if (_gotHit) return;
    _gotHit = true;

    platform::SceneObject& self = GetSceneObject();
    platform::World& world = GetWorld();
    // Stands in for the obstacle's mass when it has no rigid body.
    float mass = 1;
    if (auto* body = self.GetComponent<platform::RigidBody>()) {
        mass = body->Mass();
        // Out of the physics world at once (the pieces get bodies of their own in this
        // step); the component itself goes at the end of the frame.
        body->SetEnabled(false);
        world.Destroy(*body);
    } else {
        platform::Log::Warning(
            fmt::format("DestroyableObstacle on {} has no rigid body: its pieces weigh {} kg each "
                        "(a tenth of {} kg)",
                        platform::Quoted(self.Name()), mass * kPieceMassShare, mass));
    }
    // Covers the obstacle's own object only; colliders on the pieces are switched on in the
    // recursion below.
    for (platform::Collider* collider : self.GetComponents<platform::Collider>()) collider->SetEnabled(false);
    for (platform::ParticleSystem* particles : self.GetComponentsInChildren<platform::ParticleSystem>())
        particles->emissionEnabled = false;

    _debris.clear();
    // Each piece weighs the same however many there are: a 20 kg obstacle gives 2 kg pieces, so
    // their sum need not be 20 kg.
    PhysicsChildrenRecursive(GetTransform(), mass * kPieceMassShare);

    if (auto* destroyable = self.GetComponent<IDestroyable>()) destroyable->OnDestroy();
}

void DestroyableObstacle::PhysicsChildrenRecursive(platform::Transform& parent, float mass) {
    for (platform::Transform* child : parent.Children()) {
        platform::SceneObject& piece = child->GetSceneObject();
        // An inactive child is skipped with everything beneath it.
        if (!piece.ActiveSelf()) continue;
        // A child with children of its own counts as a group: it is only descended into and gets
        // no body, even if it has a renderer.
        if (child->ChildCount() > 0) {
            PhysicsChildrenRecursive(*child, mass);
            continue;
        }
        if (!piece.GetComponent<platform::Renderer>()) continue;
        piece.SetLayer(platform::kIgnoreRaycastLayer);
        auto& body = piece.AddComponent<platform::RigidBody>();
        body.SetDrag(0);
        body.SetMass(mass);
        const std::vector<platform::Collider*> colliders = piece.GetComponents<platform::Collider>();
        // A piece without a collider gets a convex hull of its own mesh; existing colliders are
        // reused, even if they were disabled until now.
        if (colliders.empty()) {
            auto& hull = piece.AddComponent<platform::MeshCollider>();
            if (auto* filter = piece.GetComponent<platform::MeshFilter>()) hull.sharedMesh = filter->mesh;
            hull.convex = true;
        } else {
            for (platform::Collider* collider : colliders) collider->SetEnabled(true);
        }
        _debris.emplace_back(body);
    }
}

void DestroyableObstacle::Explode(platform::Vector3 dir, float force) {
    // Since dir is negated, callers pass the opposite of the flight direction. A received impulse
    // of (340, 0, 0) gives dir (-1, 0, 0) and force 340, so each piece gets (2, 1, 0) N·s; a 2 kg
    // piece gains (1, 0.5, 0) m/s.
    const platform::Vector3 impulse = (-dir + platform::Vector3(0, kExplodeLift, 0)) * force / kExplodeDivisor;
    for (const platform::Ref<platform::RigidBody>& piece : _debris)
        if (piece) piece->AddForce(impulse, platform::ForceMode::Impulse);
    CoreController::Vibrate(HapticKind::HeavyImpact);
}

std::vector<platform::RigidBody*> DestroyableObstacle::Debris() const {
    std::vector<platform::RigidBody*> out;
    for (const platform::Ref<platform::RigidBody>& piece : _debris)
        if (piece) out.push_back(piece.Get());
    return out;
}

// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: DestroyableObstacle, an obstacle (a crate) that breaks into loose pieces when
// the player's trike hits it hard enough or drives through one of its trigger volumes,
// and blows the pieces away. The object carries its own rigid body (whose mass sets the
// pieces' mass) and colliders; its visible parts are child objects with renderers, and
// each leaf among them becomes one piece: a body of one tenth of the obstacle's mass on
// layer 2, which the trikes' ground rays skip. The pieces stay children of the obstacle.
#pragma once

#include <vector>

#include "platform/core/vector3.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

class DestroyableObstacle : public platform::Behaviour {
public:
    /// The tag of the player's trike.
    static constexpr const char* kPlayerTag = "Player";
    /// Each piece's share of the obstacle's mass.
    static constexpr float kPieceMassShare = 0.1f;
    /// A drive-through blows the pieces with this force along −(0, 1, 0) + (0, 0.5, 0).
    static constexpr float kDriveThroughForce = 200.0f;
    /// The pieces' impulse is (−dir + (0, 0.5, 0)) × force / kExplodeDivisor (N·s).
    static constexpr float kExplodeDivisor = 170.0f;
    /// The upward part added to every blow's direction.
    static constexpr float kExplodeLift = 0.5f;

    // Configuration.
    /// Collision impulse (N·s) above which a hit counts.
    float destroyThreshold = 0;
    /// Break when hit above the threshold.
    bool DestroyOnHit = true;
    /// Blow the pieces away after breaking from a hit.
    bool ApplyImpulse = true;

    template <class V> void Fields(V& v) {
        v("destroyThreshold", destroyThreshold);
        v("DestroyOnHit", DestroyOnHit);
        v("ApplyImpulse", ApplyImpulse);
    }

    /// The player's trike in a trigger volume: breaks, and blows the pieces slightly downwards.
    void OnTriggerEnter(platform::Collider& other) override;
    /// The player's trike hitting it with an impulse above destroyThreshold: breaks, and
    /// blows the pieces along the impulse the obstacle received, the way the trike drove
    /// (ApplyImpulse). Without a rigid body the break is reported once and the pieces
    /// weigh a tenth of 1 kg.
    void OnCollisionEnter(const platform::Collision& collision) override;

    /// Breaks the obstacle, once: its rigid body goes, its own colliders and the emission of
    /// its particle systems stop, its leaf renderers become pieces, and its IDestroyable
    /// (a PowerUp) is told.
    void Disassemble();
    /// Every piece receives the impulse (−dir + (0, 0.5, 0)) × force / 170, then one heavy
    /// haptic pulse. Pushes the existing pieces again when called after the break.
    void Explode(platform::Vector3 dir, float force);
    /// Gives every active leaf under parent that has a renderer a body of that mass.
    void PhysicsChildrenRecursive(platform::Transform& parent, float mass);

    /// Broken already.
    bool GotHit() const { return _gotHit; }
    /// The pieces' bodies (those still there).
    std::vector<platform::RigidBody*> Debris() const;

private:
    bool _gotHit = false;
    std::vector<platform::Ref<platform::RigidBody>> _debris;
};

// Rigid bodies: a RigidBody component makes its object (and the colliders on it and on its
// children that have no nearer body) one moving body of the physics world.
//   - dynamic (isKinematic false): moved by gravity, forces and contacts; the physics step
//     writes its pose back to the transform after every step;
//   - kinematic: moved by its transform (or SetPosition/SetRotation); pushes others, is
//     never pushed.
// A body without colliders still moves (inertia of a unit sphere of its mass).
//
// Configuration fields (the scene file's names) may be changed by code at any time: the
// next physics step takes the new values before it integrates. Velocities, forces and
// teleports go through the operations below. The centre of mass is the object's origin.
// Units: metres, seconds, kilograms, newtons; angular velocities in radians per second.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/fields/codec.h"
#include "platform/scene/component.h"

namespace platform {

class Physics;
struct PhysicsBody;

/// How AddForce and AddTorque read their vector. With mass m, step dt, vector f:
///   Force           Δv = f / m · dt    (newtons)
///   Acceleration    Δv = f · dt        (m/s², mass ignored)
///   Impulse         Δv = f / m         (newton-seconds)
///   VelocityChange  Δv = f             (m/s, mass ignored)
/// For torques the same with the inverse inertia tensor in place of 1 / m. Everything
/// added before a physics step acts in that step's integration, after every FixedUpdate.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Axes a body may not move along or turn about (world axes). Flags combine with |.
enum class RigidBodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(RigidBodyConstraints set, RigidBodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

}  // namespace platform

// Constraints in a scene file: one name ("FreezeRotation") or a list of names
// (["FreezePositionY", "FreezeRotationX"]); written as one name where one names the whole
// set, else as the list of single flags.
TRIKE_FIELD_CODEC(platform::RigidBodyConstraints);

namespace platform {

// Ranges that scene files keep to.
inline constexpr FieldRange kMassRange{1e-7, 1e9, "a mass (greater than 0)", "kg"};
inline constexpr FieldRange kDragRange{0, 1e9, "a drag (not negative)", "1/s"};

class RigidBody : public Component {
public:
    RigidBody() = default;
    ~RigidBody() override;

    // ---- Configuration (scene file fields) ----
    /// Kilograms, greater than 0.
    float mass = 1;
    /// Linear drag per second: v ← v · max(0, 1 − drag · dt) after the forces of a step.
    float drag = 0;
    /// Angular drag per second, the same law for the angular velocity.
    float angularDrag = 0.05f;
    /// Engine gravity (Physics::gravity) acts on this body.
    bool useGravity = true;
    /// Moved by its transform, not by forces.
    bool isKinematic = false;
    RigidBodyConstraints constraints = RigidBodyConstraints::None;

    template <class V> void Fields(V& v) {
        v("mass", mass, kMassRange);
        v("drag", drag, kDragRange);
        v("angularDrag", angularDrag, kDragRange);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
        v("constraints", constraints);
    }

    bool IsBehaviour() const override { return false; }

    // ---- Properties ----
    float Mass() const { return mass; }
    /// A mass of 0 or less is a programming error (std::invalid_argument).
    void SetMass(float kilograms);
    float Drag() const { return drag; }
    void SetDrag(float perSecond) { drag = perSecond; }
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float perSecond) { angularDrag = perSecond; }
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool on) { useGravity = on; }
    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool on) { isKinematic = on; }
    RigidBodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidBodyConstraints c) { constraints = c; }

    // ---- State ----
    /// Linear velocity in m/s (as of the last step or the last SetVelocity; forces added since
    /// are not in it).
    Vector3 Velocity() const;
    /// Replaces the linear velocity at once (m/s); wakes the body.
    void SetVelocity(Vector3 metresPerSecond);
    /// Angular velocity in radians per second about the world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);
    /// The body's world position (metres); the transform's while not in the physics world.
    Vector3 Position() const;
    /// Teleports the body (and its transform) to a world position, keeping its velocity.
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    /// Teleports the body (and its transform) to a world rotation.
    void SetRotation(Quaternion rotation);

    // ---- Forces (see ForceMode) ----
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point: the force at the centre of mass plus the torque
    /// (point − centre) × force, both in the given mode.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    /// A torque about the world axes (newton-metres in Force mode).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// The velocity of the body at a world point (m/s): v + ω × (point − centre).
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

private:
    friend class Physics;
    friend struct PhysicsImpl;

    Physics* _physics = nullptr;   // the system serving this body while enabled
    PhysicsBody* _body = nullptr;  // its Bullet side; null until the next sync
    Vector3 _velocity;             // kept while there is no Bullet body
    Vector3 _angularVelocity;
    // Accumulated since the last integration, per force mode.
    Vector3 _force;
    Vector3 _acceleration;
    Vector3 _impulse;
    Vector3 _velocityChange;
    Vector3 _torque;
    Vector3 _angularAcceleration;
    Vector3 _angularImpulse;
    Vector3 _angularVelocityChange;
};

}  // namespace platform

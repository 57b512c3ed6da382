// The physics components: registration, field codecs, and the operations of bodies and
// colliders that reach the Bullet side.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "platform/fields/fields.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace platform {

// Connects bodies and colliders to the world's Physics system and converts materials and
// constraints to and from scene JSON. A component looks the system up when it is enabled and
// registers itself there. While a body has its Bullet side (_body), velocities and poses are read
// from and written to Bullet at once; without it they come from the component's own fields or its
// transform. Forces and torques are only summed here. Colliders find their body by walking up the
// transforms, which is why a change of parent is reported to the system.
TRIKE_COMPONENT(RigidBody);
TRIKE_COMPONENT(SphereCollider);
TRIKE_COMPONENT(BoxCollider);
TRIKE_COMPONENT(MeshCollider);

// ---------------------------------------------------------------- materials

float CombinePhysicsValues(float a, PhysicsMaterialCombine ruleA, float b, PhysicsMaterialCombine ruleB) {
    // The rule with the larger enumerator value wins, so swapping the two materials gives the same
    // result, and the order of the enumerators is part of the behaviour. With 0.4 and 0.8, Average
    // gives 0.6 and Multiply 0.32.
    switch (std::max(ruleA, ruleB)) {
        case PhysicsMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicsMaterialCombine::Minimum: return std::min(a, b);
        case PhysicsMaterialCombine::Multiply: return a * b;
        case PhysicsMaterialCombine::Maximum: return std::max(a, b);
    }
    // Reached only when the rule is none of the four enumerators; such a value counts as Average.
    return (a + b) * 0.5f;
}

// ---------------------------------------------------------------- RigidBody

namespace {

// May be null in a world that has no Physics system, so callers test the result before using it.
Physics* PhysicsOf(Component& c) { return c.GetWorld().FindSystem<Physics>(); }

}  // namespace

// Disable, destroy and the destructor each ask for removal, so the system is not left with a
// pointer to a dead body whichever way it goes.
RigidBody::~RigidBody() {
    if (_physics) _physics->RemoveBody(*this);
}

void RigidBody::OnEnable() {
    _physics = PhysicsOf(*this);
    if (_physics) _physics->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (_physics) _physics->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
    if (_physics) _physics->RemoveBody(*this);
}

// A new parent can put colliders under a different body, because AttachedRigidBody searches the
// ancestors.
void RigidBody::OnTransformParentChanged() {
    if (_physics) _physics->HierarchyChanged();
}

void RigidBody::SetMass(float kilograms) {
    // Written as a negated comparison so that NaN is refused too; a test for kilograms <= 0 would
    // let it through.
    if (!(kilograms > 0)) throw std::invalid_argument(fmt::format("{}: a mass must be greater than 0", Name()));
    mass = kilograms;
}

Vector3 RigidBody::Velocity() const { return _body ? FromBt(_body->rb->getLinearVelocity()) : _velocity; }

// The field keeps the value for a body that has no Bullet side yet. Bullet does not integrate a
// sleeping body and setting a velocity does not wake it, hence the forced activation.
void RigidBody::SetVelocity(Vector3 metresPerSecond) {
    _velocity = metresPerSecond;
    if (_body) {
        _body->rb->setLinearVelocity(ToBt(metresPerSecond));
        _body->rb->activate(true);
    }
}

Vector3 RigidBody::AngularVelocity() const {
    return _body ? FromBt(_body->rb->getAngularVelocity()) : _angularVelocity;
}

void RigidBody::SetAngularVelocity(Vector3 radiansPerSecond) {
    _angularVelocity = radiansPerSecond;
    if (_body) {
        _body->rb->setAngularVelocity(ToBt(radiansPerSecond));
        _body->rb->activate(true);
    }
}

Vector3 RigidBody::Position() const {
    return _body ? FromBt(_body->rb->getWorldTransform().getOrigin()) : GetTransform().Position();
}

Quaternion RigidBody::Rotation() const {
    return _body ? FromBt(_body->rb->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void RigidBody::SetPosition(Vector3 position) {
    GetTransform().SetPosition(position);
    if (_body) {
        btTransform pose = _body->rb->getWorldTransform();
        pose.setOrigin(ToBt(position));
        _body->rb->setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the difference between its interpolation
        // pose and its world pose. Leaving the old interpolation pose in place lets the move count
        // as motion; a dynamic body simply jumps, so both poses are set.
        if (!isKinematic) _body->rb->setInterpolationWorldTransform(pose);
        // Taken after the transform was changed, so the recorded version belongs to the pose
        // Bullet now has.
        _body->worldVersion = GetTransform().WorldVersion();
    }
}

void RigidBody::SetRotation(Quaternion rotation) {
    GetTransform().SetRotation(rotation);
    if (_body) {
        btTransform pose = _body->rb->getWorldTransform();
        // Reads the rotation back from the transform instead of using the argument, so Bullet gets
        // the one the transform reports.
        pose.setRotation(ToBt(GetTransform().Rotation()));
        _body->rb->setWorldTransform(pose);
        if (!isKinematic) _body->rb->setInterpolationWorldTransform(pose);
        _body->worldVersion = GetTransform().WorldVersion();
    }
}

// Each mode has its own sum because the units differ (N, m/s², N·s, m/s). Repeated calls add up,
// and Bullet is not touched here.
void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: _force += force; break;
        case ForceMode::Acceleration: _acceleration += force; break;
        case ForceMode::Impulse: _impulse += force; break;
        case ForceMode::VelocityChange: _velocityChange += force; break;
    }
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: _torque += torque; break;
        case ForceMode::Acceleration: _angularAcceleration += torque; break;
        case ForceMode::Impulse: _angularImpulse += torque; break;
        case ForceMode::VelocityChange: _angularVelocityChange += torque; break;
    }
}

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm runs from the body's position to the point of attack. A force (0, 0, 10)
    // applied 2 m along x from the body adds the torque (0, -20, 0); a force through the position
    // itself adds none.
    AddTorque(Vector3::Cross(position - Position(), force), mode);
}

// Linear velocity plus spin times lever arm: a body at rest that turns at 3 rad/s about y moves a
// point 2 m along x at (0, 0, -6) m/s.
Vector3 RigidBody::GetPointVelocity(Vector3 worldPoint) const {
    return Velocity() + Vector3::Cross(AngularVelocity(), worldPoint - Position());
}

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    // The derived part of the collider is already destroyed here, so code reached from this call
    // cannot use WorldBounds() or the concrete class.
    if (_physics) _physics->RemoveCollider(*this);
}

void Collider::OnEnable() {
    _physics = PhysicsOf(*this);
    if (_physics) _physics->AddCollider(*this);
}

void Collider::OnDisable() {
    if (_physics) _physics->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (_physics) _physics->RemoveCollider(*this);
}

void Collider::OnTransformParentChanged() {
    if (_physics) _physics->HierarchyChanged();
}

PhysicsMaterial& Collider::Material() {
    // The null test is needed on its own: before the first call both pointers are null and compare
    // equal, and the return below would dereference null.
    if (!sharedMaterial || sharedMaterial != _ownMaterial) {
        sharedMaterial =
            sharedMaterial ? std::make_shared<PhysicsMaterial>(*sharedMaterial) : std::make_shared<PhysicsMaterial>();
        // Holding the copy here also keeps a returned reference valid after code assigns another
        // sharedMaterial, until the next Material() call replaces the copy.
        _ownMaterial = sharedMaterial;
    }
    return *sharedMaterial;
}

RigidBody* Collider::AttachedRigidBody() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->GetSceneObject();
        // Skips the object but keeps climbing: a collider on an inactive object can still find a
        // body on an active ancestor.
        if (!o.ActiveInHierarchy()) continue;
        // A disabled body, or one waiting to be destroyed, is passed over, so the collider falls
        // to the next body up. With several on one object the first in component order wins.
        for (const auto& c : o.Components())
            if (auto* b = dynamic_cast<RigidBody*>(c.get()); b && b->Enabled() && !b->IsDestroyPending()) return b;
    }
    return nullptr;
}

namespace {

// The world box around a local box (centre, size) placed by the object's matrix.
Bounds WorldBox(const Transform& t, Vector3 center, Vector3 size) {
    const Matrix4x4 m = t.LocalToWorldMatrix();
    const Vector3 lo = center - size * 0.5f;
    const Vector3 hi = center + size * 0.5f;
    // Starts from corner 0 (all low) rather than an empty box, which would wrongly take in the
    // world origin. The loop adds the other seven, one bit of i per axis: i = 5 is high x, low y,
    // high z. A unit cube turned 45° about y gives a box about 1.41 wide in x and z.
    Bounds out(m.MultiplyPoint3x4(lo), Vector3::Zero());
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(
            m.MultiplyPoint3x4({(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z}));
    return out;
}

}  // namespace

Bounds SphereCollider::WorldBounds() const {
    const Vector3 s = GetTransform().LossyScale();
    // Absolute values, because a mirrored object has negative scale. Radius 0.5 with scale (1, -3,
    // 2) gives r = 1.5 and a box with edges of 3.
    const float r = radius * std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    return Bounds(GetTransform().TransformPoint(center), Vector3::One() * (2 * r));
}

Bounds BoxCollider::WorldBounds() const { return WorldBox(GetTransform(), center, size); }

Bounds MeshCollider::WorldBounds() const {
    if (!sharedMesh || sharedMesh->VertexCount() == 0) return Bounds(GetTransform().Position(), Vector3::Zero());
    const Bounds local = sharedMesh->GetBounds();
    // Transforms the corners of the mesh's local box, not its vertices, so for a rotated mesh the
    // result can be larger than the tightest box.
    return WorldBox(GetTransform(), local.center, local.Size());
}

void MeshCollider::CheckFields(FieldReadContext& ctx) const {
    if (sharedMesh) return;
    // Adds the field's name to the path while in scope, so the failure points at sharedMesh.
    FieldPathPart part(ctx.path, "sharedMesh");
    ctx.Fail("a mesh collider needs a mesh");
}

}  // namespace platform

// ---------------------------------------------------------------- codecs

void platform::FieldCodec<std::shared_ptr<platform::PhysicsMaterial>>::Read(const Json& json,
                                                                            std::shared_ptr<PhysicsMaterial>& value,
                                                                            FieldReadContext& ctx) {
    if (json.is_null()) {
        value.reset();
        return;
    }
    if (!json.is_object()) ctx.Fail("a physics material is written inline as an object (dynamicFriction, ...) or null");
    // Filled separately and assigned last, so a failed read leaves the old value alone. Each read
    // makes a new material; colliders do not come to share one through this codec.
    auto material = std::make_shared<PhysicsMaterial>();
    FieldReader r(json, ctx);
    material->Fields(r);
    r.CheckUnknown();
    value = std::move(material);
}

platform::Json platform::FieldCodec<std::shared_ptr<platform::PhysicsMaterial>>::Write(
    const std::shared_ptr<PhysicsMaterial>& value, FieldWriteContext& ctx) {
    // Null is written as JSON null, which Read turns back into no material.
    if (!value) return nullptr;
    FieldWriter w(ctx);
    value->Fields(w);
    return w.Result();
}

std::string platform::FieldCodec<std::shared_ptr<platform::PhysicsMaterial>>::Print(
    const std::shared_ptr<PhysicsMaterial>& value) {
    return value ? DoubleQuoted(value->name) : std::string("none");
}

namespace {

using platform::RigidBodyConstraints;

struct ConstraintName {
    std::string_view name;
    RigidBodyConstraints value;
};
// Whole sets first: a value that one name covers is written by that name.
constexpr std::array<ConstraintName, 10> kConstraintNames = {{
    {"None", RigidBodyConstraints::None},
    {"FreezeAll", RigidBodyConstraints::FreezeAll},
    {"FreezePosition", RigidBodyConstraints::FreezePosition},
    {"FreezeRotation", RigidBodyConstraints::FreezeRotation},
    {"FreezePositionX", RigidBodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidBodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidBodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidBodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidBodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidBodyConstraints::FreezeRotationZ},
}};
// Index of the first single-axis entry in the table above: entries 0 to 3 are the whole sets. It
// must move along with any entry added before FreezePositionX.
constexpr size_t kFirstSingleFlag = 4;

RigidBodyConstraints ReadConstraintName(const platform::Json& json, platform::FieldReadContext& ctx) {
    if (!json.is_string()) ctx.Fail("expected a constraint name, got " + platform::JsonTypeName(json));
    const std::string text = json.get<std::string>();
    for (const ConstraintName& n : kConstraintNames)
        if (n.name == text) return n.value;
    // No return follows, so this relies on Fail not returning.
    ctx.Fail("unknown constraint " + platform::Quoted(text) +
             " (None, FreezeAll, FreezePosition, FreezeRotation, FreezePositionX/Y/Z, FreezeRotationX/Y/Z)");
}

// Tries an exact match with a whole set first, then lists single axes. FreezePositionX with
// FreezePositionY matches no set and gives two names; None matches entry 0, so it yields its name
// and not an empty list. The views point at string literals and stay valid.
std::vector<std::string_view> ConstraintNames(RigidBodyConstraints value) {
    for (size_t i = 0; i < kFirstSingleFlag; ++i)
        if (kConstraintNames[i].value == value) return {kConstraintNames[i].name};
    std::vector<std::string_view> names;
    for (size_t i = kFirstSingleFlag; i < kConstraintNames.size(); ++i)
        if (platform::HasConstraint(value, kConstraintNames[i].value)) names.push_back(kConstraintNames[i].name);
    return names;
}

}  // namespace

void platform::FieldCodec<platform::RigidBodyConstraints>::Read(const Json& json, RigidBodyConstraints& value,
                                                                FieldReadContext& ctx) {
    if (!json.is_array()) {
        value = ReadConstraintName(json, ctx);
        return;
    }
    // Collected apart from value, so a bad element leaves value unchanged. An empty array gives
    // None, and repeated names do no harm because flags are combined with or.
    RigidBodyConstraints all = RigidBodyConstraints::None;
    for (size_t i = 0; i < json.size(); ++i) {
        // Puts the element's index in the path, so an error names the entry at fault.
        FieldPathPart part(ctx.path, std::to_string(i));
        all = all | ReadConstraintName(json[i], ctx);
    }
    value = all;
}

platform::Json platform::FieldCodec<platform::RigidBodyConstraints>::Write(const RigidBodyConstraints& value,
                                                                           FieldWriteContext&) {
    const std::vector<std::string_view> names = ConstraintNames(value);
    // One name is written as a plain string, several as an array; Read accepts both forms.
    if (names.size() == 1) return std::string(names.front());
    Json array = Json::array();
    for (std::string_view n : names) array.push_back(std::string(n));
    return array;
}

std::string platform::FieldCodec<platform::RigidBodyConstraints>::Print(const RigidBodyConstraints& value) {
    const std::vector<std::string_view> names = ConstraintNames(value);
    std::string text;
    // The separator goes in only once text holds something, giving for example "FreezePositionX |
    // FreezePositionY".
    for (std::string_view n : names) text += (text.empty() ? "" : " | ") + std::string(n);
    return text;
}

// Physics materials: how a collider's surface rubs and bounces. A material is shared by
// std::shared_ptr between colliders (Collider::sharedMaterial); Collider::Material() gives a
// collider its own copy the first time it is asked, so a change reaches that collider only.
//
// The rule per contact (applied when the contact is made, for every contact point):
//   friction   = combine(dynamicFriction of one side, dynamicFriction of the other)
//   bounciness = combine(bounciness of one side, bounciness of the other)
// combine is the frictionCombine (bounceCombine) rule of the two sides; when the two sides'
// rules differ, the later one in the order Average < Minimum < Multiply < Maximum wins.
// Average is (a + b) / 2, Multiply a · b. staticFriction is kept as data: the solver has a
// single friction coefficient per contact and takes the dynamic one. A collider without a
// material counts as the default one (0.6, 0.6, 0, Average, Average).
#pragma once

#include <memory>
#include <string>

#include "platform/fields/codec.h"
#include "platform/fields/enum_names.h"

namespace platform {

enum class PhysicsMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicsMaterial {
    std::string name;
    /// Friction coefficient at rest (kept as data, see above).
    float staticFriction = 0.6f;
    /// Friction coefficient while sliding: the one the solver uses.
    float dynamicFriction = 0.6f;
    /// Restitution, 0 (no bounce) to 1 (elastic).
    float bounciness = 0;
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

    template <class V> void Fields(V& v);
};

/// The combined value of a and b under the rules of the two sides (see above).
float CombinePhysicsValues(float a, PhysicsMaterialCombine ruleA, float b, PhysicsMaterialCombine ruleB);

}  // namespace platform

TRIKE_ENUM_NAMES(platform::PhysicsMaterialCombine, Average, Minimum, Multiply, Maximum);

namespace platform {

// Ranges that scene files keep to: friction and bounciness are not negative.
inline constexpr FieldRange kFrictionRange{0, 1e6, "a friction coefficient", ""};
inline constexpr FieldRange kBouncinessRange{0, 1, "a bounciness", ""};

template <class V> void PhysicsMaterial::Fields(V& v) {
    v("name", name);
    v("staticFriction", staticFriction, kFrictionRange);
    v("dynamicFriction", dynamicFriction, kFrictionRange);
    v("bounciness", bounciness, kBouncinessRange);
    v("frictionCombine", frictionCombine);
    v("bounceCombine", bounceCombine);
}

}  // namespace platform

// A physics material field in a scene file: an inline object with the fields above, or null.
TRIKE_FIELD_CODEC(std::shared_ptr<platform::PhysicsMaterial>);

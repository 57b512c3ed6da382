/*
 * Holds an object at a recorded offset and rotation from another transform. SetFakeParent records
 * both, and Update applies them to the parent's current placement.
 */
#include "util/fake_child.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

TRIKE_COMPONENT(FakeChild);

void FakeChild::Start() {
    if (Transform* parent = FakeParent.Get()) SetFakeParent(*parent);
}

// A parent changed after Start has to come through here, because Update relies on offsets that are
// written nowhere else.
void FakeChild::SetFakeParent(Transform& parent) {
    const Quaternion toParentFrame = Quaternion::Inverse(parent.Rotation());
    _positionOffset = toParentFrame * (GetTransform().Position() - parent.Position());
    _rotationOffset = toParentFrame * GetTransform().Rotation();
    FakeParent = parent;
}

void FakeChild::Update() {
    Transform* parent = FakeParent.Get();
    if (!parent) return;
    const Vector3 pivot = parent->Position();
    const Quaternion rotation = parent->Rotation();
    // Adding the unrotated offset and turning it about the pivot comes to rotation *
    // _positionOffset + pivot.
    GetTransform().SetPositionAndRotation(RotatePointAroundPivot(pivot + _positionOffset, pivot, rotation),
                                          rotation * _rotationOffset);
}

Vector3 FakeChild::RotatePointAroundPivot(Vector3 point, Vector3 pivot, Quaternion rotation) {
    return rotation * (point - pivot) + pivot;
}

// Makes an object follow another transform as if it were its child, without being
// one in the hierarchy (so it keeps its own scene, activation and scale): the
// placement relative to the fake parent at the moment it is set is kept every frame.
#pragma once

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

class FakeChild : public platform::Behaviour {
public:
    /// The transform to follow; may be unset (then nothing moves).
    platform::Ref<platform::Transform> FakeParent;

    template <class V> void Fields(V& v) { v("FakeParent", FakeParent); }

    /// Follows FakeParent from the first frame when it is set.
    void Start() override;
    /// Keeps the world placement relative to FakeParent.
    void Update() override;

    /// Starts following parent from the current placement of both.
    void SetFakeParent(platform::Transform& parent);
    /// rotation applied to (point − pivot), plus pivot.
    static platform::Vector3 RotatePointAroundPivot(platform::Vector3 point, platform::Vector3 pivot,
                                                    platform::Quaternion rotation);

private:
    // Own world position relative to the parent's, in the parent's rotated frame (metres).
    platform::Vector3 _positionOffset;
    // Own world rotation relative to the parent's.
    platform::Quaternion _rotationOffset;
};

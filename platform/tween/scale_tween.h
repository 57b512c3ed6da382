// A tween of a transform's local scale.
#pragma once

#include "platform/core/vector3.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "platform/tween/value_tween.h"

namespace platform {

class ScaleTween : public ValueTween<Vector3> {
public:
    ScaleTween(Transform& target, Vector3 value) : ValueTween<Vector3>(value), _target(target) {}

    const void* Target() const override { return _target.Get(); }

protected:
    bool TargetAlive() const override { return static_cast<bool>(_target); }
    Vector3 Read() const override { return _target->LocalScale(); }
    void Write(Vector3 value) override { _target->SetLocalScale(value); }

private:
    Ref<Transform> _target;  // weak: the tween ends silently once the object is destroyed
};

}  // namespace platform

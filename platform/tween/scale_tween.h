// A tween of a transform's local scale to an end value.
#pragma once

#include "platform/core/vector3.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace platform {

class ScaleTween : public Tween {
public:
    ScaleTween(Transform& target, Vector3 endValue) : _target(target), _end(endValue) {}

protected:
    bool TargetAlive() const override { return static_cast<bool>(_target); }
    void Begin() override { _start = _target->LocalScale(); }
    void Apply(float p) override { _target->SetLocalScale(Vector3::LerpUnclamped(_start, _end, p)); }

private:
    Ref<Transform> _target;  // weak: the tween ends silently once the object is destroyed
    Vector3 _start;
    Vector3 _end;
};

}  // namespace platform

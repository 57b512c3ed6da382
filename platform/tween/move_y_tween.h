// A tween of a transform's world height (y) to an end value; x and z are left as they
// are each step, so other motion of the object is kept.
#pragma once

#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace platform {

class MoveYTween : public Tween {
public:
    MoveYTween(Transform& target, float endY) : _target(target), _endY(endY) {}

protected:
    bool TargetAlive() const override { return static_cast<bool>(_target); }
    void Begin() override { _startY = _target->Position().y; }
    void Apply(float p) override {
        Vector3 position = _target->Position();
        position.y = _startY + (_endY - _startY) * p;
        _target->SetPosition(position);
    }

private:
    Ref<Transform> _target;  // weak: the tween ends silently once the object is destroyed
    float _endY = 0;         // metres (world)
    float _startY = 0;
};

}  // namespace platform

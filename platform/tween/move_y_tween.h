// A tween of a transform's world height (y) to an end value; x and z are left as they
// are each step, so other motion of the object is kept.
#pragma once

#include "platform/tween/position_tween.h"

namespace platform {

class MoveYTween : public PositionTween {
public:
    MoveYTween(Transform& target, float endY)
        : PositionTween(target, Vector3(0.0f, endY, 0.0f), TweenSpace::World, TweenAxes::Y) {}
};

}  // namespace platform

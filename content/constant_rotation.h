// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: ConstantRotation, an object that keeps turning about one of its own axes.
#pragma once

#include "platform/core/vector3.h"
#include "platform/scene/component.h"

class ConstantRotation : public platform::Behaviour {
public:
    // Configuration.
    /// The axis in the object's own space.
    platform::Vector3 axis = platform::Vector3::Up();
    /// Degrees per second.
    float speed = 0;

    template <class V> void Fields(V& v) {
        v("axis", axis);
        v("speed", speed);
    }

    void Update() override;
};

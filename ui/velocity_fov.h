// VelocityFov: widens the main camera's field of view with the speed of a body, for a
// sense of speed. The speed between MinVelocity and MaxVelocity maps onto a field of view
// between MinFov and MaxFov; the camera eases towards it at Speed per second, after all
// frame updates. The virtual camera director leaves the field of view alone, so this is
// what sets it.
#pragma once

#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"

class VelocityFov : public platform::Behaviour {
public:
    /// The body whose speed widens the view (the player's trike).
    platform::Ref<platform::RigidBody> Body;
    /// Speeds (m/s) of the narrowest and the widest view.
    float MinVelocity = 0;
    float MaxVelocity = 100;
    /// Fields of view (degrees, vertical) at those speeds.
    float MinFov = 60;
    float MaxFov = 90;
    /// Rate of the ease towards the wanted field of view, per second.
    float Speed = 1;

    template <class V> void Fields(V& v) {
        v("Body", Body);
        v("MinVelocity", MinVelocity);
        v("MaxVelocity", MaxVelocity);
        v("MinFov", MinFov);
        v("MaxFov", MaxFov);
        v("Speed", Speed);
    }

    void Start() override;
    void LateUpdate() override;

    // State.
    /// The field of view the camera eases towards, degrees.
    float newFov = 0;
};

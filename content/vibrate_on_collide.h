// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: VibrateOnCollide, a heavy haptic pulse when an opponent's trike (tag
// "Vehicle") runs into the object.
#pragma once

#include "platform/physics/collision.h"
#include "platform/scene/component.h"

class VibrateOnCollide : public platform::Behaviour {
public:
    /// The tag of the opponents' trikes.
    static constexpr const char* kVehicleTag = "Vehicle";

    template <class V> void Fields(V& /*v*/) {}

    void OnCollisionEnter(const platform::Collision& collision) override;
};

// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: Obstacle, a solid obstacle: the player's trike running into it ends the race
// as a crash ("OFF THE TRACK!"). The trike is recognised by the tag "Player" on the object
// of its rigid body.
#pragma once

#include "platform/physics/collision.h"
#include "platform/scene/component.h"

class Obstacle : public platform::Behaviour {
public:
    /// The tag of the player's trike.
    static constexpr const char* kPlayerTag = "Player";

    template <class V> void Fields(V& /*v*/) {}

    void OnCollisionEnter(const platform::Collision& collision) override;
};

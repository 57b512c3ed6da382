// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: ObstacleDestroyer, a trigger that breaks every destroyable obstacle it
// touches (on the touching collider's object and its active descendants) and blows the
// pieces forward.
#pragma once

#include "platform/scene/component.h"

class ObstacleDestroyer : public platform::Behaviour {
public:
    /// The blow each broken obstacle gets: along −(0, 0, 1) + (0, 0.5, 0), this force.
    static constexpr float kForce = 50.0f;

    template <class V> void Fields(V& /*v*/) {}

    /// Logs its own object's name, then breaks what it touched.
    void OnTriggerEnter(platform::Collider& other) override;
};

// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: Platform, a loose object of the scene tagged "Platform" that removes itself
// once it has fallen below 100 m under the world's origin. Kill() drops it: after half a
// second it gets a body of 100 kg pushed downwards. Scene events start it; nothing in the
// race does.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/routine.h"

class Platform : public platform::Behaviour {
public:
    static constexpr const char* kTag = "Platform";
    /// World height (metres) below which the object is destroyed.
    static constexpr float kKillHeight = -100.0f;
    /// Seconds of game time Kill() waits before the drop.
    static constexpr float kDropDelay = 0.5f;
    /// Mass (kg) of the body the drop gives, and its velocity change (m/s, downwards).
    static constexpr float kDropMass = 100.0f;
    static constexpr float kDropSpeed = 1.0f;

    template <class V> void Fields(V& /*v*/) {}

    /// Tags the object "Platform".
    void Start() override;
    /// Destroys the object once it is below kKillHeight.
    void Update() override;
    /// The drop, as a routine to start on this component: waits, then gives the object a
    /// rigid body and a push downwards.
    platform::Routine Kill();
};

// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: PlayerController, the player's control of their trike. For now it holds what
// the race controller uses of it; the driving itself comes with the player control.
#pragma once

#include "platform/scene/component.h"

class PlayerController : public platform::Behaviour {
public:
    /// When set, the pointer no longer steers the trike (set at completion).
    bool inputLocked = false;

    /// The trike stops being driven.
    virtual void Stop() {}
    /// The trike breaks apart after a crash.
    virtual void WreckBody() {}
    /// The share of the track the player has covered, 0 at the start to 1 at the finish.
    virtual float GetRaceProgress() const { return 0.0f; }
};

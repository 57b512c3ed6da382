// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: PointerDrive, the least that lets a person drive a trike with the pointer
// before the player control exists: every frame it runs the trike's own pointer input
// (TrikeVehicle::ControlInput, in the input scheme the trike names). It reads no race
// state and locks nothing; the player control replaces it, and a level then drops it.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "vehicles/trike_vehicle.h"

class PointerDrive : public platform::Behaviour {
public:
    /// The trike to drive; unset: the TrikeVehicle on this object, found at start (a warning
    /// names the object when there is none).
    platform::Ref<TrikeVehicle> Trike;

    template <class V> void Fields(V& v) { v("Trike", Trike); }

    void Start() override;
    /// Runs the trike's pointer input once for this frame.
    void Update() override;
};

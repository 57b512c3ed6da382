// Thins out a level's scenery: at start, removes its own object with a given probability.
#pragma once

#include "platform/scene/component.h"

class HideChance : public platform::Behaviour {
public:
    /// Probability of removal, 0..1: 0 keeps the object always; 1 removes it on every
    /// draw except a draw of exactly 1.
    float Chance = 0.5f;

    template <class V> void Fields(V& v) { v("Chance", Chance); }

    /// Draws r in [0, 1] from the shared generator; destroys the object when r < Chance.
    void Start() override;
};

// Varies a level's scenery: at start, turns its object about its own up axis by a random
// angle, on top of the rotation it already has.
#pragma once

#include "platform/scene/component.h"

class RandomRotation : public platform::Behaviour {
public:
    /// Smallest and largest angle of the turn, degrees (both can be drawn).
    float MinY = 0;
    float MaxY = 360;

    template <class V> void Fields(V& v) {
        v("MinY", MinY);
        v("MaxY", MaxY);
    }

    /// Draws a in [MinY, MaxY] from the shared generator and turns by a about local y.
    void Start() override;
};

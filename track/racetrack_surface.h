// Marks a road collider with the curves it belongs to. The progress tracker takes the
// first surface below a car to tell which curve the car is over; the road pieces of the
// mesh builder (and of the road strip helper until it lands) carry one each.
#pragma once

#include "platform/scene/component.h"

class RacetrackSurface : public platform::Behaviour {
public:
    /// The first and last curve, by index, that this piece of road covers; both included.
    int StartCurveIndex = 0;
    int EndCurveIndex = 0;

    template <class V> void Fields(V& v) {
        v("StartCurveIndex", StartCurveIndex);
        v("EndCurveIndex", EndCurveIndex);
    }

    /// StartCurveIndex ≤ index ≤ EndCurveIndex.
    bool ContainsCurveIndex(int index) const { return StartCurveIndex <= index && index <= EndCurveIndex; }
};

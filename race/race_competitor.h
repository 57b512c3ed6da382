// race: the race rules — every racer's progress and place, the finish line and the
// multiplier zones. Not for driving (vehicles/) or what the screens show (ui/).
//
// This file: RaceCompetitor, one racer's race state. For now it holds what the cameras
// read of it; the ranking fills it in when it arrives.
#pragma once

#include "platform/scene/component.h"

class RaceCompetitor : public platform::Behaviour {
public:
    // State.
    /// Distance along the track's path of the racer's nearest sampled segment, metres.
    float trackDistance = 0;
};

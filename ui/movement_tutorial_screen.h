// ui: MovementTutorialScreen, the overlay with the movement hint and the left-turn and
// right-turn hints of the tutorial levels. For now it holds what the race controller
// calls; the hints' animations come with the overlay itself.
#pragma once

#include "platform/scene/component.h"

class MovementTutorialScreen : public platform::Behaviour {
public:
    virtual void ShowLeftTurn() {}
    virtual void ShowRightTurn() {}
    virtual void HideTurns() {}
};

// ui: the screens and widgets of a race: the studio's UI kit (ui/protoui), the in-race
// display, the tutorial overlay and the cameras. Not for game rules: the race controller
// tells these what to show.
//
// This file: InGameUI, the display laid over the race. For now it holds what the race
// controller calls; the labels and effects come with the display itself.
#pragma once

#include "platform/scene/component.h"

class InGameUI : public platform::Behaviour {
public:
    /// A race begins.
    virtual void StartLevel() {}
    /// Seconds of game time since the race began.
    virtual void SetTime(float /*seconds*/) {}
    virtual void SetScore(float /*score*/) {}
    /// The coin multiplier earned at the finish ("x3" for 3; nothing below 2).
    virtual void SetCoinMultiplier(int /*multiplier*/) {}
    /// The race is over (completed or failed).
    virtual void FinishLevel() {}
};

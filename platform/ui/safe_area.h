// SafeArea: fits its element's rectangle to the device's safe area (the part of the
// screen clear of the notch, rounded corners and the home bar), so what it holds is never
// under them. It sets the element's anchors to the safe area in shares of the screen and
// zeroes its size delta and anchored position; it belongs directly under a canvas, whose
// rectangle is the screen. The safe area is a setting of the canvas system
// (CanvasSystem::SetSafeArea); without one it is the whole screen.
#pragma once

#include "platform/scene/component.h"

namespace platform {

class SafeArea : public Component {
public:
    bool IsBehaviour() const override { return false; }
};

}  // namespace platform

// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: AlarmLight, a two-colour flashing beacon of two sprites. Off (both sprites
// invisible) until On(); while on, the lit colour switches every `frequency` seconds and
// the other one shows faded. Scene events switch it; nothing in the race does.
#pragma once

#include "platform/core/color.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

class AlarmLight : public platform::Behaviour {
public:
    /// Whole degrees a sprite may be turned to about the world z axis: 0 to 359.
    static constexpr int kAngleSteps = 360;

    // Configuration.
    /// The two light sprites.
    platform::Ref<platform::SpriteRenderer> red;
    platform::Ref<platform::SpriteRenderer> blue;
    /// Seconds between colour switches.
    float frequency = 0;
    /// Alpha of the colour that is not lit.
    float faded = 0.3f;
    platform::Color colorRed = platform::Color(1, 0, 0, 1);
    platform::Color colorBlue = platform::Color(0, 0, 1, 1);

    template <class V> void Fields(V& v) {
        v("red", red);
        v("blue", blue);
        v("frequency", frequency);
        v("faded", faded);
        v("colorRed", colorRed);
        v("colorBlue", colorBlue);
    }

    /// Takes the colours, and shows the beacon as it is (off: invisible).
    void Start() override;
    /// Counts down to the next switch while on.
    void Update() override;

    /// Switches the beacon on, red lit first unless it was switched before.
    void On();
    /// Switches it off: both sprites vanish at once.
    void Off();
    /// Shows the current state: the lit colour at alpha 1 and the other at `faded`, or both
    /// at 0 when off; then turns each sprite to a fresh random whole angle about world z.
    void WheeWhoo();

    bool IsOn() const { return _isOn; }
    bool IsRed() const { return _isRed; }

private:
    // Working copies of the colours, whose alpha changes.
    platform::Color _colorRed;
    platform::Color _colorBlue;
    bool _isRed = true;
    // Seconds to the next switch.
    float _countdown = 0;
    bool _isOn = false;
};

// ui: MovementTutorialScreen, the overlay of the tutorial levels: the movement hint (its
// children's tween animations, a pulsing hand for instance) and the left-turn and
// right-turn hints, which slide up into view from below and back down out of it, on real
// time, while the race controller holds the race still.
//
// The overlay itself slides down off the screen once the player has touched it (the race
// controller moves it); a turn hint that comes later must still show where it was laid
// out. So each hint keeps its home — its place relative to the overlay at rest — and every
// show puts it there on screen first, whatever the overlay's slide or an earlier hide
// did to it, then slides it in from 1000 canvas units below. The hints sit directly under
// the overlay object.
//
// The slide is measured in canvas units, not screen pixels: the canvas scales with the
// screen's width, so a slide in its units carries a hint as far down the layout, off the
// bottom of the screen, on a tall phone as on the reference screen.
#pragma once

#include "platform/core/vector2.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

class MovementTutorialScreen : public platform::Behaviour {
public:
    /// Canvas units a hint slides in from below, and out by (on screen, this times the
    /// canvas's scale factor in pixels).
    static constexpr float kHintSlideUnits = 1000.0f;
    /// Real seconds a hint's slide lasts.
    static constexpr float kHintSlideSeconds = 0.5f;

    platform::Ref<platform::Transform> leftTurnObject;
    platform::Ref<platform::Transform> rightTurnObject;

    template <class V> void Fields(V& v) {
        v("leftTurnObject", leftTurnObject);
        v("rightTurnObject", rightTurnObject);
    }

    void Awake() override;

    /// Hides the right-turn hint and slides the left-turn one in; then StartTweens.
    virtual void ShowLeftTurn();
    /// The same with left and right exchanged.
    virtual void ShowRightTurn();
    /// Slides each hint that is active down out of view (it stays active).
    virtual void HideTurns();
    /// Plays every tween animation on the overlay's children and below them.
    void StartTweens();

private:
    struct Home {
        bool known = false;
        // The overlay's and the hint's positions relative to their parents at rest, in
        // canvas units (anchored positions on a canvas, local positions otherwise).
        platform::Vector2 overlay;
        platform::Vector2 hint;
    };
    void ShowTurn(platform::Transform* show, platform::Transform* hide, Home& home);
    void RecordHome(const platform::Transform* hint, Home& home);
    // Puts the hint back where it was laid out on screen, undoing the overlay's slide.
    void PlaceAtHome(platform::Transform& hint, const Home& home);
    // Slides the hint by `units` canvas units along y (a negative value is down), or, with
    // fromBelow, from that far away back to where it is.
    void SlideY(platform::Transform& hint, float units, bool fromBelow);

    Home _leftHome;
    Home _rightHome;
};

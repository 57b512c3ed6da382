// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: Autopilot, a bot that plays the player's trike through the pointer, the way a
// person does with a drag scheme: it presses the pointer in the middle of the screen at the
// start and from then on moves it sideways by the drag that gives the steering it wants. It
// never touches the trike's own state; it only reads where the trike is, how fast it goes
// and how its drag scheme turns a drag into steering.
//
// The steering it wants: the trike aims at a point on the track's path ahead of the
// nearest one (8 m plus 0.6 s of travel, so it looks further ahead at speed); the signed
// angle about the trike's up between its forward axis and that point (both flattened onto
// the trike's plane), over `kFullSteerAngle`, is the steering, clamped to [−1, 1]. The
// drag for a steering s solves s = dx · (SensCurve(|dx|) + Sens) for dx in [0, 1] by
// bisection (the scheme's own rule, with the screen 2 units wide); the drag-left scheme
// (InputMethod 0) takes −dx.
//
// With an inner source (the window), that source is polled every frame for its keys, its
// screen size and its events; the autopilot only puts its own pointer in place of the
// source's.
//
// Between races: when the screen shows a button that takes a tap (a result screen's NEXT
// or RETRY, an unlock popup's OK; in a race no button shows), the autopilot lifts its
// finger off the steering and, once that button has shown for `kTapDelaySeconds` of real
// time, taps its middle (pointer down on one frame, up on the next), as a player would.
// It finds the button through the canvas room's own hit test, so it taps only what the
// pointer would reach there.
//
// A trike of another input scheme gets the pointer held in the middle (those schemes
// throttle on their own), with one warning naming the scheme. A new trike (the race was
// reloaded) gets the pointer released for one frame and pressed again, so its scheme sees
// a fresh press.
#pragma once

#include <memory>

#include "platform/input/input_source.h"
#include "platform/scene/object.h"
#include "track/racetrack_path.h"
#include "vehicles/trike_vehicle.h"

class Racetrack;

namespace platform {
class Button;
class World;
}  // namespace platform

class Autopilot : public platform::InputSource {
public:
    /// Degrees of heading error that ask for full steering.
    static constexpr float kFullSteerAngle = 20.0f;
    /// Look-ahead along the path: this many metres plus `kLookAheadSeconds` of travel.
    static constexpr float kLookAheadMetres = 8.0f;
    static constexpr float kLookAheadSeconds = 0.6f;
    /// Segments searched either side of the last nearest one (the full path on the first
    /// frame of a trike, or when the trike is farther than `kLostDistance` from it).
    static constexpr int kSearchWindow = 200;
    static constexpr float kLostDistance = 20.0f;
    /// Real seconds several trikes and none of them the player's may be seen before the
    /// autopilot warns that it drives none.
    static constexpr float kChoiceWarningSeconds = 2.0f;
    /// Real seconds a button shows before the autopilot taps it.
    static constexpr float kTapDelaySeconds = 1.0f;

    /// Drives the player's trike of `world`: the trike with a PlayerController on its
    /// object, or the only trike when none has one. Without an inner source the screen is
    /// the default portrait size.
    explicit Autopilot(platform::World& world, platform::InputSource* inner = nullptr);

    platform::InputFrame Poll() override;

    /// The steering asked for in the last frame, in [−1, 1] (0 when no trike is driven).
    float WantedSteer() const { return _wantedSteer; }

    /// Buttons tapped so far.
    int Taps() const { return _taps; }

private:
    // The button a tap at its middle would press now, or nullptr (the first found).
    platform::Button* TappableButton();
    // This frame's pointer for the button on screen: off the steering, the wait, the tap.
    platform::InputFrame TapButton(platform::InputFrame frame, platform::Button& button);
    TrikeVehicle* FindTrike();
    // The nearest path segment's index to `position` (track space), searched around the
    // last one found.
    int NearestSegment(const RacetrackPath& path, const platform::Vector3& position);
    // The drag along x (screen units, the screen 2 wide) that gives steering `steer`.
    static float DragFor(const TrikeVehicle& trike, float steer);

    platform::World& _world;
    platform::InputSource* _inner = nullptr;
    platform::Ref<TrikeVehicle> _trike;
    // The trike the pointer was last pressed for; a different one gets a fresh press.
    platform::Ref<TrikeVehicle> _pressedFor;
    bool _held = false;
    int _nearest = -1;
    float _wantedSteer = 0;
    bool _warnedScheme = false;
    bool _warnedChoice = false;
    float _undecidedSeconds = 0;
    // The button being waited on or tapped, the real seconds it has shown, and whether the
    // pointer went down on it in the last frame.
    platform::Ref<platform::Button> _button;
    float _buttonSeconds = 0;
    bool _tapDown = false;
    int _taps = 0;
};

/*
 * Plays the game through synthetic pointer input: Poll takes a frame from the inner source,
 * replaces its pointer part and returns it. A button on screen is served first by TapButton;
 * otherwise Poll finds the trike, presses the pointer, keeps it held and steers by shifting it
 * sideways from the middle of the screen. The steer comes from a point ahead of the nearest track
 * segment, and DragFor converts it to a pointer offset. Held, tap and nearest-segment state
 * carries over between calls and the timers add one frame's time per call, so Poll belongs once in
 * each frame.
 */
#include "vehicles/autopilot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/rect_transform.h"
#include "track/racetrack.h"
#include "vehicles/player_controller.h"

using platform::Vector3;

Autopilot::Autopilot(platform::World& world, platform::InputSource* inner) : _world(world), _inner(inner) {}

// The choice is kept in _trike, so the world is searched only while there is none. A trike with a
// PlayerController wins; failing that, a trike that is the only one is taken.
TrikeVehicle* Autopilot::FindTrike() {
    if (_trike) return _trike.Get();
    const std::vector<TrikeVehicle*> trikes = _world.FindObjectsOfType<TrikeVehicle>();
    for (TrikeVehicle* trike : trikes)
        if (trike->GetComponent<PlayerController>() != nullptr) return (_trike = trike).Get();
    if (trikes.size() == 1) return (_trike = trikes.front()).Get();
    // A level is loaded a little before the game scene with the player's trike: only a
    // choice that stays open is worth a warning.
    _undecidedSeconds = trikes.size() > 1 ? _undecidedSeconds + _world.GetTime().UnscaledDeltaTime() : 0.0f;
    if (_undecidedSeconds > kChoiceWarningSeconds && !_warnedChoice) {
        platform::Log::Warning(fmt::format(
            "Autopilot: {} trikes and none has a PlayerController; the autopilot drives none", trikes.size()));
        _warnedChoice = true;
    }
    return nullptr;
}

// position must be in the track's local space, like the segments' own positions. An empty path
// gives -1.
int Autopilot::NearestSegment(const RacetrackPath& path, const Vector3& position) {
    const int count = static_cast<int>(path.Segments.size());
    const auto search = [&](int from, int to) {
        int best = -1;
        float bestSqr = std::numeric_limits<float>::infinity();
        for (int i = std::max(0, from); i < std::min(count, to); ++i) {
            const float d2 = (path.Segments[static_cast<size_t>(i)]->Position - position).SqrMagnitude();
            if (d2 < bestSqr) {
                bestSqr = d2;
                best = i;
            }
        }
        return std::pair{best, bestSqr};
    };
    // Once a segment is known only its neighbours are tried, which is cheaper and keeps the result
    // from jumping to another stretch of track that passes close by.
    auto [best, bestSqr] = _nearest < 0 ? search(0, count) : search(_nearest - kSearchWindow, _nearest + kSearchWindow);
    // A trike that has been moved far away is outside the window's reach, so the whole path is
    // searched again. The limit is squared because bestSqr is.
    if (best < 0 || bestSqr > kLostDistance * kLostDistance) best = search(0, count).first;
    _nearest = best;
    return best;
}

// Inverts the trike's steering response by bisection, which relies on gain rising with the drag.
// If the curve gave 1 everywhere and Sens were 1, gain would be 2d and a steer of 0.5 would need a
// drag of 0.25.
float Autopilot::DragFor(const TrikeVehicle& trike, float steer) {
    const float wanted = std::fabs(steer);
    const auto gain = [&](float d) { return d * (trike.SensCurve.Evaluate(std::min(d, 1.0f)) + trike.Sens); };
    float lo = 0;
    float hi = 1;
    // When even a full drag yields no more than the wanted steer, full drag is the answer.
    if (gain(hi) <= wanted) {
        lo = hi;
    } else {
        for (int i = 0; i < 24; ++i) {
            const float mid = 0.5f * (lo + hi);
            (gain(mid) < wanted ? lo : hi) = mid;
        }
    }
    // The search works on magnitudes, so the sign is put back here; scheme 0 takes the drag
    // mirrored.
    const float drag = std::copysign(lo, steer);
    return trike.InputMethod == 0 ? -drag : drag;
}

platform::Button* Autopilot::TappableButton() {
    const std::vector<platform::Button*> buttons = _world.GetSystem<platform::CanvasSystem>().TappableButtons(_world);
    return buttons.empty() ? nullptr : buttons.front();
}

// Spreads a tap over several calls: a wait of kTapDelaySeconds, a press, and the release in the
// next call. A different button starts the wait afresh.
platform::InputFrame Autopilot::TapButton(platform::InputFrame frame, platform::Button& button) {
    if (_button != &button) {
        _button = &button;
        _buttonSeconds = 0;
        _tapDown = false;
    }
    frame.pointerPosition = button.GetComponent<platform::RectTransform>()->ScreenRect().Center();
    if (_held) {
        // The finger leaves the steering first; the trike gets a fresh press afterwards.
        _held = false;
        _pressedFor.Reset();
        frame.pointerWentUp = true;
        return frame;
    }
    // Restarting the wait here means a button that stays on screen is tapped again after another
    // full delay.
    if (_tapDown) {
        _tapDown = false;
        _buttonSeconds = 0;
        ++_taps;
        frame.pointerWentUp = true;
        return frame;
    }
    // Unscaled time lets the wait run on while game time is stopped.
    _buttonSeconds += _world.GetTime().UnscaledDeltaTime();
    if (_buttonSeconds >= kTapDelaySeconds) {
        _tapDown = true;
        frame.pointerWentDown = true;
        frame.pointerHeld = true;
    }
    return frame;
}

platform::InputFrame Autopilot::Poll() {
    platform::InputFrame frame = _inner != nullptr ? _inner->Poll() : platform::InputFrame{};
    // The inner source's pointer buttons are dropped, while the rest of its frame, such as the
    // screen size, is kept.
    frame.pointerWentDown = frame.pointerHeld = frame.pointerWentUp = false;
    const auto width = static_cast<float>(frame.screenWidth);
    const Vector3 middle(0.5f * width, 0.5f * static_cast<float>(frame.screenHeight), 0);
    frame.pointerPosition = platform::Vector2(middle.x, middle.y);
    _wantedSteer = 0;

    // A button on screen (a result screen, a popup) comes before the steering. A tap in
    // progress ends on its button even when the press has just hidden it.
    if (_tapDown && _button) return TapButton(frame, *_button);
    if (platform::Button* button = TappableButton()) return TapButton(frame, *button);
    _button.Reset();
    _tapDown = false;

    TrikeVehicle* trike = FindTrike();
    Racetrack* track = Racetrack::Instance();
    if (trike == nullptr || track == nullptr) {
        // pointerWentUp takes the old _held before it is cleared, so the release is reported in
        // one frame only.
        frame.pointerWentUp = _held;
        _held = false;
        _pressedFor.Reset();
        _nearest = -1;
        return frame;
    }
    if (_pressedFor != trike) {
        // A new trike sees a fresh press: release for a frame first when the pointer is down.
        _nearest = -1;
        if (_held) {
            _held = false;
            frame.pointerWentUp = true;
            return frame;
        }
        // This press lands in the middle of the screen, the point from which later drags are
        // measured.
        _pressedFor = trike;
        _held = true;
        frame.pointerWentDown = true;
        frame.pointerHeld = true;
        return frame;
    }
    frame.pointerHeld = true;

    if (trike->InputMethod != 0 && trike->InputMethod != 1) {
        if (!_warnedScheme) {
            platform::Log::Warning(
                fmt::format("Autopilot: the trike uses input scheme {}; the autopilot steers the drag schemes 0 and 1 "
                            "and only holds the pointer down for it",
                            trike->InputMethod));
            _warnedScheme = true;
        }
        return frame;
    }

    const std::shared_ptr<const RacetrackPath> path = track->Path();
    if (!path || path->Segments.empty()) return frame;
    const platform::Transform& heading = trike->Vehicle ? *trike->Vehicle : trike->GetTransform();
    const platform::Transform& trackTransform = track->GetTransform();
    const int nearest = NearestSegment(*path, trackTransform.InverseTransformPoint(heading.Position()));

    const float speed = trike->Sphere ? trike->Sphere->Velocity().Magnitude() : 0.0f;
    const float ahead = kLookAheadMetres + kLookAheadSeconds * speed;
    const int last = static_cast<int>(path->Segments.size()) - 1;
    // Metres become a number of segments, capped at the end of the path: 30 metres ahead with a
    // SegmentLength of 2 aims 15 segments on.
    const int aim = std::min(last, nearest + static_cast<int>(ahead / path->Params.SegmentLength));
    const Vector3 target = trackTransform.TransformPoint(path->Segments[static_cast<size_t>(aim)]->Position);

    // Both directions flattened onto the trike's plane, so a climb ahead reads as no turn.
    const Vector3 up = heading.Up();
    const Vector3 toTarget = Vector3::ProjectOnPlane(target - heading.Position(), up);
    const float angle = Vector3::SignedAngle(Vector3::ProjectOnPlane(heading.Forward(), up), toTarget, up);
    // Half of kFullSteerAngle gives a steer of 0.5, and larger angles than the full one stay at 1.
    _wantedSteer = std::clamp(angle / kFullSteerAngle, -1.0f, 1.0f);
    const float drag = DragFor(*trike, _wantedSteer);
    // A drag of 1 is half the screen width: at width 1000, a drag of 0.25 puts the pointer at 500
    // + 125 = 625.
    frame.pointerPosition.x = middle.x + drag * 0.5f * width;
    return frame;
}

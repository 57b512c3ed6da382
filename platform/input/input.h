// Pointer and keys for game code: the primary pointer (the first touch on a phone,
// the left mouse button on a desktop) with its position in screen pixels and its
// went-down / held / went-up state, any key or touch down, keys held by code or name,
// and the screen size in pixels.
//
// Input is one of a world's systems (GetWorld().GetSystem<Input>()): in the Input phase,
// first in every frame, it polls its InputSource once and keeps that record for the
// whole frame, so every pass of the frame (fixed steps included) sees the same pointer
// and keys, and the screen size stays the same even if the window resizes meanwhile. It
// never polls a device itself. Multi-touch, relative mouse motion and canvas pointer
// events are not here; safe area and orientation belong to the canvas.
//
// The canvas takes the pointer away from the game: while one of its buttons is pressed
// (from the frame the pointer went down on it to the frame it went up), the canvas system
// claims each frame's pointer right after the latch (ClaimPointer), and the pointer's
// went-down / held / went-up queries then answer false, so steering and "tap to start"
// never see a press meant for a button. PointerClaimed tells code that wants to know; the
// position and the raw record (CurrentFrame) stay as the device reported them.
#pragma once

#include <string_view>

#include "platform/core/vector3.h"
#include "platform/input/input_source.h"
#include "platform/input/key_code.h"
#include "platform/scene/system.h"

namespace platform {

class Input : public System {
public:
    /// With no source (a tool's world), every frame is empty input on the default screen.
    explicit Input(InputSource* source = nullptr) : _source(source) {}

    /// Where the next frames' input comes from (nullptr: none). The source must outlive
    /// its use by this system.
    void SetSource(InputSource* source) { _source = source; }

    /// Primary pointer position in screen pixels, origin bottom-left, z = 0.
    Vector3 PointerPosition() const;
    /// The primary pointer went down in this frame (false while the canvas claims it).
    bool PointerWentDown() const { return !_claimed && _frame.pointerWentDown; }
    /// The primary pointer is down (false while the canvas claims it).
    bool PointerHeld() const { return !_claimed && _frame.pointerHeld; }
    /// The primary pointer went up in this frame (false while the canvas claims it).
    bool PointerWentUp() const { return !_claimed && _frame.pointerWentUp; }
    /// Some key or the pointer went down in this frame (a claimed pointer does not count).
    bool AnyKeyDown() const;

    /// Takes this frame's pointer for the canvas: the pointer queries above answer false
    /// until the next latch.
    void ClaimPointer() { _claimed = true; }
    /// This frame's pointer belongs to the canvas (a button is being pressed).
    bool PointerClaimed() const { return _claimed; }

    /// The key is held down (KeyCode::None never is).
    bool GetKey(KeyCode key) const;
    /// The key of that name (key_code.h) is held down. Throws std::invalid_argument
    /// naming the key when the name is unknown: a misspelt name is a programming error.
    bool GetKey(std::string_view name) const;
    /// The key went down in this frame.
    bool GetKeyDown(KeyCode key) const;

    /// Screen width and height in pixels (each at least 1).
    int ScreenWidth() const { return _frame.screenWidth; }
    int ScreenHeight() const { return _frame.screenHeight; }

    /// The whole record of this frame, as polled (a claim does not change it).
    const InputFrame& CurrentFrame() const { return _frame; }

    /// Polls the source and makes its record the current frame's. A record with a
    /// non-positive screen size (a minimised window) keeps the previous size.
    void Latch();

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Input; }
    void Step(World&, FramePhase, float) override { Latch(); }

private:
    InputSource* _source = nullptr;
    InputFrame _frame;
    bool _claimed = false;  // the canvas took this frame's pointer
};

}  // namespace platform

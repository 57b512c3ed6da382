// Where a frame's input comes from. A source is polled once at the start of every
// frame (the Input phase of the frame loop) and hands back everything that happened
// since the previous poll; Input keeps that record for the whole frame, so every pass
// of the frame (fixed steps included) sees the same pointer and keys.
//
// Sources: ScriptedInput (tests, the autopilot) and the window backend.
#pragma once

#include <bitset>

#include "platform/core/vector2.h"
#include "platform/input/key_code.h"

namespace platform {

/// Screen size in pixels before any source has reported one: the default portrait window.
inline constexpr int kDefaultScreenWidth = 540;
inline constexpr int kDefaultScreenHeight = 960;

/// The input of one frame.
struct InputFrame {
    /// Primary pointer (the first touch, or the mouse) in screen pixels, origin at the
    /// bottom-left corner, y up. Where the pointer last was when nothing touches.
    Vector2 pointerPosition;
    /// The primary pointer went down since the previous frame.
    bool pointerWentDown = false;
    /// The primary pointer is down now.
    bool pointerHeld = false;
    /// The primary pointer went up since the previous frame (a tap shorter than a
    /// frame has both pointerWentDown and pointerWentUp, and is not held).
    bool pointerWentUp = false;
    /// Keys that went down since the previous frame, by KeyCode value.
    std::bitset<kKeyCodeCount> keysWentDown;
    /// Keys down now.
    std::bitset<kKeyCodeCount> keysHeld;
    /// Screen size in pixels; both at least 1.
    int screenWidth = kDefaultScreenWidth;
    int screenHeight = kDefaultScreenHeight;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    /// Everything that happened since the previous call. Called once per frame.
    virtual InputFrame Poll() = 0;
};

}  // namespace platform

// Pointer and keys for game code: the primary pointer (the first touch on a phone,
// the left mouse button on a desktop) with its position in screen pixels and its
// went-down / held / went-up state, any key or touch down, and keys held by code or
// name. Screen size is in screen.h.
//
// Everything here reads one record latched at the start of the frame from an
// InputSource (see platform/app/engine_hooks.h for installing that on a frame loop); it never polls
// a device itself. Multi-touch, relative mouse motion and canvas pointer events are
// not here.
#pragma once

#include <string_view>

#include "platform/core/vector3.h"
#include "platform/input/input_source.h"
#include "platform/input/key_code.h"

namespace platform {

class Input {
public:
    /// Primary pointer position in screen pixels, origin bottom-left, z = 0.
    static Vector3 PointerPosition();
    /// The primary pointer went down in this frame.
    static bool PointerWentDown();
    /// The primary pointer is down.
    static bool PointerHeld();
    /// The primary pointer went up in this frame.
    static bool PointerWentUp();
    /// Some key or the pointer went down in this frame.
    static bool AnyKeyDown();

    /// The key is held down (KeyCode::None never is).
    static bool GetKey(KeyCode key);
    /// The key of that name (key_code.h) is held down. Throws std::invalid_argument
    /// naming the key when the name is unknown: a misspelt name is a programming error.
    static bool GetKey(std::string_view name);
    /// The key went down in this frame.
    static bool GetKeyDown(KeyCode key);

    /// The whole record of this frame.
    static const InputFrame& CurrentFrame();

    /// Polls the source and makes its record the current frame's. A record with a
    /// non-positive screen size (a minimised window) keeps the previous size.
    static void Latch(InputSource& source);
    /// Back to no input and the default screen size (a new world, a test).
    static void Reset();
};

}  // namespace platform

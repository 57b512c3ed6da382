// Pointer helpers in normalised screen units: −1 at the left and bottom edges, +1 at
// the right and top edges, 0 at the centre. They read the input latched for the frame
// of the current world (platform/input) and keep one process-wide vector, the position at the last press.
#pragma once

#include "platform/core/vector3.h"

struct InputEx {
    /// The normalised pointer position at the last press; (0, 0, 0) at start.
    static inline platform::Vector3 lastPos;

    /// The pointer p in screen pixels mapped to (2·(p.x / width − 0.5), 2·(p.y / height − 0.5), 2·p.z)
    /// with the screen size in pixels; p.z is 0.
    static platform::Vector3 GetMousePos();
    /// The drag since the last press, GetMousePos() − lastPos; in the frame of a press
    /// lastPos is first set to the current position, so that frame gives (0, 0, 0).
    static platform::Vector3 GetAxis();
};

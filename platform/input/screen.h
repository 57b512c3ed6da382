// The screen's size in pixels, as the input source last reported it (the window's
// drawable size, or what a test scripted). It is latched with the input at the start
// of each frame, so it stays the same for the whole frame even if the window resizes.
// Safe area and orientation belong to the canvas, not here.
#pragma once

namespace platform {

class Screen {
public:
    /// Width in pixels (at least 1).
    static int Width();
    /// Height in pixels (at least 1).
    static int Height();
};

}  // namespace platform

/*
 * Reads the size from Input's current frame and keeps none itself.
 */
#include "platform/input/screen.h"

#include "platform/input/input.h"

namespace platform {

int Screen::Width() { return Input::CurrentFrame().screenWidth; }
int Screen::Height() { return Input::CurrentFrame().screenHeight; }

}  // namespace platform

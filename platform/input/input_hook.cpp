/*
 * Hooks polling into the loop's Input phase; the callback keeps only a reference.
 */
#include "platform/input/input_hook.h"

#include "platform/input/input.h"

namespace platform {

void InstallInput(FrameLoop& loop, InputSource& source) {
    loop.AddHook(FramePhase::Input, [&source] { Input::Latch(source); });
}

}  // namespace platform

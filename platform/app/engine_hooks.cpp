/*
 * Each function registers one lambda for a phase; the tween lambda reads both frame times when it
 * runs, not when installed.
 */
#include "platform/app/engine_hooks.h"

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"

namespace platform {

void InstallInput(FrameLoop& loop, InputSource& source) {
    loop.AddHook(FramePhase::Input, [&source] { Input::Latch(source); });
}

void InstallTweens(FrameLoop& loop) {
    loop.AddHook(FramePhase::Tweens, [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

}  // namespace platform

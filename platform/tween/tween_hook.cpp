/*
 * Adds a Tweens-phase hook that passes the frame's scaled and unscaled times to Tweens::Update.
 */
#include "platform/tween/tween_hook.h"

#include "platform/core/time.h"
#include "platform/tween/tweens.h"

namespace platform {

void InstallTweens(FrameLoop& loop) {
    loop.AddHook(FramePhase::Tweens, [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

}  // namespace platform

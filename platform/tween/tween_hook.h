// Installs tween stepping on a frame loop: in the Tweens phase of every frame all
// tweens advance by the frame's scaled time (game-time tweens) or real time
// (real-time tweens).
#pragma once

#include "platform/app/frame_loop.h"

namespace platform {

void InstallTweens(FrameLoop& loop);

}  // namespace platform

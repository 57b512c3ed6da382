// Plugs the engine rooms that run once per frame into a frame loop: input latching
// (Input phase) and tween stepping (Tweens phase). The app and the test worlds call
// these once per loop; the rooms themselves know nothing of the loop.
#pragma once

#include "platform/app/frame_loop.h"
#include "platform/input/input_source.h"

namespace platform {

/// Polls the source once at the start of every frame (Input::Latch). The source must outlive the loop.
void InstallInput(FrameLoop& loop, InputSource& source);
/// Advances every tween each frame: game-time tweens by the scaled frame time, real-time ones by real time.
void InstallTweens(FrameLoop& loop);

}  // namespace platform

// Installs input latching on a frame loop: in the Input phase of every frame the
// source is polled once (Input::Latch). The source must outlive the loop.
#pragma once

#include "platform/app/frame_loop.h"
#include "platform/input/input_source.h"

namespace platform {

void InstallInput(FrameLoop& loop, InputSource& source);

}  // namespace platform

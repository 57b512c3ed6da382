/*
 * Runs each joined animator's pass in its own Guarded call, ignoring the time step.
 */
#include "platform/anim/animators.h"

#include "platform/core/guarded.h"

namespace platform {

void Animators::Step(World& /*world*/, FramePhase /*phase*/, float /*dt*/) {
    _animators.ForEach([](HumanoidAnimator& animator) { Guarded([&] { animator.RunPass(); }); });
}

}  // namespace platform

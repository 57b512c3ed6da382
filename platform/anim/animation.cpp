/*
 * Runs the pass of each joined animator, every one inside its own Guarded call.
 */
#include "platform/anim/animation.h"

#include "platform/core/guarded.h"

namespace platform {

void Animation::Step(World& /*world*/, FramePhase /*phase*/, float /*dt*/) {
    _animators.ForEach([](HumanoidAnimator& animator) { Guarded([&] { animator.RunPass(); }); });
}

}  // namespace platform

// The Animators system of the animation room (humanoid_animator.h): runs the pass of every
// enabled HumanoidAnimator on an active object, in the order they were enabled, once per frame. It runs
// in FramePhase::Cameras and is registered ahead of the CameraDirector, so a frame poses
// its characters after every Update, routine and LateUpdate, and before the main camera is
// placed and the frame is drawn.
#pragma once

#include "platform/anim/humanoid_animator.h"
#include "platform/scene/component_list.h"
#include "platform/scene/system.h"

namespace platform {

class Animators : public System {
public:
    /// Called by HumanoidAnimator as it is enabled and disabled.
    void Join(HumanoidAnimator& animator) { _animators.Add(animator); }
    void Leave(HumanoidAnimator& animator) { _animators.Remove(animator); }

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Cameras; }
    void Step(World& world, FramePhase phase, float dt) override;

private:
    ComponentList<HumanoidAnimator> _animators;
};

}  // namespace platform

// Tweening: values of scene objects animated towards an end value over time, with a
// delay, an ease (out-quadratic by default), loops (restart or yoyo), a game-time or
// real-time clock and a completion callback. A tween holds its target weakly and ends
// silently when the target is destroyed.
//
// Tweens is one of a world's systems (GetWorld().GetSystem<Tweens>()), stepped once per
// frame in the Tweens phase, after LateUpdate and the cameras: a tween made during a
// frame already advances by that frame's time. Not for physics or anything that must
// run in fixed steps.
//
// Kinds so far: local scale (ScaleTo), world height (MoveY). New kinds derive from Tween
// and are added with Add.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/vector3.h"
#include "platform/scene/system.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_handle.h"

namespace platform {

class Tweens : public System {
public:
    /// Tweens target's local scale to endValue over duration seconds.
    TweenHandle ScaleTo(Transform& target, Vector3 endValue, float duration);
    /// Moves a transform's world y to endY metres over duration seconds.
    TweenHandle MoveY(Transform& target, float endY, float duration);
    /// Starts a tween of any kind.
    TweenHandle Add(std::shared_ptr<Tween> tween);

    /// Advances every tween by its clock's frame time (seconds): game-time tweens by
    /// gameDeltaTime, real-time tweens by realDeltaTime. Tweens started from a
    /// completion callback are first advanced in the next call.
    void Update(float gameDeltaTime, float realDeltaTime);
    /// Tweens not yet ended.
    int ActiveCount() const;
    /// Ends every tween without completion callbacks.
    void KillAll();

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Tweens; }
    /// Update by the world's scaled and real frame times.
    void Step(World& world, FramePhase phase, float dt) override;

private:
    void RemoveEnded();

    std::vector<std::shared_ptr<Tween>> _running;
    bool _updating = false;  // an Update pass is walking _running
};

}  // namespace platform

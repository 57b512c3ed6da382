// Tweening: values of scene objects animated towards an end value over time, with a
// delay, an ease (out-quadratic by default), loops (restart or yoyo), a game-time or
// real-time clock and a completion callback. A tween holds its target weakly and ends
// silently when the target is destroyed.
//
// Tweens are stepped once per frame by the frame loop's Tweens phase (install with
// platform/app/engine_hooks.h), after LateUpdate: a tween made during a frame already advances by
// that frame's time. Not for physics or anything that must run in fixed steps.
//
// Kinds so far: local scale (ScaleTo). New kinds derive from Tween and are added with Add.
#pragma once

#include <memory>

#include "platform/core/vector3.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_handle.h"

namespace platform {

class Tweens {
public:
    /// Tweens target's local scale to endValue over duration seconds.
    static TweenHandle ScaleTo(Transform& target, Vector3 endValue, float duration);
    /// Moves a transform's world y to endY metres over duration seconds.
    static TweenHandle MoveY(Transform& target, float endY, float duration);
    /// Starts a tween of any kind.
    static TweenHandle Add(std::shared_ptr<Tween> tween);

    /// Advances every tween by its clock's frame time (seconds): game-time tweens by
    /// gameDeltaTime, real-time tweens by realDeltaTime. Tweens started from a
    /// completion callback are first advanced in the next call.
    static void Update(float gameDeltaTime, float realDeltaTime);
    /// Tweens not yet ended.
    static int ActiveCount();
    /// Ends every tween without completion callbacks (a new world, a test).
    static void KillAll();
};

}  // namespace platform

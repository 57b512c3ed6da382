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
// Kinds: world and local position (all axes or some: MoveTo, MoveY, LocalMoveTo, Move),
// a local jump (LocalJump), local scale (ScaleTo), the opacity of a canvas group, image
// or text (FadeTo), and a plain number handed to a callback (Float). Every tween made
// here is set with its handle (relative, from, delay, ease, loops, real time, callbacks).
// Tween animations configured on objects are TweenAnimation components
// (tween_animation.h). New kinds derive from Tween and are added with Add.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/system.h"
#include "platform/scene/transform.h"
#include "platform/tween/opacity.h"
#include "platform/tween/position_tween.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_handle.h"

namespace platform {

class Tweens : public System {
public:
    /// Tweens target's local scale to endValue over duration seconds.
    TweenHandle ScaleTo(Transform& target, Vector3 endValue, float duration);
    /// The same with one value for the three axes.
    TweenHandle ScaleTo(Transform& target, float endValue, float duration);
    /// Moves a transform's world y to endY metres (pixels on a canvas) over duration seconds.
    TweenHandle MoveY(Transform& target, float endY, float duration);
    /// Moves a transform's world position to end over duration seconds.
    TweenHandle MoveTo(Transform& target, Vector3 end, float duration);
    /// Moves a transform's local position to end over duration seconds.
    TweenHandle LocalMoveTo(Transform& target, Vector3 end, float duration);
    /// A position tween in either space on some axes (position_tween.h).
    TweenHandle Move(Transform& target, Vector3 value, float duration, TweenSpace space, TweenAxes axes);
    /// Jumps a transform's local position to end: `jumps` arcs of `height` metres.
    TweenHandle LocalJump(Transform& target, Vector3 end, float height, int jumps, float duration);
    /// Tweens the opacity of a component that has one (a canvas group, image or text).
    template <class T> TweenHandle FadeTo(T& target, float endOpacity, float duration) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<OpacityTarget, T>,
                      "FadeTo takes a component with an opacity");
        return Fade(target, target, endOpacity, duration);
    }
    TweenHandle Fade(Component& owner, OpacityTarget& target, float endOpacity, float duration);
    /// A number from start to end over duration seconds, handed to onValue at every step.
    /// The tween holds its owner weakly and ends silently when the owner is destroyed: a
    /// callback that reaches into a component names that component as the owner.
    TweenHandle Float(float start, float end, float duration, std::function<void(float)> onValue, Component& owner);
    /// The same with an optional owner: nullptr only for a callback that reaches into no
    /// component (it runs until the tween completes or is killed).
    TweenHandle Float(float start, float end, float duration, std::function<void(float)> onValue,
                      Component* owner = nullptr);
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
    /// Ends, without completion callbacks, every tween of that target (a transform or a
    /// component, as given when the tween was made); returns how many.
    int Kill(const void* target);

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Tweens; }
    /// Update by the world's scaled and real frame times.
    void Step(World& world, FramePhase phase, float dt) override;

private:
    void RemoveEnded();

    std::vector<std::shared_ptr<Tween>> _running;
    bool _updating = false;  // an Update pass is walking _running
};

}  // namespace platform

/*
 * Makes tweens, steps them and drops the ended ones. The factory functions build a tween, set its
 * duration and pass it to Add, which stores it in _running and returns a weak handle. Update
 * advances the list by index, and while it does so _updating holds back removals, since erasing
 * would shift the entries still to be visited. Ended tweens therefore stay listed until the pass
 * is over.
 */
#include "platform/tween/tweens.h"

#include <algorithm>

#include "platform/core/guarded.h"
#include "platform/scene/world.h"
#include "platform/tween/float_tween.h"
#include "platform/tween/move_y_tween.h"
#include "platform/tween/scale_tween.h"

namespace platform {

TweenHandle Tweens::ScaleTo(Transform& target, Vector3 endValue, float duration) {
    auto tween = std::make_shared<ScaleTween>(target, endValue);
    tween->duration = duration;
    return Add(std::move(tween));
}

TweenHandle Tweens::MoveY(Transform& target, float endY, float duration) {
    auto tween = std::make_shared<MoveYTween>(target, endY);
    tween->duration = duration;
    return Add(std::move(tween));
}

TweenHandle Tweens::ScaleTo(Transform& target, float endValue, float duration) {
    return ScaleTo(target, Vector3(endValue, endValue, endValue), duration);
}

TweenHandle Tweens::MoveTo(Transform& target, Vector3 end, float duration) {
    return Move(target, end, duration, TweenSpace::World, TweenAxes::All);
}

TweenHandle Tweens::LocalMoveTo(Transform& target, Vector3 end, float duration) {
    return Move(target, end, duration, TweenSpace::Local, TweenAxes::All);
}

TweenHandle Tweens::Move(Transform& target, Vector3 value, float duration, TweenSpace space, TweenAxes axes) {
    auto tween = std::make_shared<PositionTween>(target, value, space, axes);
    tween->duration = duration;
    return Add(std::move(tween));
}

TweenHandle Tweens::LocalJump(Transform& target, Vector3 end, float height, int jumps, float duration) {
    auto tween = std::make_shared<LocalJumpTween>(target, end, height, jumps);
    tween->duration = duration;
    return Add(std::move(tween));
}

// Owner and target are two views of the same component: FadeTo and TweenAnimation::Play both pass
// one object twice.
TweenHandle Tweens::Fade(Component& owner, OpacityTarget& target, float endOpacity, float duration) {
    auto tween = std::make_shared<OpacityTween>(owner, target, endOpacity);
    tween->duration = duration;
    return Add(std::move(tween));
}

TweenHandle Tweens::Float(float start, float end, float duration, std::function<void(float)> onValue,
                          Component& owner) {
    // The address picks the pointer overload; passing owner itself would call this function again
    // without end.
    return Float(start, end, duration, std::move(onValue), &owner);
}

TweenHandle Tweens::Float(float start, float end, float duration, std::function<void(float)> onValue,
                          Component* owner) {
    auto tween = std::make_shared<FloatTween>(start, end, std::move(onValue), owner);
    tween->duration = duration;
    return Add(std::move(tween));
}

TweenHandle Tweens::Add(std::shared_ptr<Tween> tween) {
    // Made before the move below, which leaves the tween pointer empty. The list holds the shared
    // ownership, so the handle does not keep a tween alive.
    TweenHandle handle(tween);
    _running.push_back(std::move(tween));
    return handle;
}

void Tweens::RemoveEnded() {
    _running.erase(std::remove_if(_running.begin(), _running.end(), [](const auto& t) { return !t->IsActive(); }),
                   _running.end());
}

void Tweens::Update(float gameDeltaTime, float realDeltaTime) {
    // By index over the tweens there were at the start: a callback may start tweens (they
    // are appended, and first advanced by the next call) or kill some (they are skipped).
    const size_t n = _running.size();
    _updating = true;
    for (size_t i = 0; i < n; ++i) {
        // A copy, not a reference: a callback that adds a tween can make _running reallocate, and
        // the copy also keeps this tween alive through its own Advance.
        const std::shared_ptr<Tween> tween = _running[i];
        // A throwing completion callback is logged; the other tweens go on.
        Guarded([&] { tween->Advance(tween->realTime ? realDeltaTime : gameDeltaTime); });
    }
    // Has to be reset even when a callback throws, which Guarded sees to; left true, it would stop
    // Kill and KillAll from removing anything outside a pass.
    _updating = false;
    RemoveEnded();
}

// dt serves as the game time; the real time comes from the world's own clock.
void Tweens::Step(World& world, FramePhase, float dt) { Update(dt, world.GetTime().UnscaledDeltaTime()); }

int Tweens::ActiveCount() const {
    // Counts instead of taking the size, as the list may hold ended tweens during a pass.
    return static_cast<int>(
        std::count_if(_running.begin(), _running.end(), [](const auto& t) { return t->IsActive(); }));
}

int Tweens::Kill(const void* target) {
    // Null means no target, so it must not match tweens whose Target() is null.
    if (target == nullptr) return 0;
    int killed = 0;
    for (const auto& tween : _running) {
        // Tweens already ended but still listed are passed over, so a second Kill in the same pass
        // does not count them again.
        if (tween->IsActive() && tween->Target() == target) {
            tween->Kill();
            ++killed;
        }
    }
    if (!_updating) RemoveEnded();
    return killed;
}

void Tweens::KillAll() {
    for (const auto& tween : _running) tween->Kill();
    if (!_updating) RemoveEnded();  // else at the end of the pass, which walks the list by index
}

}  // namespace platform

#include "platform/tween/tweens.h"

#include <algorithm>

#include "platform/core/guarded.h"
#include "platform/scene/world.h"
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

TweenHandle Tweens::Add(std::shared_ptr<Tween> tween) {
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
        const std::shared_ptr<Tween> tween = _running[i];
        // A throwing completion callback is logged; the other tweens go on.
        Guarded([&] { tween->Advance(tween->realTime ? realDeltaTime : gameDeltaTime); });
    }
    _updating = false;
    RemoveEnded();
}

void Tweens::Step(World& world, FramePhase, float dt) { Update(dt, world.GetTime().UnscaledDeltaTime()); }

int Tweens::ActiveCount() const {
    return static_cast<int>(
        std::count_if(_running.begin(), _running.end(), [](const auto& t) { return t->IsActive(); }));
}

void Tweens::KillAll() {
    for (const auto& tween : _running) tween->Kill();
    if (!_updating) RemoveEnded();  // else at the end of the pass, which walks the list by index
}

}  // namespace platform

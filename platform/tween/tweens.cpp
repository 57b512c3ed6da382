#include "platform/tween/tweens.h"

#include <algorithm>
#include <vector>

#include "platform/tween/move_y_tween.h"
#include "platform/tween/scale_tween.h"

namespace platform {
namespace {

std::vector<std::shared_ptr<Tween>>& Running() {
    static std::vector<std::shared_ptr<Tween>> tweens;
    return tweens;
}

void RemoveEnded() {
    auto& running = Running();
    running.erase(std::remove_if(running.begin(), running.end(), [](const auto& t) { return !t->IsActive(); }),
                  running.end());
}

}  // namespace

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
    Running().push_back(tween);
    return TweenHandle(tween);
}

void Tweens::Update(float gameDeltaTime, float realDeltaTime) {
    // A copy, so that callbacks may start or kill tweens while this pass runs.
    const std::vector<std::shared_ptr<Tween>> pass = Running();
    for (const auto& tween : pass) tween->Advance(tween->realTime ? realDeltaTime : gameDeltaTime);
    RemoveEnded();
}

int Tweens::ActiveCount() {
    const auto& running = Running();
    return static_cast<int>(std::count_if(running.begin(), running.end(), [](const auto& t) { return t->IsActive(); }));
}

void Tweens::KillAll() {
    for (const auto& tween : Running()) tween->Kill();
    RemoveEnded();
}

}  // namespace platform

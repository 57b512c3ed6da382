/*
 * Configures and stops a tween through a weak pointer. Each call locks the pointer first; if the
 * tween is gone, or the handle was default-constructed, it changes nothing, and setters still
 * return the handle so a chain carries on. The tween reads the stored settings later, as it is
 * stepped.
 */
#include "platform/tween/tween_handle.h"

#include <fmt/format.h>

#include "platform/core/log.h"

namespace platform {

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto t = _tween.lock()) {
        // For example -3 becomes kInfiniteLoops, 0 becomes 1 and 4 stays 4.
        t->loops = loops < 0 ? kInfiniteLoops : (loops == 0 ? 1 : loops);
        t->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto t = _tween.lock()) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetEase(std::function<float(float)> ease) {
    if (auto t = _tween.lock()) t->customEase = std::move(ease);
    return *this;
}

namespace {

// A kind given both of its ends takes neither relative nor from: the setting is refused
// with a warning rather than dropped without a word.
bool Refused(const Tween& tween, const char* setting) {
    if (tween.TakesRelativeAndFrom()) return false;
    Log::Warning(fmt::format("A {} tween is given both of its ends; {} does not apply to it and is ignored",
                             tween.KindName(), setting));
    return true;
}

}  // namespace

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (auto t = _tween.lock()) {
        // Only switching the setting on can be refused. Passing false gives no warning, so callers
        // such as TweenAnimation::Play can hand over their flag unconditionally.
        if (relative && Refused(*t, "SetRelative")) return *this;
        t->relative = relative;
    }
    return *this;
}

TweenHandle& TweenHandle::From(bool from) {
    if (auto t = _tween.lock()) {
        if (from && Refused(*t, "From")) return *this;
        // For a ValueTween this swaps the ends after the offset is applied: with a current value
        // of 10 and a relative value of 5, it runs from 15 back to 10.
        t->from = from;
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    if (auto t = _tween.lock()) t->onUpdate = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto t = _tween.lock()) t->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool realTime) {
    if (auto t = _tween.lock()) t->realTime = realTime;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    // Replaces an earlier callback; they do not add up.
    if (auto t = _tween.lock()) t->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill() {
    if (auto t = _tween.lock()) t->Kill();
}

bool TweenHandle::IsActive() const {
    auto t = _tween.lock();
    // A killed tween can stay in the Tweens list until the current pass ends, so a successful lock
    // alone does not mean it is running.
    return t && t->IsActive();
}

}  // namespace platform

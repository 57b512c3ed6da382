// What game code holds of a running tween: a weak handle to configure or stop it.
// Settings chain and apply from the next step on:
//
//   GetWorld().GetSystem<Tweens>().ScaleTo(transform, {2, 2, 2}, 0.5f).SetLoops(2, LoopType::Yoyo);
//
// Once the tween has ended (completed, killed, target lost) every call does nothing.
#pragma once

#include <functional>
#include <memory>

#include "platform/tween/tween.h"

namespace platform {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : _tween(std::move(tween)) {}

    /// Number of loops (0 counts as 1; kInfiniteLoops or any negative number: for ever) and their kind.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetEase(Ease ease);
    /// A shaped ease (a curve) in place of the named one: linear progress in [0, 1] to
    /// eased progress.
    TweenHandle& SetEase(std::function<float(float)> ease);
    /// The given value is an offset from the target's current value.
    TweenHandle& SetRelative(bool relative = true);
    /// Plays from the given value to the current one (the start is shown at once, also
    /// during the delay).
    TweenHandle& From(bool from = true);
    /// Seconds to wait before starting (negative counts as 0).
    TweenHandle& SetDelay(float seconds);
    /// Real time (ignores the time scale) instead of game time.
    TweenHandle& SetRealTime(bool realTime = true);
    /// Runs once when the last loop ends.
    TweenHandle& OnComplete(std::function<void()> callback);
    /// Runs after every step that wrote a value.
    TweenHandle& OnUpdate(std::function<void()> callback);
    /// Ends the tween where it is; no completion callback.
    void Kill();
    /// The tween is still running (or waiting for its delay).
    bool IsActive() const;

private:
    std::weak_ptr<Tween> _tween;
};

}  // namespace platform

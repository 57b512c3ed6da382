// One tween: a value of some target driven from its start to an end value over a
// duration, after an optional delay, with an ease and loops. This base keeps the
// timing; each kind (position, jump, scale, opacity, float) says how to read its
// start value, write an eased progress and tell whether its target still exists.
//
// Timing, in seconds of the tween's clock (game time, or real time ignoring the time
// scale):
//  - nothing happens during the delay; the start value is read when it is over. A
//    from-tween (from = true) instead reads its values at its first step and writes its
//    start value at once, so the target waits at the start during the delay;
//  - then each loop lasts `duration`; a Restart loop plays start→end every time, a
//    Yoyo loop plays start→end, then end→start (the same motion played backwards),
//    and so on; time left over from one loop carries into the next;
//  - after the last loop the final value (end, or start after an even number of yoyo
//    loops) is written and the completion callback runs once. Infinite loops never
//    complete. A duration of 0 or less completes at the first step after the delay;
//  - when the target is gone the tween ends silently: no write, no callback.
//
// Values: a tween is given one value. By default it plays from the target's current
// value to that value; `relative` makes the given value an offset from the current one;
// `from` swaps the ends (plays from the given value, or current + offset, back to the
// current one).
#pragma once

#include <functional>

#include "platform/fields/enum_names.h"
#include "platform/tween/ease.h"

namespace platform {

enum class LoopType {
    /// Every loop plays from the start to the end value.
    Restart,
    /// Loops alternate: out to the end value, back to the start, out again…
    Yoyo,
};

/// Loop count meaning "for ever".
inline constexpr int kInfiniteLoops = -1;

class Tween {
public:
    virtual ~Tween() = default;

    // Settings (see TweenHandle for how game code sets them).
    /// Seconds per loop.
    float duration = 0;
    /// Seconds before the tween starts.
    float delay = 0;
    /// Number of loops, at least 1, or kInfiniteLoops.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    /// A shaped ease (a curve, say) used instead of `ease` when set: linear progress in
    /// [0, 1] to eased progress.
    std::function<float(float)> customEase;
    /// The given value is an offset from the current value.
    bool relative = false;
    /// Plays from the given value to the current one.
    bool from = false;
    /// Runs on real time, unaffected by the time scale (game time otherwise).
    bool realTime = false;
    /// Runs once when the last loop ends (never for killed tweens or lost targets).
    std::function<void()> onComplete;
    /// Runs after every step that wrote a value.
    std::function<void()> onUpdate;

    /// Moves the tween on by dt seconds of its clock; true when it has ended.
    bool Advance(float dt);
    /// Ends the tween where it is, without the completion callback.
    void Kill() { _ended = true; }
    /// Not yet completed, killed or lost.
    bool IsActive() const { return !_ended; }
    /// The object this tween drives (a transform or a component), for Tweens::Kill;
    /// nullptr when it has none.
    virtual const void* Target() const { return nullptr; }
    /// The kind works out its ends from the target's value, so `relative` and `from`
    /// apply; a kind given both ends (a plain number) returns false, and the handle
    /// refuses those settings for it with one warning each time they are set.
    virtual bool TakesRelativeAndFrom() const { return true; }
    /// The kind's name for messages ("number").
    virtual const char* KindName() const { return "tween"; }

protected:
    /// The target still exists.
    virtual bool TargetAlive() const = 0;
    /// Reads the start value from the target (once, when the delay is over).
    virtual void Begin() = 0;
    /// Writes the value at eased progress p (0 = start value, 1 = end value; eases
    /// that overshoot may go beyond).
    virtual void Apply(float p) = 0;

private:
    // Eased progress at linear progress u of loop number `loop` (counting from 0).
    float ProgressAt(long long loop, float u) const;
    // Writes the value at progress p and runs the update callback.
    void Write(float p);

    double _elapsed = 0;  // seconds of the tween's clock since it was made, delay included
    bool _begun = false;
    bool _ended = false;
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::LoopType, Restart, Yoyo);

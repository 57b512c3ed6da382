// Tween animations configured on objects: a TweenAnimation component holds one tween's
// settings (what it drives, the value, relative / from, duration, delay, ease, loops,
// real time) and plays it when its object starts, or when told to. Play always restarts
// from the beginning: the target is first put back to the value it had when the
// animation was played the first time, so a popup shown a second time animates again
// exactly as the first.
//
// An object may hold several; PlayAll plays every one on an object, PlayAllInDescendants
// every one on an object and all objects below it that are active in the hierarchy.
#pragma once

#include <functional>
#include <string>

#include "platform/core/vector3.h"
#include "platform/fields/enum_names.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/position_tween.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_handle.h"

namespace platform {

class SceneObject;

/// What a TweenAnimation drives on its object.
enum class TweenAnimationKind {
    /// World position (pixels on a canvas), on `axes`.
    Move = 0,
    /// Local position, on `axes`.
    LocalMove = 1,
    /// Local scale.
    Scale = 2,
    /// Opacity of the object's first component that has one (canvas group, image, text);
    /// the value is endValue.x.
    Fade = 3,
};

class TweenAnimation : public Component {
public:
    TweenAnimationKind kind = TweenAnimationKind::Move;
    /// The object driven; empty: the animation's own object.
    Ref<SceneObject> target;
    /// End value (or offset when relative, or start when from): metres or pixels for
    /// moves, a scale, or an opacity in x for fades.
    Vector3 endValue;
    /// Axes a move drives; others keep their value (Move and LocalMove only).
    TweenAxes axes = TweenAxes::All;
    bool relative = false;
    bool from = false;
    /// Seconds per loop.
    float duration = 1.0f;
    /// Seconds before the tween starts.
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    /// Number of loops, or -1 for ever.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    /// Runs on real time, ignoring the time scale.
    bool realTime = false;
    /// Plays when the object starts.
    bool playOnStart = true;
    /// A name to tell animations of one object apart (PlayById).
    std::string id;

    /// Runs each time a play completes (set by code, not read from files).
    std::function<void()> onComplete;

    template <class V> void Fields(V& v) {
        v("kind", kind);
        v("target", target);
        v("endValue", endValue);
        v("axes", axes);
        v("relative", relative);
        v("from", from);
        v("duration", duration);
        v("delay", delay);
        v("ease", ease);
        v("loops", loops);
        v("loopType", loopType);
        v("realTime", realTime);
        v("playOnStart", playOnStart);
        v("id", id);
    }
    /// Refuses a negative duration or delay, loops below -1, and axes on a Scale or a
    /// Fade (they drive their whole value); a Fade on an object without an opacity is
    /// reported when played (components may come later).
    void CheckFields(FieldReadContext& ctx) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Restarts the animation from the beginning (see above). A Fade on an object with
    /// nothing to fade, or a target that is gone, logs one error naming the object and
    /// plays nothing.
    void Play();
    /// Stops it where it is, without the completion callback.
    void Kill();
    /// A play is running (or waiting for its delay).
    bool IsPlaying() const { return _handle.IsActive(); }

    /// Plays every TweenAnimation on the object; returns how many.
    static int PlayAll(SceneObject& object);
    /// Plays every TweenAnimation on the object and below it (objects active in the
    /// hierarchy, in hierarchy order); returns how many.
    static int PlayAllInDescendants(SceneObject& object);
    /// Plays the animations of the object with that id; returns how many.
    static int PlayById(SceneObject& object, const std::string& id);

private:
    // The object driven: the target, else this one.
    SceneObject& Driven() const;
    // The target's value now: position, local position, scale, or opacity in x.
    bool ReadValue(Vector3& out) const;
    void WriteValue(Vector3 value);

    TweenHandle _handle;
    bool _hasOrigin = false;     // the value at the first play has been kept
    bool _targetWasSet = false;  // a target was given (so an empty one is a lost one)
    Vector3 _origin;
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::TweenAnimationKind, Move, LocalMove, Scale, Fade);

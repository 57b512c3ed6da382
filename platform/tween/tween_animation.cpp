/*
 * Plays one configured tween per component. Play stops the running tween, checks that the target
 * and its value can be reached, puts the target back to the value kept in _origin, then asks the
 * world's Tweens system for a new tween and copies the settings onto its handle. ReadValue and
 * WriteValue carry each kind's value in a Vector3, with opacity in x. The static functions pick
 * out a set of components and call Play on them.
 */
#include "platform/tween/tween_animation.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/scene/object_path.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/tween/opacity.h"
#include "platform/tween/scale_tween.h"
#include "platform/tween/tweens.h"

namespace platform {

TRIKE_COMPONENT(TweenAnimation);

namespace {

// The first component of the object that has an opacity, or nullptr.
Component* OpacityOwner(const SceneObject& object) {
    // Walks the components as Component and cross-casts, because the tween needs both views of the
    // same object: the Component as owner and the OpacityTarget to write to.
    for (Component* c : object.GetComponents<Component>())
        if (dynamic_cast<OpacityTarget*>(c)) return c;
    return nullptr;
}

void CollectInSubtree(Transform& t, std::vector<TweenAnimation*>& out) {
    // An inactive object ends the descent here, since nothing below it can be active in the
    // hierarchy either. An object's own animations come before those of its children.
    if (!t.GetSceneObject().ActiveInHierarchy()) return;
    for (TweenAnimation* a : t.GetSceneObject().GetComponents<TweenAnimation>()) out.push_back(a);
    for (Transform* child : t.Children()) CollectInSubtree(*child, out);
}

}  // namespace

void TweenAnimation::CheckFields(FieldReadContext& ctx) const {
    if (duration < 0.0f) ctx.Fail(fmt::format("duration {} is negative", duration));
    if (delay < 0.0f) ctx.Fail(fmt::format("delay {} is negative", delay));
    // Zero loops passes this check; SetLoops later turns it into 1.
    if (loops < kInfiniteLoops) ctx.Fail(fmt::format("loops {} is below -1 (for ever)", loops));
    // Only moves have axes: a scale or a fade drives its whole value.
    if (axes != TweenAxes::All && (kind == TweenAnimationKind::Scale || kind == TweenAnimationKind::Fade))
        ctx.Fail(fmt::format("axes {} applies to Move and LocalMove only, not to {}", EnumName(axes), EnumName(kind)));
}

// Remembers that a target was configured, so that one destroyed before the first Play is reported
// as lost instead of being replaced by this object.
void TweenAnimation::Awake() { _targetWasSet = target != nullptr; }

void TweenAnimation::Start() {
    if (playOnStart) Play();
}

// The tween may drive another object that outlives this component, so it has to be stopped here.
void TweenAnimation::OnDestroy() { Kill(); }

SceneObject& TweenAnimation::Driven() const {
    // Falls back to the own object for a lost target too. Play rules that case out before it reads
    // or writes anything through here.
    SceneObject* o = target.Get();
    return o ? *o : GetSceneObject();
}

bool TweenAnimation::ReadValue(Vector3& out) const {
    Transform& t = Driven().GetTransform();
    switch (kind) {
        case TweenAnimationKind::Move: out = t.Position(); return true;
        case TweenAnimationKind::LocalMove: out = t.LocalPosition(); return true;
        case TweenAnimationKind::Scale: out = t.LocalScale(); return true;
        // The one kind that can fail: with no opacity on the object, out is left untouched and
        // false is returned.
        case TweenAnimationKind::Fade:
            if (Component* c = OpacityOwner(Driven())) {
                out = Vector3(dynamic_cast<OpacityTarget*>(c)->Opacity(), 0.0f, 0.0f);
                return true;
            }
            return false;
    }
    return false;
}

void TweenAnimation::WriteValue(Vector3 value) {
    Transform& t = Driven().GetTransform();
    switch (kind) {
        case TweenAnimationKind::Move: t.SetPosition(value); break;
        case TweenAnimationKind::LocalMove: t.SetLocalPosition(value); break;
        case TweenAnimationKind::Scale: t.SetLocalScale(value); break;
        case TweenAnimationKind::Fade:
            if (Component* c = OpacityOwner(Driven())) dynamic_cast<OpacityTarget*>(c)->SetOpacity(value.x);
            break;
    }
}

void TweenAnimation::Play() {
    // Comes before the checks, so a play that then fails has still stopped the previous one.
    // Without it the old tween would go on writing the same value beside the new one.
    Kill();
    // A target that was set and is gone is a broken reference, not "this object".
    if (target != nullptr) _targetWasSet = true;
    if (target == nullptr && _targetWasSet) {
        Log::Error(
            fmt::format("TweenAnimation on {}: its target is gone; nothing plays", ObjectPath(GetSceneObject())));
        return;
    }
    Vector3 now;
    if (!ReadValue(now)) {
        Log::Error(
            fmt::format("TweenAnimation on {}: a Fade needs a component with an opacity (canvas group, image "
                        "or text); nothing plays",
                        ObjectPath(GetSceneObject())));
        return;
    }
    // Every play starts where the first one did.
    if (!_hasOrigin) {
        // Kept only once, from the state before this component's first tween has written anything.
        _origin = now;
        _hasOrigin = true;
    } else {
        // Needed before the new tween is made, because the tween reads its ends from the current
        // value. With an origin x of 10 and a relative endValue x of 5, each play runs from 10 to
        // 15; without this write a second play would run from 15 to 20.
        WriteValue(_origin);
    }

    Tweens& tweens = GetWorld().GetSystem<Tweens>();
    Transform& t = Driven().GetTransform();
    switch (kind) {
        case TweenAnimationKind::Move: _handle = tweens.Move(t, endValue, duration, TweenSpace::World, axes); break;
        case TweenAnimationKind::LocalMove:
            _handle = tweens.Move(t, endValue, duration, TweenSpace::Local, axes);
            break;
        case TweenAnimationKind::Scale: _handle = tweens.ScaleTo(t, endValue, duration); break;
        case TweenAnimationKind::Fade: {
            // Not null here: ReadValue succeeded above by the same lookup.
            Component* c = OpacityOwner(Driven());
            _handle = tweens.Fade(*c, *dynamic_cast<OpacityTarget*>(c), endValue.x, duration);
            break;
        }
    }
    // The callback is stored in the tween, not in this component, so it holds the component weakly
    // and tests it before use. onComplete is looked up at completion, so one assigned after Play
    // still runs.
    Ref<TweenAnimation> self(this);
    _handle.SetDelay(delay)
        .SetEase(ease)
        .SetLoops(loops, loopType)
        .SetRealTime(realTime)
        .SetRelative(relative)
        .From(from)
        .OnComplete([self] {
            if (self && self->onComplete) self->onComplete();
        });
}

void TweenAnimation::Kill() { _handle.Kill(); }

int TweenAnimation::PlayAll(SceneObject& object) {
    const std::vector<TweenAnimation*> all = object.GetComponents<TweenAnimation>();
    for (TweenAnimation* a : all) a->Play();
    return static_cast<int>(all.size());
}

int TweenAnimation::PlayAllInDescendants(SceneObject& object) {
    std::vector<TweenAnimation*> all;
    CollectInSubtree(object.GetTransform(), all);
    // Playing may start or stop things; each animation is held weakly meanwhile.
    std::vector<Ref<TweenAnimation>> refs(all.begin(), all.end());
    int played = 0;
    for (const Ref<TweenAnimation>& a : refs) {
        // An animation destroyed by an earlier one's Play is skipped and not counted. The count is
        // of Play calls, including one that only logged an error.
        if (!a) continue;
        a->Play();
        ++played;
    }
    return played;
}

int TweenAnimation::PlayById(SceneObject& object, const std::string& id) {
    int played = 0;
    for (TweenAnimation* a : object.GetComponents<TweenAnimation>()) {
        // Ids need not be unique: each animation on this object with the id is played. Child
        // objects are not searched, and no match returns 0.
        if (a->id != id) continue;
        a->Play();
        ++played;
    }
    return played;
}

}  // namespace platform

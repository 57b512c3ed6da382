#include "ui/movement_tutorial_screen.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using platform::Transform;
using platform::Vector2;
using platform::Vector3;

TRIKE_COMPONENT(MovementTutorialScreen);

namespace {

// A transform's place relative to its parent: the anchored position of a canvas element,
// the local position's x and y otherwise.
Vector2 PlaceOf(const Transform& t) {
    if (const auto* rect = t.GetSceneObject().GetComponent<platform::RectTransform>()) return rect->AnchoredPosition();
    const Vector3 p = t.LocalPosition();
    return {p.x, p.y};
}

void SetPlace(Transform& t, Vector2 place) {
    if (auto* rect = t.GetSceneObject().GetComponent<platform::RectTransform>()) {
        rect->SetAnchoredPosition(place);
        return;
    }
    const Vector3 p = t.LocalPosition();
    t.SetLocalPosition({place.x, place.y, p.z});
}

// Screen pixels per canvas unit where the transform is drawn: the scale factor of the
// outermost canvas above it (an inner canvas is drawn as an element of the outer one and
// does not scale), 1 for a transform on no canvas.
float PixelsPerUnit(const Transform& t) {
    const platform::Canvas* outermost = nullptr;
    for (const Transform* p = &t; p; p = p->Parent())
        if (const auto* canvas = p->GetSceneObject().GetComponent<platform::Canvas>()) outermost = canvas;
    return outermost ? outermost->ScaleFactor() : 1.0f;
}

}  // namespace

void MovementTutorialScreen::Awake() {
    RecordHome(leftTurnObject.Get(), _leftHome);
    RecordHome(rightTurnObject.Get(), _rightHome);
}

void MovementTutorialScreen::RecordHome(const Transform* hint, Home& home) {
    if (!hint || home.known) return;
    home.known = true;
    home.overlay = PlaceOf(GetTransform());
    home.hint = PlaceOf(*hint);
}

void MovementTutorialScreen::PlaceAtHome(Transform& hint, const Home& home) {
    // The overlay's slide since the home was taken, in its parent's units; a hint directly
    // under the overlay moves the other way by as much, so it lands on its home on screen.
    const Vector2 slide = PlaceOf(GetTransform()) - home.overlay;
    const bool direct = hint.Parent() == &GetTransform();
    SetPlace(hint, direct ? home.hint - slide : home.hint);
}

void MovementTutorialScreen::SlideY(Transform& hint, float units, bool fromBelow) {
    // The tween moves in world space, which on a canvas is screen pixels.
    const float pixels = units * PixelsPerUnit(hint);
    auto& tweens = GetWorld().GetSystem<platform::Tweens>();
    tweens.Kill(&hint);
    tweens.Move(hint, Vector3(0, pixels, 0), kHintSlideSeconds, platform::TweenSpace::World, platform::TweenAxes::Y)
        .SetRelative()
        .From(fromBelow)
        .SetRealTime();
}

void MovementTutorialScreen::ShowTurn(Transform* show, Transform* hide, Home& home) {
    if (hide) hide->GetSceneObject().SetActive(false);
    if (show) {
        show->GetSceneObject().SetActive(true);
        RecordHome(show, home);
        GetWorld().GetSystem<platform::Tweens>().Kill(show);
        PlaceAtHome(*show, home);
        SlideY(*show, -kHintSlideUnits, /*fromBelow=*/true);
    }
    StartTweens();
}

void MovementTutorialScreen::ShowLeftTurn() { ShowTurn(leftTurnObject.Get(), rightTurnObject.Get(), _leftHome); }

void MovementTutorialScreen::ShowRightTurn() { ShowTurn(rightTurnObject.Get(), leftTurnObject.Get(), _rightHome); }

void MovementTutorialScreen::HideTurns() {
    for (Transform* hint : {leftTurnObject.Get(), rightTurnObject.Get()})
        if (hint && hint->GetSceneObject().ActiveSelf()) SlideY(*hint, -kHintSlideUnits, /*fromBelow=*/false);
}

void MovementTutorialScreen::StartTweens() {
    // A copy: an animation's callback may add or remove children.
    const std::vector<Transform*> children = GetTransform().Children();
    for (Transform* child : children) platform::TweenAnimation::PlayAllInDescendants(child->GetSceneObject());
}

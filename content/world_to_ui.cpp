#include "content/world_to_ui.h"

#include <utility>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/tween/tweens.h"

TRIKE_COMPONENT(WorldToUi);

void WorldToUi::Start() {
    if (uiElement) _startScale = uiElement->LocalScale();
    _cam = platform::Camera::Main(GetWorld());
}

void WorldToUi::Bump() {
    if (!uiElement) return;
    auto& tweens = GetWorld().GetSystem<platform::Tweens>();
    tweens.Kill(uiElement.Get());
    uiElement->SetLocalScale(_startScale);
    tweens.ScaleTo(*uiElement, _startScale * kBumpScale, kBumpHalfSeconds).SetLoops(2, platform::LoopType::Yoyo);
}

void WorldToUi::MoveObject(platform::SceneObject& obj, std::function<void(platform::SceneObject&)> callback) {
    platform::Ref<WorldToUi> self(this);
    platform::Ref<platform::SceneObject> objRef(obj);
    auto arrive = [self, objRef, callback = std::move(callback)] {
        platform::SceneObject* o = objRef.Get();
        if (!o) return;
        // Gone meanwhile (the display torn down): nothing to bump, but the item must still
        // be handed on, or it would ride with the camera for ever.
        if (WorldToUi* me = self.Get(); me && me->doBump) me->Bump();
        if (callback) callback(*o);
    };
    if (!_cam) _cam = platform::Camera::Main(GetWorld());
    if (!_cam || !uiElement) {
        arrive();
        return;
    }
    // In the camera's space the flight is not disturbed by the camera's own motion.
    platform::Transform& camera = _cam->GetTransform();
    obj.GetTransform().SetParent(&camera, true);
    const platform::Vector3 s = uiElement->Position() + platform::Vector3(0, 0, forwardOffset);
    const platform::Vector3 w = _cam->ScreenToWorldPoint(s);
    const platform::Vector3 l = camera.InverseTransformPoint(w);
    GetWorld()
        .GetSystem<platform::Tweens>()
        .LocalMoveTo(obj.GetTransform(), l, duration)
        .SetEase(ease)
        .OnComplete(std::move(arrive));
}

#include "content/world_to_ui.h"

#include <memory>
#include <utility>

#include "content/collect_tweens.h"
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
    _bump.Kill();
    uiElement->SetLocalScale(_startScale);
    _bump = GetWorld()
                .GetSystem<platform::Tweens>()
                .ScaleTo(*uiElement, _startScale * kBumpScale, kBumpHalfSeconds)
                .SetLoops(2, platform::LoopType::Yoyo);
}

void WorldToUi::MoveObject(platform::SceneObject& obj, std::function<void(platform::SceneObject&)> callback) {
    platform::Ref<WorldToUi> self(this);
    platform::Ref<platform::SceneObject> objRef(obj);
    auto arrive = [self, objRef, callback = std::move(callback)] {
        WorldToUi* me = self.Get();
        platform::SceneObject* o = objRef.Get();
        if (!me || !o) return;
        if (me->doBump) me->Bump();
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
    auto flight = std::make_shared<LocalMoveTween>(obj.GetTransform(), l);
    flight->duration = duration;
    flight->ease = ease;
    flight->onComplete = std::move(arrive);
    GetWorld().GetSystem<platform::Tweens>().Add(std::move(flight));
}

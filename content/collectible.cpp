/*
 * Pays a coin through the race controller and plays its exit. Payment and counter refresh are
 * skipped when there is no controller, though the haptic pulse still comes. Collect animates a
 * copy from GetClone, so the coin itself can go at once.
 */
#include "content/collectible.h"

#include "content/power_up.h"
#include "game/core_controller.h"
#include "game/main_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/tween/tweens.h"

TRIKE_COMPONENT(Collectible);

void Collectible::OnCollectAction() {
    if (MainController* controller = MainController::Instance()) controller->AddCurrency(1);
    CoreController::Vibrate(HapticKind::MediumImpact);
}

void Collectible::OnCollected() {
    if (MainController* controller = MainController::Instance()) controller->UpdateCurrency();
}

platform::SceneObject& Collectible::GetClone() {
    const platform::Transform& t = GetTransform();
    platform::SceneObject& copy = GetWorld().Instantiate(GetSceneObject(), t.Position(), t.Rotation());
    if (auto* powerUp = copy.GetComponent<PowerUp>()) powerUp->SetEnabled(false);
    if (auto* sphere = copy.GetComponent<platform::SphereCollider>()) sphere->SetEnabled(false);
    // The copy is only a picture of the coin: it is never paid.
    if (auto* collectible = copy.GetComponent<Collectible>()) collectible->MarkCollected();
    return copy;
}

void Collectible::Collect(platform::Transform& target) {
    platform::World& world = GetWorld();
    platform::SceneObject& copy = GetClone();
    platform::Transform& c = copy.GetTransform();
    // Parented before its local position is read, so the hop is measured in the target's space and
    // follows it as it moves.
    c.SetParent(&target, true);
    const platform::Vector3 p = c.LocalPosition() + platform::Vector3(0, -kHopDrop, 0);
    auto& tweens = world.GetSystem<platform::Tweens>();
    platform::Ref<platform::SceneObject> copyRef(copy);
    // The end has x = 0, the target's middle: a copy at local (0.5, 1, 2) lands at (0, -1, 2).
    tweens.LocalJump(c, platform::Vector3(0, p.y, p.z), kHopHeight, 1, kHopSeconds)
        .SetEase(platform::Ease::OutQuart)
        .OnComplete([copyRef, &world] {
            // The copy may have gone before the hop ends, hence the weak reference.
            if (platform::SceneObject* o = copyRef.Get()) world.Destroy(*o);
        });
    tweens.ScaleTo(c, platform::Vector3::Zero(), kShrinkSeconds);
    world.Destroy(GetSceneObject());
}

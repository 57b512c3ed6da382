/*
 * Filters collisions by tag, so that only vehicles cause a pulse.
 */
#include "content/vibrate_on_collide.h"

#include "game/core_controller.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

TRIKE_COMPONENT(VibrateOnCollide);

void VibrateOnCollide::OnCollisionEnter(const platform::Collision& collision) {
    // gameObject is tested first because CompareTag is called through it.
    if (collision.gameObject && collision.gameObject->CompareTag(kVehicleTag))
        CoreController::Vibrate(HapticKind::HeavyImpact);
}

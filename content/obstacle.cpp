/*
 * Reports a crash to the race controller when the player's trike collides with it; no impulse is
 * too small. Without a controller nothing happens.
 */
#include "content/obstacle.h"

#include "game/fail_reason.h"
#include "game/main_controller.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

TRIKE_COMPONENT(Obstacle);

void Obstacle::OnCollisionEnter(const platform::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(kPlayerTag)) return;
    if (MainController* controller = MainController::Instance()) controller->GameOver(FailReason::Crash());
}

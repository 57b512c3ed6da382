/*
 * On trigger contact, gathers the breakable components on and below the touching object and
 * handles them one at a time, taking each apart before the forward blow is applied.
 */
#include "content/obstacle_destroyer.h"

#include "content/destroyable_obstacle.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

TRIKE_COMPONENT(ObstacleDestroyer);

void ObstacleDestroyer::OnTriggerEnter(platform::Collider& other) {
    platform::Log::Info(Name());
    for (DestroyableObstacle* obstacle : other.GetSceneObject().GetComponentsInChildren<DestroyableObstacle>()) {
        obstacle->Disassemble();
        obstacle->Explode(platform::Vector3::Forward(), kForce);
    }
}

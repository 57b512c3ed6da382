/*
 * Start tags the object, Update checks its height, and Kill is a routine that runs only when
 * something starts it. They share no state, so an object that falls for another reason is removed
 * as well.
 */
#include "content/platform_object.h"

#include "platform/physics/rigid_body.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(Platform);

void Platform::Start() { GetSceneObject().SetTag(kTag); }

void Platform::Update() {
    if (GetTransform().Position().y < kKillHeight) GetWorld().Destroy(GetSceneObject());
}

platform::Routine Platform::Kill() {
    co_await platform::WaitSeconds(kDropDelay);
    auto& body = GetSceneObject().AddComponent<platform::RigidBody>();
    body.SetMass(kDropMass);
    // The push is a velocity change, so kDropMass does not alter it.
    body.AddForce(platform::Vector3(0, -kDropSpeed, 0), platform::ForceMode::VelocityChange);
}

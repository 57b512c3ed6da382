/*
 * Start takes the camera's present view as the target, and LateUpdate then derives a new target
 * from the body's speed and moves the camera's own fieldOfView part of the way there.
 */
#include "ui/velocity_fov.h"

#include "platform/core/mathf.h"
#include "platform/render/camera.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "util/float_ex.h"

TRIKE_COMPONENT(VelocityFov);

void VelocityFov::Start() {
    if (const platform::Camera* main = platform::Camera::Main(GetWorld())) newFov = main->fieldOfView;
}

void VelocityFov::LateUpdate() {
    platform::Camera* main = platform::Camera::Main(GetWorld());
    const platform::RigidBody* body = Body.Get();
    if (!main || !body) return;
    // With the default ranges a speed of 50 gives 75 degrees, and 120 is clamped to 90.
    newFov = FloatEx::Remap(body->Velocity().Magnitude(), MinVelocity, MaxVelocity, MinFov, MaxFov, true);
    main->fieldOfView =
        platform::Mathf::SmoothStep(main->fieldOfView, newFov, GetWorld().GetTime().DeltaTime() * Speed);
}

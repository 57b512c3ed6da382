/*
 * Animates a pickup's transform around the values that Start captures. Update derives the bobbing
 * height from the start height and game time, then adds spin and sets the scale. LateUpdate runs
 * after it and, with AlwaysFaceCamera and a main camera, replaces the rotation, spin included.
 */
#include "content/power_up.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "util/float_ex.h"

TRIKE_COMPONENT(PowerUp);

void PowerUp::Start() {
    platform::Transform& t = GetTransform();
    _startY = t.LocalPosition().y;
    _startZ = t.Position().z;
    t.Rotate(platform::Vector3(0, _startZ * rotationOffsetToZ, 0));
}

void PowerUp::Update() {
    platform::Transform& t = GetTransform();
    const platform::Time& time = GetWorld().GetTime();
    platform::Vector3 local = t.LocalPosition();
    // Worked out from _startY rather than added to the current height, so no drift builds up. A
    // frequency of 10 gives one full bob in 2π / 10, about 0.63 s.
    local.y = _startY + std::sin(frequency * (time.GameTime() + _startZ * amplitudeOffsetToZ)) * amplitude;
    t.SetLocalPosition(local);

    const float dt = time.DeltaTime();
    if (rotationSpeed > 0) t.Rotate(platform::Vector3::Up(), rotationSpeed * dt);
    if (rotationSpeedX > 0) t.Rotate(platform::Vector3::Right(), rotationSpeedX * dt);
    if (rotationSpeedZ > 0) t.Rotate(platform::Vector3::Forward(), rotationSpeedZ * dt);

    if (AutoScale) {
        if (platform::Camera* cam = platform::Camera::Main(GetWorld())) {
            const float d = platform::Vector3::Distance(cam->GetTransform().Position(), t.Position());
            // With the default settings a distance of 5.5 m, halfway from 1 to 10, gives a scale
            // of 3.25, halfway from 1.5 to 5.
            const float s = FloatEx::Remap(d, MinDistance, MaxDistance, MinScale, MaxScale, true);
            t.SetLocalScale(platform::Vector3(s, s, s));
        }
    }
}

void PowerUp::LateUpdate() {
    if (!AlwaysFaceCamera) return;
    platform::Camera* cam = platform::Camera::Main(GetWorld());
    if (!cam) return;
    const platform::Transform& view = cam->GetTransform();
    platform::Transform& t = GetTransform();
    // Looks along the camera's own view direction, not towards its position, so all such pickups
    // stay parallel wherever they stand.
    t.LookAt(t.Position() + view.Forward(), view.Up());
}

void PowerUp::OnDestroy() { SetEnabled(false); }

/*
 * Adds one random yaw to the object's existing rotation when it starts, and does nothing
 * afterwards.
 */
#include "content/random_rotation.h"

#include "platform/core/random.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

TRIKE_COMPONENT(RandomRotation);

void RandomRotation::Start() {
    const float a = platform::Random::Range(MinY, MaxY);
    GetTransform().Rotate(platform::Vector3::Up(), a);
}

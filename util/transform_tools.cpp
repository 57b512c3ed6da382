/*
 * Logs pointer presses and hands scale pulses to the world's tween system.
 */
#include "util/transform_tools.h"

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tweens.h"

TRIKE_COMPONENT(TransformTools);

void TransformTools::OnPointerDown() { platform::Log::Info("Done"); }

void TransformTools::Pulsate(float value, float duration) {
    // One loop goes out and the second comes back, so a duration of 0.2 makes a pulse of 0.4
    // seconds.
    GetWorld()
        .GetSystem<platform::Tweens>()
        .ScaleTo(GetTransform(), platform::Vector3(value, value, value), duration)
        .SetLoops(2, platform::LoopType::Yoyo);
}

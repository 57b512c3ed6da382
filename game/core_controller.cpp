/*
 * Keeps one controller alive across scenes and lets it set the frame rate and start haptics.
 */
#include "game/core_controller.h"

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"

TRIKE_COMPONENT(CoreController);

void CoreController::Init() { instance = nullptr; }

void CoreController::Vibrate(HapticKind type) {
    // The cast carries the number over unchanged, so both enums must number their kinds alike.
    platform::Services::Haptics().Pulse(static_cast<platform::HapticPulse>(type));
}

void CoreController::Awake() {
    platform::World& world = GetSceneObject().GetWorld();
    if (instance) {
        world.Destroy(GetSceneObject());
        // A duplicate leaves before its own TargetFrameRate could replace the first one's.
        return;
    }
    instance = this;
    world.DontDestroyOnLoad(GetSceneObject());
    world.GetTime().SetTargetFrameRate(TargetFrameRate);
    platform::Services::Haptics().Initialize();
    if (DebugBuild)
        platform::Log::Warning(
            "<color=#62316e><b>WARNING: Core running in debug mode! Please disable before deploy.</b></color>");
}

/*
 * Makes the group transparent before the delay begins, so nothing shows while it runs, and leaves
 * the fade itself to the tween system.
 */
#include "game/loading_screen.h"

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/tween/tweens.h"

TRIKE_COMPONENT(LoadingScreen);

void LoadingScreen::Start() {
    platform::CanvasGroup* group = screenBase.Get();
    if (!group) {
        platform::Log::Error("LoadingScreen on '" + Name() + "' has no screenBase");
        return;
    }
    group->alpha = 0.0f;
    GetWorld().GetSystem<platform::Tweens>().FadeTo(*group, 1.0f, kFadeSeconds).SetDelay(kFadeDelay);
}

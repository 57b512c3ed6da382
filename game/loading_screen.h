// game: LoadingScreen, the boot scene's screen shown while the level and game scenes
// load. It starts transparent and fades in over 0.5 s after a 1 s delay, so a load that
// takes less than about a second never shows it; the level loader destroys it when done.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas_group.h"

class LoadingScreen : public platform::Behaviour {
public:
    /// Seconds before the fade-in starts, and its length.
    static constexpr float kFadeDelay = 1.0f;
    static constexpr float kFadeSeconds = 0.5f;

    /// The group of screen elements whose common opacity fades.
    platform::Ref<platform::CanvasGroup> screenBase;

    template <class V> void Fields(V& v) { v("screenBase", screenBase); }

    void Start() override;
};

// game: StartScene, a start gate for scenes that begin on the player's word: every car
// controller of the track and every trike is held disabled, and a scene camera shows,
// until the first key or touch; then the camera goes and everything is let go, once.
// The gate opens on a key or touch that goes down while it waits: one held down from
// before the scene (the tap that started the game) does not open it until it is let go
// and pressed again.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"

class StartScene : public platform::Behaviour {
public:
    /// Object holding the camera shown until the start; deactivated then.
    platform::Ref<platform::SceneObject> sceneCamera;

    template <class V> void Fields(V& v) { v("sceneCamera", sceneCamera); }

    void Start() override;
    void Update() override;

private:
    // Enables or disables every car controller and trike in the loaded scenes.
    void SetDriversEnabled(bool enabled) const;
};

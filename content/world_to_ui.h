// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: WorldToUi, one per element of the in-race display that collected items fly
// to (the coin counter's icon). A coin goes to the WorldToUi whose id equals its own. The
// element is reached as a transform whose world position is its place on the screen in
// pixels (origin bottom-left), as every element of a screen-overlay canvas has; this
// folder needs nothing else of the display.
#pragma once

#include <functional>
#include <string>

#include "platform/core/vector3.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/ease.h"

class WorldToUi : public platform::Behaviour {
public:
    /// The bump: the element swells to this many times its start scale and back.
    static constexpr float kBumpScale = 1.25f;
    /// Seconds of each half of the bump (out, then back).
    static constexpr float kBumpHalfSeconds = 0.1f;

    // Configuration.
    /// Key matched against Collectible::id.
    std::string id;
    /// The display element items fly to and that bumps.
    platform::Ref<platform::Transform> uiElement;
    /// Metres in front of the camera at which a flight ends.
    float forwardOffset = 15;
    /// Seconds a flight takes.
    float duration = 0.5f;
    /// Easing of the flight.
    platform::Ease ease = platform::Ease::OutCubic;
    /// Bump the element when a flight ends.
    bool doBump = true;

    template <class V> void Fields(V& v) {
        v("id", id);
        v("uiElement", uiElement);
        v("forwardOffset", forwardOffset);
        v("duration", duration);
        v("ease", ease);
        v("doBump", doBump);
    }

    /// Keeps the element's start scale and finds the main camera.
    void Start() override;

    /// Flies obj to the element in the camera's space, then bumps (doBump) and hands obj to
    /// callback. Without a camera there is nowhere to fly: the flight ends at once. Should
    /// this component go while obj is on its way, obj still reaches callback on arrival
    /// (without a bump).
    void MoveObject(platform::SceneObject& obj, std::function<void(platform::SceneObject&)> callback);
    /// Stops every running tween of the element (a running bump among them, none
    /// completed), puts it back to its start scale and bumps it again: out to 1.25 times
    /// the start scale in 0.1 s and back in 0.1 s.
    void Bump();

private:
    // The camera the flights happen in (the main camera, found at start).
    platform::Ref<platform::Camera> _cam;
    // The element's local scale at start.
    platform::Vector3 _startScale = platform::Vector3::One();
};

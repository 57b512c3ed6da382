// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: Collector, on the player's trike beside a trigger collider: it picks up the
// coins that collider touches and hands each to the WorldToUi of the coin's id.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "content/collectible.h"
#include "content/world_to_ui.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

class Collector : public platform::Behaviour {
public:
    // Configuration.
    /// The display elements coins fly to, matched by id (the first match counts).
    std::vector<platform::Ref<WorldToUi>> handlers;

    template <class V> void Fields(V& v) { v("handlers", handlers); }

    /// While this component is enabled, a touched object tagged "Collectible" with a
    /// Collectible is collected; other objects are ignored.
    void OnTriggerEnter(platform::Collider& other) override;

    /// Collects a coin: pays it, then shows the collection through the handler of its id
    /// (a hop into collector, or a flight to the display). A coin pays once: a coin paid
    /// already (touched by a second collider in the same step, or by a second trike) is
    /// left alone. A coin whose id matches no handler is paid, stays where it is and is
    /// reported once per id.
    void Handle(Collectible& collectible, platform::SceneObject& collector);

private:
    // Ids already reported as matching no handler.
    std::set<std::string> _unmatchedIds;
};

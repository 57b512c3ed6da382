// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects (beacons, falling platforms,
// near-miss labels). Not for the race rules (race/) or the display (ui/).
//
// This file: Collectible, a coin lying on the track. When the player's Collector touches
// it, it pays one coin with a medium haptic pulse and leaves the track, and a copy of it
// shows the collection: it flies into the coin counter (WorldToUI) or hops into the trike
// and shrinks away (JumpToPlayer). Its object also carries a PowerUp (bobbing, spinning),
// a sphere collider and the tag "Collectible".
#pragma once

#include <string>

#include "platform/fields/enum_names.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

/// How a collected coin's copy shows the collection.
enum class CollectMethod {
    /// The copy flies to the screen element of the matching WorldToUi.
    WorldToUI = 0,
    /// The copy hops into the collecting trike.
    JumpToPlayer = 1,
};

TRIKE_ENUM_NAMES(CollectMethod, WorldToUI, JumpToPlayer);

class Collectible : public platform::Behaviour {
public:
    /// The tag every coin object carries; the Collector picks up only objects with it.
    static constexpr const char* kTag = "Collectible";
    /// Metres the hop's end lies below the copy's start, in the trike's space.
    static constexpr float kHopDrop = 2.0f;
    /// Height of the hop's arc (metres) and its length (seconds).
    static constexpr float kHopHeight = 2.0f;
    static constexpr float kHopSeconds = 0.3f;
    /// Seconds the copy takes to shrink to nothing while it hops (it is gone at 0.3 s).
    static constexpr float kShrinkSeconds = 0.5f;

    // Configuration.
    /// Key of the WorldToUi that receives this coin (empty: none set).
    std::string id;
    CollectMethod collectMethod = CollectMethod::WorldToUI;

    template <class V> void Fields(V& v) {
        v("id", id);
        v("collectMethod", collectMethod);
    }

    /// Pays the coin: the race controller's AddCurrency(1), then a medium haptic pulse.
    virtual void OnCollectAction();
    /// The coin counter shows the current coin total (the race controller's UpdateCurrency).
    virtual void OnCollected();
    /// The hop: a copy jumps into target (the collecting trike) and shrinks away; the coin
    /// itself leaves the track.
    virtual void Collect(platform::Transform& target);
    /// A new copy of the coin's object at its world position and rotation, with its PowerUp
    /// and sphere collider switched off, so that it neither bobs nor collects again.
    platform::SceneObject& GetClone();

    /// Paid already: a coin pays once, however many colliders or trikes touch it.
    bool Collected() const { return _collected; }
    /// Marks the coin paid (the Collector does, before it pays).
    void MarkCollected() { _collected = true; }

private:
    bool _collected = false;
};

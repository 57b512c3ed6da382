// race: the race rules — every racer's progress and place, the finish line and the
// multiplier zones. Not for driving (vehicles/) or what the screens show (ui/).
//
// This file: FinishWithMultiplier, on the track's root object next to its Racetrack: before
// its first frame it lays the row of multiplier zones across the road at the very end of
// the path, one copy of zonePrefab per option, in a fresh random order every race, and
// FinishZone, the marker on the finish that names the finish line the opponents steer to.
//
// The row: an anchor object at the end of the path (the last segment's position plus one
// step of its length along its heading, yOffset metres lower, turned as the segment),
// child of this object; under it the zones, each totalWidth / n wide, side by side along
// the anchor's x axis and centred on it.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "race/multiplier_zone.h"
#include "track/racetrack.h"

class FinishWithMultiplier : public platform::Behaviour {
public:
    /// Name of the anchor object of the row.
    static constexpr const char* kAnchorName = "Multiplier Zones";

    // Configuration.
    /// Copied once per zone.
    platform::Ref<MultiplierZone> zonePrefab;
    /// The zones to lay out (the list itself is not reordered).
    std::vector<MultiplierZoneOptions> zones;
    /// Width of the whole row across the road, metres.
    float totalWidth = 0;
    /// How far the row sits below the end of the path, metres.
    float yOffset = 0.25f;

    template <class V> void Fields(V& v) {
        v("zonePrefab", zonePrefab);
        v("zones", zones);
        v("totalWidth", totalWidth);
        v("yOffset", yOffset);
    }

    void Start() override;

    /// The row's anchor once laid out (none before, or without a track).
    platform::Transform* Anchor() const { return _anchor.Get(); }

private:
    platform::Ref<Racetrack> _track;
    platform::Ref<platform::Transform> _anchor;
};

class FinishZone : public platform::Behaviour {
public:
    /// The finish line: where the opponents steer to.
    platform::Ref<platform::Transform> FinishLine;

    template <class V> void Fields(V& v) { v("FinishLine", FinishLine); }
};

// Moves one object onto the track's path when the level starts: at a distance from the
// path's start, back from its end, or at a fraction of its length, turned to the path's
// direction there (pitch, heading and bank) and raised along world up. The track's
// segments are in track space and used as world values (a track stands at the origin).
#pragma once

#include "platform/fields/enum_names.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "track/racetrack.h"

enum class PlacingType { FromStart = 0, FromEnd = 1, Relative = 2 };
TRIKE_ENUM_NAMES(PlacingType, FromStart, FromEnd, Relative);

class RacetrackObjectPlacer : public platform::Behaviour {
public:
    // ---- Configuration ----
    /// The object to place; this component's own object when unset.
    platform::Ref<platform::Transform> target;
    PlacingType placingType = PlacingType::FromStart;
    /// FromStart: distance along the path, metres.
    float distanceFromStart = 0;
    /// FromEnd: distance back from the end of the path, metres (negative: past the end).
    float distanceFromEnd = 0;
    /// Relative: fraction of the path's total length (0 the start, 1 the end).
    float relativeDistance = 0;
    /// Height above the path's centre line along world up, metres.
    float verticalOffset = 0;

    template <class V> void Fields(V& v) {
        v("target", target);
        v("placingType", placingType);
        v("distanceFromStart", distanceFromStart);
        v("distanceFromEnd", distanceFromEnd);
        v("relativeDistance", relativeDistance);
        v("verticalOffset", verticalOffset);
    }

    bool IsFromStart() const { return placingType == PlacingType::FromStart; }
    bool IsFromEnd() const { return placingType == PlacingType::FromEnd; }
    bool IsRelative() const { return placingType == PlacingType::Relative; }

    /// Finds the track and places the target; logs "Racetrack is not found" and leaves
    /// the target where it is without a track. A placing type outside the three throws
    /// std::out_of_range.
    void Start() override;

private:
    platform::Ref<Racetrack> _track;
};

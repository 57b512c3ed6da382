// The settings of a row of objects along the track (which templates, how many, how far
// apart, how far off the centre line), kept with a level for laying the row out while
// editing (UpdateObjects, in a world that is not playing). At play time it only finds its
// track; JumpToCurve moves the row's start to the end of a chosen curve.
#pragma once

#include <vector>

#include "platform/core/vector2.h"
#include "platform/fields/enum_names.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"
#include "track/racetrack.h"

enum class RacetrackDistanceMeasurementType { Units = 0, Relative = 1 };
TRIKE_ENUM_NAMES(RacetrackDistanceMeasurementType, Units, Relative);

class RacetrackObjectSpawner : public platform::Behaviour {
public:
    // ---- Configuration ----
    /// The track; searched in the scene when unset.
    platform::Ref<Racetrack> track;
    /// The object to place.
    platform::Ref<platform::SceneObject> objectPrefab;
    /// Alternatives to choose from.
    std::vector<platform::Ref<platform::SceneObject>> objectPrefabs;
    /// The curve whose end JumpToCurve moves startDistance to.
    int jumpToCurve = 0;
    /// Distance along the path of the first object, metres.
    float startDistance = 0;
    /// Pick templates at random.
    bool useRandom = false;
    /// Random variation of the distance between objects, metres.
    float RandomZVar = 0;
    /// Range of sideways offsets from the centre line, metres.
    platform::Vector2 centerOffsetRange;
    /// Sideways offset from the centre line, metres.
    float centerOffset = 0;
    /// Number of objects.
    int objectNum = 1;
    RacetrackDistanceMeasurementType distanceType = RacetrackDistanceMeasurementType::Units;
    /// Spacing in metres (Units).
    float objectDistance = 5;
    /// Spacing as a fraction of the track's length (Relative).
    float distanceRelative = 0.1f;
    /// Height above the road, metres.
    float verticalOffset = 1;
    /// Keep the objects upright instead of tilting them with the road.
    bool straightenVertically = false;

    template <class V> void Fields(V& v) {
        v("track", track);
        v("objectPrefab", objectPrefab);
        v("objectPrefabs", objectPrefabs);
        v("jumpToCurve", jumpToCurve);
        v("startDistance", startDistance);
        v("useRandom", useRandom);
        v("RandomZVar", RandomZVar);
        v("centerOffsetRange", centerOffsetRange);
        v("centerOffset", centerOffset);
        v("objectNum", objectNum);
        v("distanceType", distanceType);
        v("objectDistance", objectDistance);
        v("distanceRelative", distanceRelative);
        v("verticalOffset", verticalOffset);
        v("straightenVertically", straightenVertically);
    }

    bool IsUnits() const { return distanceType == RacetrackDistanceMeasurementType::Units; }
    bool IsRelative() const { return distanceType == RacetrackDistanceMeasurementType::Relative; }

    /// The track: track, or the one found in the scene (then kept in track). Logs
    /// "Racetrack is not found" and returns nullptr when there is none.
    Racetrack* GetTrack();
    /// startDistance = the summed Length of curves 0 … jumpToCurve (both included): the
    /// end of curve jumpToCurve. Nothing without a track; a jumpToCurve past the last
    /// curve throws std::out_of_range and leaves startDistance as it was.
    void JumpToCurve();
    /// After its settings were edited: a jumpToCurve past the last curve becomes the
    /// index of the last curve.
    void OnSettingsEdited();
    /// Lays the row out while editing; does nothing in a playing world. The row is this
    /// object's children: they are destroyed and replaced by objectNum copies (none below
    /// 1), object i being
    ///   - a copy of objectPrefab, or with useRandom and objectPrefabs not empty, of an
    ///     entry of objectPrefabs drawn from the shared generator;
    ///   - at distance startDistance + i × spacing along the path, the spacing being
    ///     objectDistance (Units) or distanceRelative × the path's length (Relative), plus
    ///     a draw in [−RandomZVar, RandomZVar] when RandomZVar > 0;
    ///   - centerOffset to the right of the centre line, plus a draw in
    ///     [centerOffsetRange.x, centerOffsetRange.y] when that range is not empty, and
    ///     verticalOffset above the road, both across the road's own plane there;
    ///   - turned with the path's pitch, heading and bank there, or its heading alone with
    ///     straightenVertically.
    /// Copies keep their templates' names. Without a track, or with a template that is none,
    /// nothing changes (an error is logged).
    void UpdateObjects();
};

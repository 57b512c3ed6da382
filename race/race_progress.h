// race: the race rules — every racer's progress and place, the finish line and the
// multiplier zones. Not for driving (vehicles/) or what the screens show (ui/).
//
// This file: RaceProgress, one per race scene: every frame it ranks all racers by their
// nearest point on a thinned copy of the track's path (every segmentSampling-th segment),
// writes each racer's place, shows the player's place as an ordinal ("1st", "2nd", ...),
// and puts the player back on the road when its nearest point moves back along the track.
//
// Positions are compared as the segments store them, in track space, with world positions:
// exact when the track sits at the world origin unturned and unscaled. On a closed circuit
// (the track's overrun is Loop) a step from the last sampled points to the first ones is a
// lap, not a fall back: a move counts as backward only when it is shorter backward than
// forward round the loop.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_text.h"
#include "race/race_competitor.h"
#include "track/racetrack.h"

class RaceProgress : public platform::Behaviour {
public:
    static constexpr platform::FieldRange kSegmentSamplingRange{1.0, 1000000.0, "a sampling step", "segments"};

    // Configuration.
    /// The race display's label of the player's place.
    platform::Ref<platform::UIText> playerPositionText;
    /// Only every segmentSampling-th path segment is used for ranking (at least 1).
    int segmentSampling = 4;
    /// A racer farther than this (metres) from every sampled point keeps its ranking data.
    float maxDistanceToCheck = 20;

    // State.
    /// Counts frames.
    int currentFrame = 0;

    template <class V> void Fields(V& v) {
        v("playerPositionText", playerPositionText);
        v("segmentSampling", segmentSampling, kSegmentSamplingRange);
        v("maxDistanceToCheck", maxDistanceToCheck);
    }

    void Start() override;
    /// One ranking.
    void Update() override;

    /// The racers, in the order of the last ranking.
    const std::vector<platform::Ref<RaceCompetitor>>& Competitors() const { return _competitors; }
    /// The sampled segments, in path order.
    const std::vector<RacetrackSegmentPtr>& Points() const { return _points; }

private:
    // The nearest point moved back from lastIndex to bestIndex.
    bool MovedBack(int lastIndex, int bestIndex) const;

    platform::Ref<Racetrack> _track;
    std::vector<platform::Ref<RaceCompetitor>> _competitors;
    std::vector<RacetrackSegmentPtr> _points;
    bool _loop = false;
};

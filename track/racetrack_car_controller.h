// A car that drives along the track's path at a constant speed, from a given fraction of
// the track back towards its start, facing against the direction of the track, so that
// it comes towards the racers. It stops at the start of the track and stays there.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

class Racetrack;

class RacetrackCarController : public platform::Behaviour {
public:
    /// The car's look, copied under this object at start; none for no copy.
    platform::Ref<platform::SceneObject> carPrefab;
    /// Where the car starts, as a fraction of the path's total length.
    float startDistanceRelative = 0;
    /// Sideways offset, scaled by the road's widening on that side: −1 puts the car at
    /// the left widening's distance to its own left, +1 at the right widening's to its right.
    float centerOffset = 0;
    /// Metres per second along the path, towards its start.
    float speed = 0;
    /// Height above the road's centre line, metres (straight up in world space).
    float verticalOffset = 0;

    template <class V> void Fields(V& v) {
        v("carPrefab", carPrefab);
        v("startDistanceRelative", startDistanceRelative);
        v("centerOffset", centerOffset);
        v("speed", speed);
        v("verticalOffset", verticalOffset);
    }

    void Start() override;
    void Update() override;

    /// The car's distance along the path, metres; negative once it has passed the start.
    float CurrentDistance() const { return _currentDistance; }

private:
    platform::Ref<Racetrack> _track;
    float _currentDistance = 0;
};

// CameraToTrackPosition: moves a virtual camera's follow offset as the player nears the
// end of the track, so the shot opens up for the finish. Over a stretch before the end of
// the path (distanceFromFinishRemap: from y metres before the end to x metres before it)
// the offset's target goes from the start offset to start + additionalOffset; the offset
// itself eases towards that target at 5 per second.
#pragma once

#include "platform/camera/follow_offset.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"

class RaceCompetitor;
class Racetrack;

class CameraToTrackPosition : public platform::Behaviour {
public:
    /// How fast (per second) the applied offset closes on its target.
    static constexpr float kEaseRate = 5.0f;

    /// The racer whose distance along the track moves the camera (the player's).
    platform::Ref<RaceCompetitor> competitor;
    /// The virtual camera whose follow offset is moved.
    platform::Ref<platform::VirtualCamera> cam;
    /// Metres before the end of the path where the change is complete (x) and where it
    /// begins (y).
    platform::Vector2 distanceFromFinishRemap;
    /// The whole change of the follow offset, metres.
    platform::Vector3 additionalOffset;

    template <class V> void Fields(V& v) {
        v("competitor", competitor);
        v("cam", cam);
        v("distanceFromFinishRemap", distanceFromFinishRemap);
        v("additionalOffset", additionalOffset);
    }

    void Start() override;
    void Update() override;

    /// The follow offset as first read, and as applied last, metres.
    platform::Vector3 StartOffset() const { return _startOffset; }
    platform::Vector3 CurrentOffset() const { return _currentOffset; }

private:
    platform::Ref<Racetrack> _track;
    platform::Ref<platform::FollowOffset> _transposer;
    platform::Vector3 _startOffset;
    platform::Vector3 _currentOffset;
};

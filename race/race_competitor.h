// race: the race rules — every racer's progress and place, the finish line and the
// multiplier zones. Not for driving (vehicles/) or what the screens show (ui/).
//
// This file: RaceCompetitor, one racer's race state: how far along the track it is, its
// place, whether it has finished, and the multiplier of the last zone it entered. The
// ranking (RaceProgress) writes its progress and place every frame; its own trigger
// events mark the finish and the zones. It sits on a small trigger at the centre of the
// trike's body sphere (a child of it), so that the zone it enters last is the one its
// centre crossed into: the whole sphere, 2 m across, would reach into both neighbours of
// a narrow zone at once, and which of two zones entered in one step came last is arbitrary.
// Metres, seconds, degrees.
//
// The result gate: once the player's racer has crossed the finish, the level is finalised
// with the last zone's multiplier when its trike's speed drops below 0.5 m/s, or at the
// latest kFinalizeAfterSeconds of game time after the crossing, whichever comes first. A
// braking trike on flat road comes to rest long before; a trike that falls off the end of
// the row, or slides on down a slope, would otherwise never end the race. The level is
// finalised only when the crossing completed it: a trike rolling over the finish after
// the race was lost (off the track) leaves the loss as it is.
#pragma once

#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "track/racetrack_path.h"
#include "vehicles/trike_vehicle.h"

class RacePositionIndicator;

class RaceCompetitor : public platform::Behaviour {
public:
    /// Below this speed (m/s) the player's finished trike counts as at rest.
    static constexpr float kRestSpeed = 0.5f;
    /// Game seconds after the finish at which the level is finalised even when the trike
    /// has not come to rest.
    static constexpr float kFinalizeAfterSeconds = 5.0f;
    /// Height above the road's centre line at which ReturnToTrack puts the sphere, metres.
    static constexpr float kReturnHeight = 2.0f;
    /// ReturnToTrack after a fall from a jump: this far before the end of the last curve
    /// before the jump, metres.
    static constexpr float kJumpRunUp = 100.0f;
    /// Tags of the colliders the racer reacts to.
    static constexpr const char* kMultiplierZoneTag = "MultiplierZone";
    static constexpr const char* kFinishTag = "Finish";

    // Configuration.
    /// This racer is the player.
    bool isPlayer = false;
    /// Optional label of the place.
    platform::Ref<RacePositionIndicator> position;

    // State (written by RaceProgress).
    /// Index into the ranking's sampled points of the nearest one, this frame and the last.
    int bestIndex = 0;
    int lastIndex = 0;
    /// The sampled segment at bestIndex; none until the ranking first finds one in range.
    RacetrackSegmentPtr lastSegment;
    /// Squared distance (m²) to that segment; the search's working value.
    float minDistanceToSegmentSqr = 0;
    /// Distance along the track's path of the racer's nearest sampled segment, metres.
    float trackDistance = 0;
    /// The racer has crossed the finish.
    bool isFinished = false;

    template <class V> void Fields(V& v) {
        v("isPlayer", isPlayer);
        v("position", position);
    }

    void Start() override;
    /// Once finished: the player's racer waits for its trike to rest and finalises the
    /// level; an opponent's brakes its trike.
    void Update() override;
    /// A multiplier zone (player only) and the finish.
    void OnTriggerEnter(platform::Collider& other) override;

    /// Stores the place (1 = leading) and shows it on the indicator.
    void SetPosition(int place, bool isLeader);
    /// Puts the trike back on the road at segment: 2 m above its centre line, facing along
    /// it without bank, at rest. A segment of a jump curve is replaced by one 100 m before
    /// the end of the last curve before the jump.
    void ReturnToTrack(const RacetrackSegmentPtr& segment);
    /// The same at lastSegment (nothing when there is none). Runnable by name, as the
    /// message "ReturnToTrack".
    void ReturnToTrack();

    int Place() const { return _place; }
    int LastMultiplier() const { return _lastMultiplier; }
    TrikeVehicle* Vehicle() const { return _vehicle.Get(); }

private:
    void UpdateFinished();

    int _place = -1;
    platform::Ref<TrikeVehicle> _vehicle;
    int _lastMultiplier = 1;
    // The player's crossing of the finish completed the level (the race was still on).
    bool _completedLevel = false;
    // Game seconds since the finish was crossed.
    float _finishedSeconds = 0;
};

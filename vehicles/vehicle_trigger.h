// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: VehicleTrigger, the kick: a trigger volume carried by the player's trike. An
// opponent trike (a collider tagged "Vehicle" with a TrikeVehicle on its object or above)
// that enters it gets an impulse of kickPower N·s away from the trigger (3D, vertical part
// included, from the trigger to the opponent's body sphere; a velocity change of
// kickPower / mass, at most kMaxKickSpeedChange), the camera shakes once and the phone
// gives a heavy pulse. The kicked trike is then watched for kickOffCheckDuration seconds:
// the first frame it is found off the ground, the player control shows "KNOCKED OUT", once
// per kick. The player's own trike never kicks itself. Seconds, metres, N·s.
#pragma once

#include <cstdint>
#include <map>

#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "vehicles/trike_vehicle.h"

class PlayerController;

class VehicleTrigger : public platform::Behaviour {
public:
    /// Tag of the colliders that are kicked.
    static constexpr const char* kVehicleTag = "Vehicle";
    /// Power of the camera shake of a kick.
    static constexpr float kShakePower = 1.0f;
    /// Most velocity change (m/s) a kick gives: a trike's 1 m sphere moving one radius per
    /// 0.02 s physics step. A lighter body would otherwise be thrown fast enough to pass
    /// through walls and road between two steps; the 100 kg trike gets its 15 m/s in full.
    static constexpr float kMaxKickSpeedChange = 50.0f;

    // Configuration.
    /// Size of the impulse given to a kicked opponent, N·s.
    float kickPower = 1500;
    /// Seconds during which a kicked opponent is watched.
    float kickOffCheckDuration = 2;

    template <class V> void Fields(V& v) {
        v("kickPower", kickPower);
        v("kickOffCheckDuration", kickOffCheckDuration);
    }

    void Start() override;
    /// The kick.
    void OnTriggerEnter(platform::Collider& other) override;
    /// The watch.
    void Update() override;

    /// How many opponents are watched. They are kept by their trike's instance id, so the
    /// watch visits them in the order the trikes were made, not the order they were kicked.
    std::size_t WatchedCount() const { return _enemies.size(); }
    bool IsWatched(const TrikeVehicle& v) const;

private:
    struct Watch {
        platform::Ref<TrikeVehicle> vehicle;
        float timeLeft = 0;
    };
    // Keyed by the trike's instance id, so the order (and so the run) is the same every time.
    std::map<std::uint64_t, Watch> _enemies;
    platform::Ref<PlayerController> _player;
    platform::Ref<TrikeVehicle> _own;
};

/*
 * Kicks opposing trikes that enter a trigger volume and watches whether they leave the ground.
 * OnTriggerEnter pushes the opponent's sphere and files a timed entry in _enemies; Update counts
 * those entries down and reports a trike found airborne to the player control. Start must run
 * first, since it finds the player's own trike, which the kick has to skip.
 */
#include "vehicles/vehicle_trigger.h"

#include <vector>

#include "game/core_controller.h"
#include "game/haptic_kind.h"
#include "platform/core/mathf.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "ui/virtual_camera_shake.h"
#include "vehicles/player_controller.h"

TRIKE_COMPONENT(VehicleTrigger);

void VehicleTrigger::Start() {
    _enemies.clear();
    _player = GetComponentInParent<PlayerController>();
    _own = GetComponentInParent<TrikeVehicle>();
}

bool VehicleTrigger::IsWatched(const TrikeVehicle& v) const { return _enemies.count(v.InstanceId()) != 0; }

void VehicleTrigger::OnTriggerEnter(platform::Collider& other) {
    if (!IsActiveAndEnabled() || !other.GetSceneObject().CompareTag(kVehicleTag)) return;
    TrikeVehicle* v = other.GetComponentInParent<TrikeVehicle>();
    if (!v || v == _own.Get() || !v->Sphere) return;
    // A trike's root stays where it was placed while its body sphere rolls on: the push
    // points from the trigger to the opponent's sphere.
    const platform::Vector3 d = (v->Sphere->Position() - GetTransform().Position()).Normalized();
    // At kickPower 1500 a 100 kg sphere gets 15 m/s, while a 20 kg one would get 75 and is held to
    // 50.
    const float speedChange = platform::Mathf::Min(kickPower / v->Sphere->mass, kMaxKickSpeedChange);
    v->Sphere->AddForce(d * speedChange, platform::ForceMode::VelocityChange);
    // Kicking a trike that is already watched overwrites its entry, so its countdown starts again
    // in full.
    _enemies[v->InstanceId()] = Watch{v, kickOffCheckDuration};
    VirtualCameraShake::Once(kShakePower);
    CoreController::Vibrate(HapticKind::HeavyImpact);
}

void VehicleTrigger::Update() {
    const float dt = GetWorld().GetTime().DeltaTime();
    std::vector<std::uint64_t> keys;
    keys.reserve(_enemies.size());
    // The loop below erases entries, so it walks a copy of the keys instead of the map itself.
    for (const auto& [id, watch] : _enemies) keys.push_back(id);
    for (const std::uint64_t id : keys) {
        auto it = _enemies.find(id);
        if (it == _enemies.end()) continue;
        TrikeVehicle* v = it->second.vehicle.Get();
        // The trike may be gone before its watch ends; its entry is then dropped without a report.
        if (!v) {
            _enemies.erase(it);
            continue;
        }
        it->second.timeLeft -= dt;
        if (it->second.timeLeft < 0) _enemies.erase(it);
        // Tested even when the time has just run out, so that last frame still counts. Erasing by
        // id does nothing if the entry has already been removed.
        if (!v->onGround) {
            if (PlayerController* player = _player.Get()) player->EnemyKickedOff();
            _enemies.erase(id);
        }
    }
}

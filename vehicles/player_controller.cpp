/*
 * Each frame takes one of two paths, chosen by inputLocked: racing or braking. The racing path
 * passes the pointer to the trike, derives effects and score from its drift time, and ends with
 * the off-track check, which can end the race through MainController. Start must have found the
 * trike and the competitor first; without a trike a racing frame does nothing.
 */
#include "vehicles/player_controller.h"

#include <cmath>

#include "game/fail_reason.h"
#include "game/main_controller.h"
#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "race/race_competitor.h"
#include "ui/in_game_ui.h"
#include "ui/protoui/proto_ui_manager.h"

TRIKE_COMPONENT(PlayerController);

void PlayerController::Start() {
    Vehicle = GetComponent<TrikeVehicle>();
    _competitor = GetComponentInChildren<RaceCompetitor>(true);
}

// The field is held as a plain Component because the header only forward-declares RaceCompetitor.
// The downcast relies on Start being the only writer, and it stores nothing but a RaceCompetitor
// there.
RaceCompetitor* PlayerController::Competitor() const { return static_cast<RaceCompetitor*>(_competitor.Get()); }

void PlayerController::Update() {
    if (inputLocked) LockedFrame();
    else RacingFrame();
}

void PlayerController::LockedFrame() {
    // Emission stays as it was last set, so effects running when the lock came would go on without
    // this.
    EnableEmitter(SmokeLeft.Get(), false);
    EnableEmitter(SmokeRight.Get(), false);
    EnableEmitter(FireLeft.Get(), false);
    EnableEmitter(FireRight.Get(), false);
    if (TrikeVehicle* vehicle = Vehicle.Get()) {
        vehicle->Stop();
        vehicle->Finish();
    }
}

void PlayerController::RacingFrame() {
    TrikeVehicle* vehicle = Vehicle.Get();
    if (!vehicle) return;
    vehicle->ControlInput();
    const float t = vehicle->TotalDriftTime();
    // Both limits are strict and fire excludes smoke: with the defaults, exactly 2 s of drift
    // still smokes.
    const bool fire = t > FireTime;
    const bool smoke = !fire && t > SmokeTime;
    EnableEmitter(SmokeLeft.Get(), smoke);
    EnableEmitter(SmokeRight.Get(), smoke);
    EnableEmitter(FireLeft.Get(), fire);
    EnableEmitter(FireRight.Get(), fire);
    // The factor applies to the whole drift time, not just the part above the limit, so the score
    // jumps at each one. With the defaults, 0.8 s shows 0, 1.5 s gives 2.25 and shows 2, and 2.5 s
    // shows 5.
    float s = t;
    if (fire) s = 2.0f * t;
    else if (t > SmokeTime) s = 1.5f * t;
    MainController* controller = MainController::Instance();
    if (controller) {
        if (InGameUI* ui = controller->gameUi.Get()) ui->SetScore(std::trunc(s));
    }
    OffTrackCheck(GetWorld().GetTime().DeltaTime());
}

void PlayerController::OffTrackCheck(float dt) {
    const platform::Physics& physics = GetWorld().GetSystem<platform::Physics>();
    const TrikeVehicle* vehicle = Vehicle.Get();
    // The trike's root stays where it was placed while its sphere rolls; the heading
    // follows the sphere, so the sweeps start there.
    const platform::Transform& from = vehicle && vehicle->Vehicle ? *vehicle->Vehicle : GetTransform();
    const platform::Vector3 p = from.Position();
    platform::RaycastHit hit;
    if (physics.SphereCast(p, kSweepRadius, -from.Up(), hit, kSweepDistance)) {
        _offRoadAcc = 0;
        return;
    }
    // Ahead means along the sphere's motion, not the heading. A trike at rest has no such
    // direction, so this sweep is skipped for it.
    const platform::Vector3 velocity =
        vehicle && vehicle->Sphere ? vehicle->Sphere->Velocity() : platform::Vector3::Zero();
    if (velocity.SqrMagnitude() > 0 &&
        physics.SphereCast(p, kSweepRadius, velocity.Normalized(), hit, kSweepDistance)) {
        _offRoadAcc = 0;
        return;
    }
    const RaceCompetitor* competitor = Competitor();
    // Compares squares to avoid a root: 15 m becomes 225. Being near the path only pauses the
    // timer, whereas a sweep hit clears it, so 0.6 s off, a spell near the path and another 0.5 s
    // off exceed the 1 s limit.
    if (competitor && competitor->minDistanceToSegmentSqr < offRoadDistance * offRoadDistance) return;
    _offRoadAcc += dt;
    if (_offRoadAcc > maxOffRoadTime) {
        if (MainController* controller = MainController::Instance()) controller->GameOver(FailReason::Crash());
        // Starting over keeps GameOver from being called again on the very next frame.
        _offRoadAcc = 0;
    }
}

void PlayerController::Stop() {
    if (TrikeVehicle* vehicle = Vehicle.Get()) vehicle->Stop();
}

float PlayerController::GetRaceProgress() const {
    const RaceCompetitor* competitor = Competitor();
    if (!competitor || !competitor->lastSegment) return 0.0f;
    const RacetrackCurve* curve = competitor->lastSegment->Curve.Get();
    if (!curve) return 0.0f;
    const float total = curve->Track().Path()->TotalLength();
    // A path without length gives 0 instead of a division by zero; 300 m of a 1200 m path gives
    // 0.25.
    return total > 0 ? competitor->trackDistance / total : 0.0f;
}

void PlayerController::EnemyKickedOff() {
    const RaceCompetitor* competitor = Competitor();
    if (competitor && competitor->isFinished) return;
    // A scene without the screens kit shows no message (Instance() would throw); said once,
    // so that a scene that lost its screens does not hide the knock-outs silently.
    if (!GetWorld().FindObjectOfType<QuorvikProtoUI::Core::ProtoUIManager>()) {
        if (!_warnedNoScreens)
            platform::Log::Warning("PlayerController on " + platform::Quoted(Name()) +
                                   " shows no knock-outs: there is no ProtoUIManager (the screens kit) in the scene");
        _warnedNoScreens = true;
        return;
    }
    QuorvikProtoUI::Core::ProtoUIManager::Instance().ShowMessage(kKnockedOutMessage, kMessageSeconds,
                                                                 kMessageVerticalAlignment);
}

void PlayerController::EnableEmitter(platform::ParticleSystem* ps, bool value) {
    // Effects left unset in the configuration arrive here as null.
    if (!ps) return;
    ps->emissionEnabled = value;
    ps->rateOverTimeMultiplier = kEmitterRateMultiplier;
}

// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: PlayerController, the player's control of their trike, beside its
// TrikeVehicle. Every frame while the race is on it feeds the pointer into the trike,
// runs smoke (drift longer than SmokeTime) or fire (longer than FireTime) at the rear
// wheels, adds the drift score to the in-race display and watches for the trike leaving
// the track: with nothing within a 20 m sphere swept 500 m down or ahead, and at least
// offRoadDistance metres from the ranking's nearest sampled path point, for longer than
// maxOffRoadTime seconds, the race is lost with the crash reason. Once the race controller
// locks the input (at the finish) it only brakes the trike. Metres, seconds.
#pragma once

#include <string>

#include "platform/render/particle_system.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "vehicles/trike_vehicle.h"

class RaceCompetitor;

class PlayerController : public platform::Behaviour {
public:
    /// Radius (m) and reach (m) of the two sweeps that look for ground below and ahead.
    static constexpr float kSweepRadius = 20.0f;
    static constexpr float kSweepDistance = 500.0f;
    /// The message shown when a kicked opponent leaves the ground, its seconds on screen
    /// and its height on the screen (share from the bottom).
    static constexpr const char* kKnockedOutMessage = "KNOCKED OUT";
    static constexpr float kMessageSeconds = 1.0f;
    static constexpr float kMessageVerticalAlignment = 0.2f;
    /// Emission rate multiplier the effects run at.
    static constexpr float kEmitterRateMultiplier = 0.1f;

    // Configuration.
    /// Distance (m) from the nearest sampled path point beyond which the trike is off the track.
    float offRoadDistance = 15;
    /// Seconds off the track after which the race is lost.
    float maxOffRoadTime = 1;
    /// Drift seconds above which the smoke runs.
    float SmokeTime = 1;
    /// Drift seconds above which the fire runs instead of the smoke.
    float FireTime = 2;
    platform::Ref<platform::ParticleSystem> SmokeLeft;
    platform::Ref<platform::ParticleSystem> SmokeRight;
    platform::Ref<platform::ParticleSystem> FireLeft;
    platform::Ref<platform::ParticleSystem> FireRight;

    // State.
    /// The trike on this object, found at start.
    platform::Ref<TrikeVehicle> Vehicle;
    /// Set by the race controller when the player has crossed the finish: the trike then
    /// only brakes.
    bool inputLocked = false;

    template <class V> void Fields(V& v) {
        v("offRoadDistance", offRoadDistance);
        v("maxOffRoadTime", maxOffRoadTime);
        v("SmokeTime", SmokeTime);
        v("FireTime", FireTime);
        v("SmokeLeft", SmokeLeft);
        v("SmokeRight", SmokeRight);
        v("FireLeft", FireLeft);
        v("FireRight", FireRight);
    }

    void Start() override;
    void Update() override;

    void SetUserInputLock(bool value) { inputLocked = value; }
    /// Brakes the trike once (TrikeVehicle::Stop).
    virtual void Stop();
    /// A hook the race controller calls when the race is lost by a crash; it does nothing.
    virtual void WreckBody() {}
    /// The share of the track covered: the racer's track distance over the path's total
    /// length; 0 before the ranking has placed the racer.
    virtual float GetRaceProgress() const;
    /// A kicked opponent left the ground: "KNOCKED OUT" on the screen, unless finished. In
    /// a scene without the screens kit nothing is shown, and the first such call logs a
    /// warning.
    void EnemyKickedOff();
    /// Switches the effect's emission on or off, at the rate multiplier 0.1.
    static void EnableEmitter(platform::ParticleSystem* ps, bool value);

    RaceCompetitor* Competitor() const;
    /// Seconds accumulated off the track.
    float OffRoadTime() const { return _offRoadAcc; }

private:
    void LockedFrame();
    void RacingFrame();
    void OffTrackCheck(float dt);

    platform::Ref<platform::Component> _competitor;
    float _offRoadAcc = 0;
    // The missing screens kit has been reported.
    bool _warnedNoScreens = false;
};

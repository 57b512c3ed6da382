/*
 * Turns wall readings into steering for a trike, afresh each frame. Start looks up the trike on
 * the same object, and Update does nothing if there was none. Otherwise Update picks one origin
 * and heading, casts the five sensors from them, lets SensorSum fold the readings into a signed
 * value and hands the scaled result to the trike.
 */
#include "vehicles/trike_vehicle_ai_v2.h"

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "vehicles/trike_vehicle_ai.h"

TRIKE_COMPONENT(TrikeVehicleAIv2);

namespace {

// The weight of a reading: 1 at the ray's origin, 0 at its end.
float Nearness(const SensorInfo& reading, const TrikeSensor& sensor) {
    // Called only for rays that hit, which keeps a sensor of length 0 out of the division. A wall
    // 1 m away on a 4 m ray gives 1 - 1/4 = 0.75.
    return 1.0f - reading.distance / sensor.distance;
}

}  // namespace

void TrikeVehicleAIv2::Start() {
    _vehicle = GetComponent<TrikeVehicle>();
    // Said once, here: otherwise the driver would silently steer nothing.
    if (!_vehicle)
        platform::Log::Warning("TrikeVehicleAIv2 on " + platform::Quoted(Name()) +
                               " drives nothing: there is no TrikeVehicle on the object");
    if (auto* agent = GetComponent<platform::NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* pathDriver = GetComponent<TrikeVehicleAI>()) pathDriver->SetEnabled(false);
}

float TrikeVehicleAIv2::SensorSum(const SensorInfo& F, const SensorInfo& L, const SensorInfo& R, const SensorInfo& SL,
                                  const SensorInfo& SR) const {
    float s = 0;
    // The forward ray is only a gate: its distance has no effect on the sum.
    if (F.hit) {
        const float wL = L.hit ? turnImpact * Nearness(L, turnLeftSensor) : 0.0f;
        const float wR = R.hit ? turnImpact * Nearness(R, turnRightSensor) : 0.0f;
        // The nearer wall sets the sign, both weights the size. With 4 m diagonals, turnImpact 1,
        // L at 1 m and R at 3 m, s = 0.75 + 0.25 = 1; swapped distances give -1.
        if (L.hit && R.hit) {
            if (L.distance < R.distance) s = wL + wR;
            else if (R.distance < L.distance) s = -(wL + wR);
        } else if (L.hit) {
            s = wL;
        } else if (R.hit) {
            s = -wR;
        }
    }
    if (SL.hit) s += sideImpact * Nearness(SL, sideLeftSensor);
    if (SR.hit) s -= sideImpact * Nearness(SR, sideRightSensor);
    return s;
}

void TrikeVehicleAIv2::Update() {
    TrikeVehicle* vehicle = _vehicle.Get();
    if (vehicle == nullptr) return;
    platform::Vector3 origin = GetTransform().Position();
    platform::Vector3 forward = GetTransform().Forward();
    // Origin and heading fall back separately, so a trike with a sphere but no model still senses
    // from the sphere.
    if (vehicle->Sphere) origin = vehicle->Sphere->Position();
    if (vehicle->Model) forward = vehicle->Model->Forward();
    else if (vehicle->Vehicle) forward = vehicle->Vehicle->Forward();

    const platform::Physics& physics = GetWorld().GetSystem<platform::Physics>();
    const SensorInfo F = forwardSensor.Update(physics, origin, forward);
    const SensorInfo L = turnLeftSensor.Update(physics, origin, forward);
    const SensorInfo R = turnRightSensor.Update(physics, origin, forward);
    const SensorInfo SL = sideLeftSensor.Update(physics, origin, forward);
    const SensorInfo SR = sideRightSensor.Update(physics, origin, forward);
    vehicle->Steer(SensorSum(F, L, R, SL, SR) * totalImpact);
    vehicle->Throttle(1);
}

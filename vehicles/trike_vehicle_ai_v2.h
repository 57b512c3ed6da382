// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: TrikeVehicleAIv2, the sensor driver of a computer-driven trike. It drives at
// full throttle and steers away from the track's walls, which it feels with five rays
// (TrikeSensor): one ahead, two forward diagonals and two to the sides. Every frame:
//
//   s = 0
//   if the forward ray hits a wall:
//       wL = turnImpact × (1 − L.distance / turnLeftSensor.distance)    (0 at the ray's end,
//       wR = turnImpact × (1 − R.distance / turnRightSensor.distance)    turnImpact at its origin)
//       both diagonals hit:  s = +(wL + wR) when the left wall is nearer, −(wL + wR) when the
//                            right one is, 0 when they are equally near
//       only the left hits:  s = wL;  only the right: s = −wR
//   side left hits:  s += sideImpact × (1 − SL.distance / sideLeftSensor.distance)
//   side right hits: s −= sideImpact × (1 − SR.distance / sideRightSensor.distance)
//   Steer(s × totalImpact), Throttle(1)        (the trike clamps steer to [−1, 1])
//
// Positive steer turns right. The side rays push away from a near wall at all times; the
// diagonals take part only while a wall lies ahead.
//
// Where the rays start: a trike's own object stays where it was placed (its sphere and
// heading move), so the driver senses from the trike's body: the rays start at the
// sphere's centre, 1 m above the road, halfway up the walls' colliders, and their forward
// axis is the visible model's, which follows the slope of the road and the trike's yaw, so
// on a climb or a drop the rays run along the road instead of into it or over the walls.
// Turned about world up, every ray keeps that pitch: a side ray on a climb of θ rises
// 4 m × tan θ by the time it reaches a wall 4 m away, which the walls' 2 m colliders
// still catch from 1 m up on climbs of up to about 14°. A trike without those parts
// senses from this object's transform.
//
// When it starts it switches off the path driver (TrikeVehicleAI) and the navigation
// agent on its object, so that only the sensor steering runs.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "vehicles/trike_sensor.h"
#include "vehicles/trike_vehicle.h"

class TrikeVehicleAIv2 : public platform::Behaviour {
public:
    /// Weight of the two forward-diagonal sensors.
    float turnImpact = 1;
    /// Weight of the two side sensors.
    float sideImpact = 1;
    /// Factor on the summed steering value.
    float totalImpact = 1;
    /// The five sensors; a sensor left at length 0 never hits.
    TrikeSensor forwardSensor;
    TrikeSensor turnLeftSensor;
    TrikeSensor turnRightSensor;
    TrikeSensor sideLeftSensor;
    TrikeSensor sideRightSensor;

    template <class V> void Fields(V& v) {
        v("turnImpact", turnImpact);
        v("sideImpact", sideImpact);
        v("totalImpact", totalImpact);
        v("forwardSensor", forwardSensor);
        v("turnLeftSensor", turnLeftSensor);
        v("turnRightSensor", turnRightSensor);
        v("sideLeftSensor", sideLeftSensor);
        v("sideRightSensor", sideRightSensor);
    }

    /// Finds the trike and switches the path driver and the navigation agent off.
    void Start() override;
    /// Senses the walls and sets the trike's steer and throttle.
    void Update() override;

    /// The steering value the five readings give, before totalImpact (see the top of this file).
    float SensorSum(const SensorInfo& F, const SensorInfo& L, const SensorInfo& R, const SensorInfo& SL,
                    const SensorInfo& SR) const;

private:
    platform::Ref<TrikeVehicle> _vehicle;
};

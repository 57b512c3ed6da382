// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: TrikeSensor, one feeler of the sensor driver (TrikeVehicleAIv2): a ray of a
// given length, turned a given angle about world up from a forward axis, that reports the
// nearest track wall it touches. Only colliders on the "TrackBoundaries" layer count: the
// road, other trikes and decorations are not walls. Triggers count as the physics'
// queriesHitTriggers says. Metres and degrees.
#pragma once

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/fields/codec.h"

namespace platform {
class Physics;
class Transform;
}  // namespace platform

/// The result of one sensor cast.
struct SensorInfo {
    /// Whether a wall lies within the ray's length.
    bool hit = false;
    /// From the ray's origin to the hit point, metres; 0 when nothing was hit.
    float distance = 0;
};

/// One ray sensor, configured in the scene and held by value in its driver.
struct TrikeSensor {
    /// What a scene file may give as a sensor's length.
    static constexpr platform::FieldRange kDistanceRange{0.0, 1000.0, "a sensor's length", "m"};

    /// The ray's length, metres. A sensor of length 0 never hits.
    float distance = 0;
    /// Degrees about world up from the forward axis, positive to the right.
    float angle = 0;

    template <class V> void Fields(V& v) {
        v("distance", distance, kDistanceRange);
        v("angle", angle);
    }

    /// The ray's direction: forward turned by angle degrees about world up (unit length
    /// when forward is).
    platform::Vector3 Direction(platform::Vector3 forward) const;

    /// Casts from the transform's position along its forward axis turned by angle, against
    /// the walls of the transform's world.
    SensorInfo Update(const platform::Transform& transform) const;
    /// The same cast from an origin along a forward axis, in the given physics.
    SensorInfo Update(const platform::Physics& physics, platform::Vector3 origin, platform::Vector3 forward) const;
};

#include "vehicles/trike_sensor.h"

#include "platform/physics/physics.h"
#include "platform/scene/layers.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

platform::Vector3 TrikeSensor::Direction(platform::Vector3 forward) const {
    return platform::Quaternion::AngleAxis(angle, platform::Vector3::Up()) * forward;
}

SensorInfo TrikeSensor::Update(const platform::Transform& transform) const {
    return Update(transform.GetWorld().GetSystem<platform::Physics>(), transform.Position(), transform.Forward());
}

SensorInfo TrikeSensor::Update(const platform::Physics& physics, platform::Vector3 origin,
                               platform::Vector3 forward) const {
    // A ray of no length reaches nothing (a cast of length 0 could still report a wall the
    // origin touches).
    if (!(distance > 0.0f)) return {};
    static const int walls = platform::LayerMaskOf({"TrackBoundaries"});
    platform::RaycastHit hit;
    if (!physics.Raycast(origin, Direction(forward), hit, distance, walls)) return {};
    return {true, hit.distance};
}

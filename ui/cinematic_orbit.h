// CinematicOrbit: swings a virtual camera from side to side around its follow target. The
// follow offset's horizontal part turns on a circle of radius start offset z, up to
// maxAngle either side of the starting direction, on real time, so it goes on while the
// game is paused. Sits on the virtual camera's own object.
#pragma once

#include "platform/camera/follow_offset.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"

class CinematicOrbit : public platform::Behaviour {
public:
    /// The widest swing either side, degrees.
    float maxAngle = 45;
    /// Angular rate of the swing's sine, radians per second of real time.
    float speed = 1;

    template <class V> void Fields(V& v) {
        v("maxAngle", maxAngle);
        v("speed", speed);
    }

    void Start() override;
    void Update() override;

    /// The offset's angle from the x axis now, radians.
    float CurrentAngle() const { return _currentAngle; }

private:
    platform::Ref<platform::VirtualCamera> _cam;
    platform::Ref<platform::FollowOffset> _transposer;
    float _currentAngle = 0;
    platform::Vector3 _start;
};

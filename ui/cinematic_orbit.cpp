/*
 * Start stores the camera's follow offset, and Update rebuilds its x and z from that stored value,
 * so errors do not build up from frame to frame.
 */
#include "ui/cinematic_orbit.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/mathf.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(CinematicOrbit);

namespace {

// π/2 in single precision: the angle of the starting direction, straight along z.
constexpr float kHalfPi = 1.5707964f;

}  // namespace

void CinematicOrbit::Start() {
    _cam = GetComponent<platform::VirtualCamera>();
    _transposer = _cam ? _cam->GetFollowOffset() : nullptr;
    if (_transposer) _start = _transposer->followOffset;
    else
        platform::Log::Error(fmt::format("CinematicOrbit on {}: the object has no VirtualCamera with a FollowOffset",
                                         platform::DoubleQuoted(Name())));
}

void CinematicOrbit::Update() {
    platform::FollowOffset* transposer = _transposer.Get();
    if (!transposer) return;
    // With maxAngle 45, the angle swings between 45 and 135 degrees. For a start z of -10, the 135
    // degree end gives x = 7.07 and z = -7.07.
    const float a = std::sin(GetWorld().GetTime().RealTime() * speed) * maxAngle * platform::Mathf::Deg2Rad + kHalfPi;
    _currentAngle = a;
    transposer->followOffset =
        platform::Vector3(std::cos(a) * _start.z, transposer->followOffset.y, std::sin(a) * _start.z);
}

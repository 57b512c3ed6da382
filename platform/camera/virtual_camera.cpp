/*
 * Ties a camera's enabled state to its membership in the director's list and computes its
 * placement when the director asks for it. Both hooks look the director up in the world and do
 * nothing if there is none. Body and noise are looked up on each call, not cached here.
 */
#include "platform/camera/virtual_camera.h"

#include "platform/camera/camera_director.h"
#include "platform/camera/camera_noise.h"
#include "platform/camera/follow_offset.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace platform {

TRIKE_COMPONENT(VirtualCamera);

namespace {

// A look-at target closer than this (metres, squared) gives no direction to turn to.
constexpr float kMinAimDistanceSqr = 1e-10f;

}  // namespace

void VirtualCamera::OnEnable() {
    if (CameraDirector* director = GetWorld().FindSystem<CameraDirector>()) director->Join(*this);
}

void VirtualCamera::OnDisable() {
    if (CameraDirector* director = GetWorld().FindSystem<CameraDirector>()) director->Leave(*this);
}

FollowOffset* VirtualCamera::GetFollowOffset() const { return GetComponent<FollowOffset>(); }

CameraNoise* VirtualCamera::GetNoise() const { return GetComponent<CameraNoise>(); }

bool VirtualCamera::IsLive() const {
    // Makes a fresh pick instead of reading LiveCamera(), so the answer can change before the
    // director's next step has moved the main camera.
    const CameraDirector* director = GetWorld().FindSystem<CameraDirector>();
    return director && director->ActiveVirtualCamera() == this;
}

void VirtualCamera::UpdatePlacement(float dt, bool snap) {
    Transform& self = GetTransform();
    Vector3 position = self.Position();
    const FollowOffset* body = GetFollowOffset();
    if (const Transform* target = follow.Get(); target && body && body->Enabled()) {
        const Vector3 desired = body->DesiredPosition(*target);
        position = snap ? desired : body->Damp(position, desired, dt);
        self.SetPosition(position);
    }
    if (const Transform* aim = lookAt.Get()) {
        // Aims from the position just computed above; the one from before the move would leave the
        // turn a frame behind.
        const Vector3 direction = aim->Position() - position;
        // The limit is a distance of 0.00001 m; at or below it the rotation is left as it was.
        if (direction.SqrMagnitude() > kMinAimDistanceSqr)
            self.SetRotation(Quaternion::LookRotation(direction, Vector3::Up()));
    }
}

}  // namespace platform

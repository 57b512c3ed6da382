// CameraDirector: the system that films the frame. Each frame, after every late step, it
// picks the active virtual camera, moves it (follow, aim) and puts the main camera
// (Camera::Main) where it is, with its noise added. No blends: a change of active camera
// cuts. Part of the virtual cameras room (virtual_camera.h).
//
// The active camera is the enabled VirtualCamera on an active object with the highest
// priority; of equal priorities, the one enabled most recently (so enabling a camera of
// the same priority takes the picture over). Only the active camera is moved; a camera
// that becomes active is put straight at its place, without damping, so a cut shows no
// glide. With no active camera, or no main camera, the main camera is left alone.
#pragma once

#include <cstdint>

#include "platform/camera/virtual_camera.h"
#include "platform/scene/component_list.h"
#include "platform/scene/system.h"

namespace platform {

class CameraDirector : public System {
public:
    /// The virtual camera the director films from now, or nullptr.
    VirtualCamera* ActiveVirtualCamera() const;
    /// The camera the last step filmed from, or nullptr.
    VirtualCamera* LiveCamera() const { return _live.Get(); }

    /// Called by VirtualCamera as it is enabled and disabled.
    void Join(VirtualCamera& camera);
    void Leave(VirtualCamera& camera);

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Cameras; }
    /// Moves the active camera by dt seconds (the frame's game time) and places the main camera.
    void Step(World& world, FramePhase phase, float dt) override;

private:
    mutable ComponentList<VirtualCamera> _cameras;
    Ref<VirtualCamera> _live;
    uint64_t _activations = 0;
};

}  // namespace platform

// Virtual cameras: placements the main camera can be filmed from. A VirtualCamera on its
// own scene object describes a shot — whom it follows, what it looks at, how much it
// matters (priority) — and the CameraDirector (camera_director.h) puts the main camera
// (Camera::Main) where the active virtual camera is, every frame after all late steps.
// Body and noise are components beside the VirtualCamera on the same object:
//   - FollowOffset (follow_offset.h): the position, as the follow target plus an offset
//     turned with the target's yaw, with damping;
//   - CameraNoise (camera_noise.h): smooth shake on top of the placement, scaled by an
//     amplitude gain and a frequency gain that game code may write every frame.
//
// The virtual camera's own transform is its state: the director moves it to the follow
// position and turns it to the look-at target, then copies it, with the noise added, to
// the main camera. Put a VirtualCamera on an object of its own, not on the main camera's:
// there the noise would feed back into the next frame's placement.
//
// Targets are weak and may be set or cleared at run time. Without a follow target (or
// without a FollowOffset) the camera keeps its position; without a look-at target it
// keeps its rotation: clearing both freezes the shot where it is while its subject moves
// on. Lens settings (the field of view) stay the main camera's own: the director writes
// only position and rotation.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

namespace platform {

class FollowOffset;
class CameraNoise;

class VirtualCamera : public Component {
public:
    /// Higher wins when the director picks the active camera.
    int priority = 10;
    /// The transform the camera's position follows (through its FollowOffset), or none.
    Ref<Transform> follow;
    /// The transform the camera turns to face, or none.
    Ref<Transform> lookAt;

    template <class V> void Fields(V& v) {
        v("priority", priority);
        v("follow", follow);
        v("lookAt", lookAt);
    }

    /// A virtual camera has no frame steps of its own: the director moves it.
    bool IsBehaviour() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    /// The follow-offset body on this camera's object, or nullptr.
    FollowOffset* GetFollowOffset() const;
    /// The noise on this camera's object, or nullptr.
    CameraNoise* GetNoise() const;
    /// This camera is the one the director picks now.
    bool IsLive() const;

    /// Moves this camera's transform for one frame of dt seconds: to its follow position
    /// (without damping when `snap`, as when it has just become the active camera), then
    /// turned to its look-at target. Called by the director.
    void UpdatePlacement(float dt, bool snap);

private:
    friend class CameraDirector;
    // Set by the director when this camera joins it: later activations count higher, and
    // of equal priorities the camera activated last wins.
    uint64_t _activation = 0;
};

}  // namespace platform

/*
 * Keeps the list of joined cameras and, on each step, picks one, moves it, shakes it and copies
 * the result to the main camera, in that order. The noise changes only local copies of the
 * placement, so the virtual camera's own transform stays free of shake.
 */
#include "platform/camera/camera_director.h"

#include "platform/camera/camera_noise.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"

namespace platform {

VirtualCamera* CameraDirector::ActiveVirtualCamera() const {
    VirtualCamera* best = nullptr;
    _cameras.ForEach([&](VirtualCamera& c) {
        // Activation numbers are unique, so list order cannot decide: priorities 10, 10, 5 with
        // activations 1, 3, 4 give the second camera.
        if (!best || c.priority > best->priority || (c.priority == best->priority && c._activation > best->_activation))
            best = &c;
    });
    return best;
}

void CameraDirector::Join(VirtualCamera& camera) {
    camera._activation = ++_activations;
    _cameras.Add(camera);
}

void CameraDirector::Leave(VirtualCamera& camera) { _cameras.Remove(camera); }

void CameraDirector::Step(World& world, FramePhase /*phase*/, float dt) {
    VirtualCamera* active = ActiveVirtualCamera();
    const bool cut = active != _live.Get();
    // Stored even when null, so a camera picked after a gap with none counts as a cut.
    _live = active;
    if (!active) return;
    active->UpdatePlacement(dt, cut);

    Vector3 position = active->GetTransform().Position();
    Quaternion rotation = active->GetTransform().Rotation();
    if (CameraNoise* noise = active->GetNoise(); noise && noise->Enabled()) {
        noise->Advance(dt);
        noise->Apply(position, rotation);
    }
    if (Camera* main = Camera::Main(world)) main->GetTransform().SetPositionAndRotation(position, rotation);
}

}  // namespace platform

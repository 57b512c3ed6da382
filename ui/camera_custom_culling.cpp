/*
 * Copies a second camera's culling matrix onto the main camera at each update.
 */
#include "ui/camera_custom_culling.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(CameraCustomCulling);

void CameraCustomCulling::Start() {
    if (platform::Camera* other = cullingCamera.Get()) other->GetSceneObject().SetActive(false);
}

void CameraCustomCulling::Update() {
    platform::Camera* other = cullingCamera.Get();
    platform::Camera* main = platform::Camera::Main(GetWorld());
    // Skipped when the culling camera is itself the main camera.
    if (other && main && main != other) main->SetCullingMatrix(other->CullingMatrix());
}

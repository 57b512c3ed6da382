// CameraCustomCulling: lends the main camera another camera's culling, so the main camera
// draws what that camera would see (from where the main camera is). The other camera's
// object is deactivated at start: it only supplies its view.
#pragma once

#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"

class CameraCustomCulling : public platform::Behaviour {
public:
    platform::Ref<platform::Camera> cullingCamera;

    template <class V> void Fields(V& v) { v("cullingCamera", cullingCamera); }

    void Start() override;
    void Update() override;
};

// Cameras: where the frame is seen from. A Camera on a scene object looks along the
// object's forward (+z) with its up (+y); the render system draws every enabled camera
// on an active object, lowest depth first, each into the whole screen.
//
// Conventions: our space is left-handed (x right, y up, z forward). The view matrix
// (WorldToCameraMatrix) flips z so that the camera looks down −z, as GL expects; the
// projection matrix maps the view frustum to GL clip space (z from −w to w). Screen
// points are in pixels with the origin at the bottom-left corner; viewport points run
// from 0 to 1 over the screen. The z of a screen or viewport point is the distance in
// metres in front of the camera along its forward.
//
// Main(world) is the first enabled camera on an active object tagged "MainCamera"; a
// world may have none (a level scene runs frames before the game scene is loaded), and
// callers must expect that.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/color.h"
#include "platform/core/matrix4x4.h"
#include "platform/core/vector3.h"
#include "platform/fields/enum_names.h"
#include "platform/render/layer_mask.h"
#include "platform/scene/component.h"

namespace platform {

/// What a camera fills the screen with before it draws.
enum class CameraClearFlags {
    /// The sky colour of the scene's RenderSettings (or the background colour without one).
    Skybox = 1,
    /// The camera's background colour.
    SolidColor = 2,
    /// Keeps the colours of the cameras drawn before; clears only depth.
    Depth = 3,
    /// Clears nothing.
    Nothing = 4,
};

class Camera : public Component {
public:
    /// The tag that marks the main camera's object.
    static constexpr const char* kMainCameraTag = "MainCamera";

    /// Vertical field of view in degrees (perspective cameras), 1 to 179.
    float fieldOfView = 60.0f;
    /// Distance of the near and far clip planes in front of the camera, metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Orthographic projection instead of perspective: orthographicSize is half the
    /// height of the view in metres.
    bool orthographic = false;
    float orthographicSize = 5.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// Colour for CameraClearFlags::SolidColor.
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1.0f);
    /// Draw order among cameras: lower depth first, later cameras draw over it.
    float depth = 0.0f;
    /// Layers this camera draws: bit n set draws objects on layer n.
    LayerMask cullingMask = LayerMask::Everything();

    template <class V> void Fields(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
        v("depth", depth);
        v("cullingMask", cullingMask);
    }

    /// Cameras have no frame steps of their own.
    bool IsBehaviour() const override { return false; }

    /// The first enabled camera on an active object tagged "MainCamera" (creation order),
    /// or nullptr.
    static Camera* Main(World& world);

    /// Screen size in pixels (the render system's, 540×960 before a window reports one).
    int PixelWidth() const;
    int PixelHeight() const;
    /// Width over height of the screen.
    float Aspect() const;

    /// World to camera space, with z flipped so that the camera looks down −z.
    Matrix4x4 WorldToCameraMatrix() const;
    /// Camera space to GL clip space (perspective or orthographic from the fields above).
    Matrix4x4 ProjectionMatrix() const;
    /// ProjectionMatrix() · WorldToCameraMatrix().
    Matrix4x4 ViewProjectionMatrix() const;

    /// The matrix the render system culls with: ViewProjectionMatrix() unless a custom one
    /// was set. A custom matrix changes which renderers are drawn, not where.
    Matrix4x4 CullingMatrix() const;
    void SetCullingMatrix(const Matrix4x4& worldToClip) { _customCulling = worldToClip; }
    void ResetCullingMatrix() { _customCulling.reset(); }
    bool HasCustomCullingMatrix() const { return _customCulling.has_value(); }

    /// Whether this camera draws objects on the layer (0 to 31).
    bool DrawsLayer(int layer) const { return cullingMask.Contains(layer); }

    /// World point to screen pixels (origin bottom-left); z is the distance in front of
    /// the camera in metres (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Screen pixels and a distance in front of the camera (z, metres) to a world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// World point to viewport coordinates (0 to 1 over the screen, z in metres).
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// Viewport coordinates and a distance in front of the camera (z, metres) to a world point.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    /// Screen pixels to viewport coordinates (z kept).
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    /// Viewport coordinates to screen pixels (z kept).
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

private:
    std::optional<Matrix4x4> _customCulling;
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::CameraClearFlags, Skybox, SolidColor, Depth, Nothing);

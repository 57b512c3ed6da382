/*
 * Finds the main camera and builds its view, projection and culling matrices from the transform,
 * the projection fields and the screen size. The view and projection matrices are computed anew on
 * each call, so a changed field acts at once; only a custom culling matrix is stored. Point
 * conversions go through viewport coordinates: world to viewport uses the matrices, while the way
 * back works directly in the transform's axes.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/mathf.h"
#include "platform/render/render_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace platform {

TRIKE_COMPONENT(Camera);

namespace {

// Smallest w (or view depth) that a projection divides by; closer points are pushed out
// to it instead of dividing by zero.
constexpr float kMinDivisor = 1e-7f;

// Keeps the sign of w, so a point just behind the camera stays behind it: −1e-9 becomes −1e-7,
// while 0 becomes +1e-7.
float SafeDivisor(float w) {
    if (std::fabs(w) >= kMinDivisor) return w;
    return w < 0.0f ? -kMinDivisor : kMinDivisor;
}

}  // namespace

Camera* Camera::Main(World& world) {
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->Enabled() && c->GetSceneObject().CompareTag(kMainCameraTag)) return c;
    return nullptr;
}

int Camera::PixelWidth() const {
    const RenderSystem* rs = GetWorld().FindSystem<RenderSystem>();
    return rs ? rs->ScreenWidth() : RenderSystem::kDefaultWidth;
}

int Camera::PixelHeight() const {
    const RenderSystem* rs = GetWorld().FindSystem<RenderSystem>();
    return rs ? rs->ScreenHeight() : RenderSystem::kDefaultHeight;
}

// The casts come before the division; as integers, 540 / 960 would give 0 instead of 0.5625.
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // The scale is left at one, so that a scaled camera object does not stretch the picture.
    const Matrix4x4 worldFromCamera = Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One());
    // Our cameras look along +z; GL's look along −z.
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * worldFromCamera.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float n = nearClipPlane;
    const float f = farClipPlane;
    const float aspect = Aspect();
    Matrix4x4 p = Matrix4x4::Zero();
    if (orthographic) {
        p.m[0][0] = 1.0f / (orthographicSize * aspect);
        p.m[1][1] = 1.0f / orthographicSize;
        p.m[2][2] = -2.0f / (f - n);
        p.m[2][3] = -(f + n) / (f - n);
        p.m[3][3] = 1.0f;
        return p;
    }
    const float cot = 1.0f / std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    p.m[0][0] = cot / aspect;
    p.m[1][1] = cot;
    // At eye z = −n the two z terms give clip z = −n with w = n, a depth of −1; at −f they give f
    // with w = f, a depth of 1.
    p.m[2][2] = -(f + n) / (f - n);
    p.m[2][3] = -2.0f * f * n / (f - n);
    p.m[3][2] = -1.0f;
    return p;
}

Matrix4x4 Camera::ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

Matrix4x4 Camera::CullingMatrix() const { return _customCulling ? *_customCulling : ViewProjectionMatrix(); }

// In perspective w is the distance in front of the camera. Behind it w is negative, which mirrors
// x and y, so check the sign of z before using them.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Matrix4x4 view = WorldToCameraMatrix();
    const Vector3 eye = view.MultiplyPoint3x4(world);
    const Vector4 clip = ProjectionMatrix() * Vector4(eye.x, eye.y, eye.z, 1.0f);
    const float w = orthographic ? 1.0f : SafeDivisor(clip.w);
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

// Undoes WorldToViewportPoint without inverting a matrix. With a 60° field of view and z = 10,
// half the height is 10 · tan 30° ≈ 5.77 m, so viewport y = 1 lies 5.77 m above the axis.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const float ndcX = viewport.x * 2.0f - 1.0f;
    const float ndcY = viewport.y * 2.0f - 1.0f;
    const float aspect = Aspect();
    // Half the view's height at distance z (perspective) or at any distance (orthographic).
    const float halfHeight =
        orthographic ? orthographicSize : viewport.z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const Vector3 local(ndcX * halfHeight * aspect, ndcY * halfHeight, viewport.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

}  // namespace platform

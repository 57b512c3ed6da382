// Camera maths and the main camera: screen and viewport conversions both ways, the GL
// projection with its z flip, and Main with none, a disabled or an untagged camera.
#include <gtest/gtest.h>

#include "tests/platform/render/render_fixture.h"

namespace platform {
namespace {

using render_test::RenderScene;

void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Camera, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    RenderScene s;
    EXPECT_EQ(Camera::Main(s.w.world), nullptr);
    Camera& untagged = s.AddCamera("Untagged", false);
    EXPECT_EQ(Camera::Main(s.w.world), nullptr);
    Camera& first = s.AddCamera("First");
    Camera& second = s.AddCamera("Second");
    EXPECT_EQ(Camera::Main(s.w.world), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(s.w.world), &second);
    second.GetSceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(s.w.world), nullptr);
    (void)untagged;
}

TEST(Camera, ScreenPointsHaveTheirOriginBottomLeftAndDepthInMetres) {
    RenderScene s;
    Camera& cam = s.AddCamera();
    cam.GetTransform().SetPosition({1, 2, 3});
    // Straight ahead lands in the middle of the screen, at its distance.
    ExpectNear(cam.WorldToScreenPoint({1, 2, 13}), {270, 480, 10}, 1e-3f);
    // Up and right on screen are up and right in the world.
    const Vector3 upRight = cam.WorldToScreenPoint({2, 3, 13});
    EXPECT_GT(upRight.x, 270);
    EXPECT_GT(upRight.y, 480);
    // The top edge of the view at distance d is d·tan(fov/2) above the axis.
    const float half = 10 * std::tan(30 * Mathf::Deg2Rad);
    ExpectNear(cam.WorldToScreenPoint({1, 2 + half, 13}), {270, 960, 10}, 1e-2f);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam.WorldToScreenPoint({1, 2, 0}).z, 0);
}

struct RoundTripCase {
    bool orthographic;
    Vector3 position;
    Vector3 euler;
    float fov;
};

TEST(Camera, ScreenToWorldUndoesWorldToScreen) {
    const RoundTripCase cases[] = {
        {false, {0, 0, 0}, {0, 0, 0}, 60},
        {false, {5, -3, 12}, {20, 135, 10}, 35},
        {false, {-40, 8, 2}, {-60, 300, 0}, 90},
        {true, {3, 50, 0}, {90, 0, 0}, 60},
    };
    const Vector3 points[] = {{0, 0, 1}, {270, 480, 5}, {0, 960, 30}, {540, 0, 0.5f}, {123, 456, 250}};
    for (const RoundTripCase& c : cases) {
        RenderScene s;
        Camera& cam = s.AddCamera();
        cam.orthographic = c.orthographic;
        cam.orthographicSize = 20;
        cam.fieldOfView = c.fov;
        cam.GetTransform().SetPosition(c.position);
        cam.GetTransform().SetEulerAngles(c.euler);
        for (Vector3 p : points) {
            const Vector3 world = cam.ScreenToWorldPoint(p);
            ExpectNear(cam.WorldToScreenPoint(world), p, 2e-2f);
            // Depth is the distance along the camera's forward.
            EXPECT_NEAR(Vector3::Dot(world - c.position, cam.GetTransform().Forward()), p.z, 1e-3f);
        }
        ExpectNear(cam.ViewportToWorldPoint({0.5f, 0.5f, 7}), c.position + cam.GetTransform().Forward() * 7, 1e-3f);
    }
}

TEST(Camera, ProjectionMapsTheClipPlanesToGlDepthAndFlipsZ) {
    RenderScene s;
    Camera& cam = s.AddCamera();
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 200;
    const Matrix4x4 vp = cam.ViewProjectionMatrix();
    // Our +z (in front) becomes GL's −z: the near plane at NDC −1, the far one at +1.
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 200}).z, 1.0f, 1e-4f);
    EXPECT_NEAR(cam.WorldToCameraMatrix().MultiplyPoint({0, 0, 5}).z, -5.0f, 1e-5f);
    // A wider field of view shows a point closer to the middle.
    const float narrow = cam.WorldToViewportPoint({1, 0, 10}).x;
    cam.fieldOfView = 90;
    EXPECT_LT(cam.WorldToViewportPoint({1, 0, 10}).x, narrow);
    EXPECT_EQ(cam.CullingMatrix(), cam.ViewProjectionMatrix());
}

}  // namespace
}  // namespace platform

#include "app/trikerace_track/gl_preview.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/app/window.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "track/racetrack.h"
#include "track_mesh/racetrack_template_copy.h"

namespace {

// The preview's background (track_preview.cpp's), as the camera's clear colour.
const platform::Color kClear(28 / 255.0f, 36 / 255.0f, 30 / 255.0f, 1);
// Metres the camera stands above the highest point of the path: above every decoration,
// and close enough that a level's distance fog does not wash the picture out.
constexpr float kAboveTrack = 30.0f;

}  // namespace

std::optional<RasterImage> DrawTrackCopiesFromAbove(platform::World& world, Racetrack& track,
                                                    const TrackPreviewView& view, std::string& note) {
    if (!platform::DisplayNamed()) {
        note = "no display for the renderer; the copies are drawn flat";
        return std::nullopt;
    }
    std::unique_ptr<platform::Window> window;
    try {
        window = std::make_unique<platform::Window>(platform::WindowOptions{.title = "trikerace-track preview",
                                                                            .width = view.width,
                                                                            .height = view.height,
                                                                            .hidden = true,
                                                                            .vsync = false});
    } catch (const std::runtime_error& e) {
        note = std::string("no window for the renderer (") + e.what() + "); the copies are drawn flat";
        return std::nullopt;
    }
    platform::RenderSystem& render = world.GetSystem<platform::RenderSystem>();
    // The hidden window only lends its context: the picture is drawn into a framebuffer
    // of the preview's own.
    render.SetBackend(std::make_unique<platform::GlBackend>(world.AssetDirectory(), platform::kDefaultFontPath,
                                                            platform::GlTarget::Offscreen));
    render.SetScreenSize(view.width, view.height);

    // Only the copies are drawn, by this camera alone.
    for (platform::Camera* camera : world.FindObjectsOfType<platform::Camera>()) camera->SetEnabled(false);
    for (platform::Renderer* r : world.FindObjectsOfType<platform::Renderer>())
        if (!r->GetSceneObject().GetComponentInParent<RacetrackTemplateCopy>()) r->SetEnabled(false);

    float top = 0;
    for (const auto& segment : track.Segments()) top = std::max(top, segment->Position.y);
    platform::SceneObject& eye = world.CreateObject("Preview Camera");
    // Looking straight down with track z up the picture and x to the right.
    eye.GetTransform().SetPosition(track.GetTransform().TransformPoint(
        platform::Vector3(static_cast<float>(view.centreX), top + kAboveTrack, static_cast<float>(view.centreZ))));
    eye.GetTransform().SetRotation(track.GetTransform().Rotation() * platform::Quaternion::Euler(90, 0, 0));
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = static_cast<float>(view.metresHigh / 2);
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = top + kAboveTrack + 1000.0f;
    camera.clearFlags = platform::CameraClearFlags::SolidColor;
    camera.backgroundColor = kClear;

    render.Step(world, platform::FramePhase::Render, 0);
    platform::Image shot;
    const bool read = render.Backend().ReadPixels(shot);
    // The GL objects go before the context does.
    render.SetBackend(nullptr);
    if (!read || shot.width != view.width || shot.height != view.height) {
        note = "the renderer's picture could not be read back at the preview's size; the copies are drawn flat";
        return std::nullopt;
    }
    RasterImage image(view.width, view.height, {0, 0, 0});
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const platform::Color32 c = shot.At(x, y);
            image.Set(x, y, {c.r, c.g, c.b});
        }
    return image;
}

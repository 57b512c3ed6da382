// Rendering: the render room draws a world's renderers through the cameras, lit by one
// sun, with the scene's ambient light, sky and fog (light.h). RenderSystem is the world's
// system for it, stepped in FramePhase::Render, after the cameras and tweens have placed
// everything: it steps the particle systems by the frame's scaled time, works out what
// each camera draws (RenderFrame) and hands that to its backend — the null backend unless
// the app gives it another (the GL backend with a window).
//
// Components of the room: Camera, Light, RenderSettings, MeshFilter/MeshRenderer, any
// Renderer that is a MeshSource, ParticleSystem, SpriteRenderer, TextLabel, BlobShadow.
// Renderers are drawn when enabled, on an active object whose layer the camera's culling
// mask holds, and when their world bounds meet the camera's culling frustum. Mesh
// renderers on objects marked static are merged per material and layer into one mesh
// (rebuilt when one of them changes) and drawn as one item.
//
// Not for game rules; nothing here needs a display.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/render_backend.h"
#include "platform/render/render_frame.h"
#include "platform/scene/system.h"

namespace platform {

class RenderSystem : public System {
public:
    /// Screen size before a window reports one: the portrait phone window.
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    RenderSystem();
    ~RenderSystem() override;

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Render; }
    /// Steps the particle systems by dt, builds the frame and draws it.
    void Step(World& world, FramePhase phase, float dt) override;

    /// Replaces the backend (nullptr: the null backend).
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& Backend() { return *_backend; }

    /// Screen size in pixels; values below 1 are taken as 1.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }

    /// Works out what the world's cameras draw now, without drawing it or stepping the
    /// particles (the step does both).
    RenderFrame BuildFrame(World& world);
    /// The canvas overlay of the next frames (drawn over every camera's view; see
    /// OverlayDraw). The canvas system hands it over in the Render phase, before this
    /// system steps; it stays until replaced.
    void SetOverlay(std::vector<OverlayDraw> overlay) { _overlay = std::move(overlay); }
    const std::vector<OverlayDraw>& Overlay() const { return _overlay; }

    /// The frame built by the last step.
    const RenderFrame& LastFrame() const { return _last; }

    /// Static batches made so far (each rebuild of the set counts).
    int StaticBatchBuilds() const { return _staticBuilds; }

private:
    struct StaticBatch;
    struct StaticCache;

    void UpdateStaticBatches(World& world, const std::vector<class MeshRenderer*>& statics);

    std::unique_ptr<RenderBackend> _backend;
    int _width = kDefaultWidth;
    int _height = kDefaultHeight;
    RenderFrame _last;
    std::vector<OverlayDraw> _overlay;
    uint64_t _frames = 0;
    std::unique_ptr<StaticCache> _static;
    int _staticBuilds = 0;
};

}  // namespace platform

// Render backends: what turns a RenderFrame into pixels. The null backend draws nothing
// and needs no display (tests, headless runs, CI); the GL backend (platform/render/gl)
// draws into the current OpenGL context. Backends never decide what is drawn: the
// render system lists it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/render_frame.h"

namespace platform {

class World;

/// An RGBA picture, 8 bits a channel, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// The pixel at (x, y) counted from the top-left corner.
    Color32 At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Short name for messages ("null", "gl").
    virtual std::string Name() const = 0;
    /// Whether this backend makes pictures (the null backend does not).
    virtual bool DrawsPixels() const = 0;
    /// Draws one frame; world gives the asset directory for textures.
    virtual void Draw(const RenderFrame& frame, World& world) = 0;
    /// The picture of the last frame drawn; false when there is none.
    virtual bool ReadPixels(Image& out) {
        (void)out;
        return false;
    }
};

/// Draws nothing; counts what it was given and keeps the last overlay for tests.
class NullBackend : public RenderBackend {
public:
    std::string Name() const override { return "null"; }
    bool DrawsPixels() const override { return false; }
    void Draw(const RenderFrame& frame, World&) override {
        ++_frames;
        _items += static_cast<uint64_t>(frame.ItemCount());
        _batches += static_cast<uint64_t>(frame.BatchCount());
        _overlay = frame.overlay;
    }

    /// Frames, items and batches given so far.
    uint64_t Frames() const { return _frames; }
    uint64_t Items() const { return _items; }
    uint64_t Batches() const { return _batches; }
    /// The canvas overlay of the last frame, in drawing order.
    const std::vector<OverlayDraw>& LastOverlay() const { return _overlay; }

private:
    uint64_t _frames = 0;
    uint64_t _items = 0;
    uint64_t _batches = 0;
    std::vector<OverlayDraw> _overlay;
};

}  // namespace platform

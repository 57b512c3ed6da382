// The OpenGL backend: draws a RenderFrame into the current OpenGL 3.3 core context (the
// window's, platform/app/window.h). The only code of the engine that includes epoxy.
//
// Meshes are uploaded once and again whenever Mesh::Version() changes; opaque surfaces
// are drawn first, material by material, then the blended ones back to front without
// writing depth. Particles face the camera; sprites, text and blob shadows are quads
// built on the CPU each frame. The canvas overlay comes last, over every view, in screen
// pixels without depth. Textures come from PNG (or any stb_image format) files
// under the asset directory; the shaders from assets/shaders. A file that cannot be read
// or compiled is logged with its path and replaced by a magenta stand-in, and the rest of
// the frame is drawn as usual.
//
// Front faces: a triangle (a, b, c) faces along (b − a) × (c − a), which is clockwise on
// screen in our left-handed space; back faces are culled for meshes.
#pragma once

#include <memory>
#include <string>

#include "platform/render/render_backend.h"

namespace platform {

/// Where a GlBackend draws. A window's own buffer is read back only while it is shown: the
/// pixels of a hidden or covered window belong to no one, and a driver may leave them
/// undefined. Offscreen pictures go into a framebuffer object of the frame's size (colour
/// and depth renderbuffers) and are read from there.
enum class GlTarget {
    Window,
    Offscreen,
};

class GlBackend : public RenderBackend {
public:
    /// Needs a current GL context; shaders are read from shaderDirectory (surface.vert and
    /// surface.frag), the font from fontPath (a TrueType file).
    GlBackend(std::string assetDirectory, const std::string& fontPath, GlTarget target = GlTarget::Window);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    std::string Name() const override { return "gl"; }
    bool DrawsPixels() const override { return true; }
    void Draw(const RenderFrame& frame, World& world) override;
    /// Reads the frame just drawn: from the framebuffer object offscreen, else from the
    /// window's back buffer (call before the window swaps).
    bool ReadPixels(Image& out) override;

    /// Meshes held on the GPU now.
    int UploadedMeshCount() const;
    /// Uploads made so far (a changed mesh counts again).
    int UploadCount() const;
    /// Whether the surface shader came from its files (false: the stand-in is in use).
    bool ShaderLoaded() const;

private:
    struct State;
    std::unique_ptr<State> _s;
};

/// The default font: DejaVu Sans Bold from the system's fonts.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace platform

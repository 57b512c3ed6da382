// What one frame draws, as the render system works it out for every backend: per camera
// (lowest depth first) the renderers that pass its culling mask and its frustum, opaque
// ones grouped by material (one batch per run of the same material), transparent ones
// back to front. Backends only draw what is listed here, so the null backend's counts and
// the GL backend's pictures always agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/matrix4x4.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace platform {

enum class DrawKind {
    /// A sub-mesh of a mesh renderer or a mesh source.
    Mesh,
    /// Static renderers of one material merged into one world-space mesh.
    StaticBatch,
    /// A ParticleSystem's live particles as camera-facing quads.
    Particles,
    /// A SpriteRenderer's quad.
    Sprite,
    /// A TextLabel's glyph quads.
    Text,
    /// A BlobShadow's disc.
    BlobShadow,
};

struct DrawItem {
    DrawKind kind = DrawKind::Mesh;
    /// The renderer drawn (nullptr for a static batch).
    const Renderer* renderer = nullptr;
    /// For meshes and batches: the mesh and which sub-mesh.
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    /// The material; nullptr draws with the default material.
    const Material* material = nullptr;
    Matrix4x4 worldFromLocal = Matrix4x4::Identity();
    /// Distance of the renderer's bounds centre in front of the camera, metres.
    float viewDepth = 0.0f;
    /// Position of the material among the frame's materials in first-seen order (the
    /// opaque list is sorted by it).
    int materialOrder = 0;
};

/// One camera's part of the frame.
struct CameraView {
    const Camera* camera = nullptr;
    Matrix4x4 view = Matrix4x4::Identity();
    Matrix4x4 projection = Matrix4x4::Identity();
    /// The camera's world position and axes.
    Vector3 position;
    Vector3 right = Vector3::Right();
    Vector3 up = Vector3::Up();
    Vector3 forward = Vector3::Forward();
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color clearColor = Color::Black();
    /// Opaque surfaces, sorted by material order (stable).
    std::vector<DrawItem> opaque;
    /// Blended surfaces and effects, farthest first (stable).
    std::vector<DrawItem> transparent;

    /// Draw calls this view needs when runs of the same material share one: the number of
    /// material changes along opaque then transparent items (effects count one each).
    int BatchCount() const;
};

/// The light and fog of the frame.
struct FrameEnvironment {
    bool hasSun = false;
    /// Direction the sunlight travels (the light's forward), unit length.
    Vector3 sunDirection = Vector3(0.0f, -1.0f, 0.0f);
    /// Sun colour × intensity.
    Color sunColor = Color::Black();
    /// Blob shadows are drawn (the sun casts shadows).
    bool blobShadows = false;
    Color ambient = Color(0.45f, 0.47f, 0.52f, 1.0f);
    Color sky = Color(0.53f, 0.74f, 0.92f, 1.0f);
    bool fog = false;
    Color fogColor = Color(0.53f, 0.74f, 0.92f, 1.0f);
    float fogStart = 60.0f;
    float fogEnd = 300.0f;
};

/// A picture made at run time rather than read from a file (the canvas's glyph atlas):
/// RGBA, 8 bits a channel, rows from the top. version grows with every change, so a
/// backend re-uploads it only when it changed, and then only the rows that changed since
/// the version it has (ChangedRows).
struct OverlayPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 0;
    /// The version at which the whole picture last changed (made, cleared).
    uint64_t wholeVersion = 0;
    /// For each row, top first, the version at which it last changed; empty when the
    /// picture does not track its rows (every change is then a whole one).
    std::vector<uint64_t> rowVersions;

    /// The band of rows [first, end) that holds every row changed after version `since`:
    /// empty (first == end) when nothing changed, all rows when the whole picture did.
    void ChangedRows(uint64_t since, int& first, int& end) const {
        first = 0;
        end = 0;
        if (since >= version) return;
        end = height;
        if (since < wholeVersion || rowVersions.size() != static_cast<size_t>(height)) return;
        while (first < end && rowVersions[static_cast<size_t>(first)] <= since) ++first;
        while (end > first && rowVersions[static_cast<size_t>(end - 1)] <= since) --end;
    }
};

/// A corner of an overlay triangle: screen pixels (origin bottom-left), texture
/// coordinates (u right, v down from the picture's top row) and a colour that multiplies
/// the texture (alpha included).
struct OverlayVertex {
    Vector2 position;
    Vector2 uv;
    Color color = Color::White();
};

enum class OverlayKind {
    /// An image: a sprite, a flat colour or a rounded rectangle, possibly filled in part.
    Image,
    /// A text label's glyph quads.
    Text,
};

/// One element of an on-screen canvas, drawn over the 3D views as blended triangles
/// without depth. The overlay list is in drawing order: canvases by ascending sort order,
/// inside a canvas parents before children and siblings in order.
struct OverlayDraw {
    OverlayKind kind = OverlayKind::Image;
    /// The component drawn (a UIImage or a UIText of platform/ui).
    const void* source = nullptr;
    /// Sort order of the canvas it belongs to.
    int sortOrder = 0;
    /// Image file under the asset directory; empty: no file.
    std::string texture;
    /// Or a run-time picture (not owned; lives as long as the canvas system); nullptr: none.
    /// With neither, the triangles are drawn in their vertex colours.
    const OverlayPixels* pixels = nullptr;
    /// Triangle list, three vertices each.
    std::vector<OverlayVertex> vertices;
    /// The element's rectangle on screen (axis-aligned bounds of its corners), pixels.
    Vector2 rectMin;
    Vector2 rectMax;
    /// Colour of the element after group opacity (the vertices carry it too).
    Color color = Color::White();
};

struct RenderFrame {
    FrameEnvironment environment;
    std::vector<CameraView> views;
    /// On-screen canvases, drawn after every view (see OverlayDraw).
    std::vector<OverlayDraw> overlay;
    /// Screen size in pixels.
    int width = 0;
    int height = 0;
    /// Counts frames drawn by the system, from 1.
    uint64_t index = 0;

    /// Items over every view, opaque and transparent.
    int ItemCount() const;
    /// Batches over every view.
    int BatchCount() const;
};

}  // namespace platform

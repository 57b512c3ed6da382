#include "app/trikerace_track/track_preview.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/render/mesh_renderer.h"
#include "track/racetrack.h"
#include "track/racetrack_util.h"
#include "track_mesh/racetrack_template_copy.h"

using platform::Vector2;
using platform::Vector3;

namespace {

// Half the width of the standard road template (x from −6 to 6), metres; widening adds to it.
constexpr float kRoadHalfWidth = 6.0f;
constexpr int kMargin = 48;           // pixels around the track (less on small pictures)
constexpr double kGridStep = 50.0;    // metres between grid lines, on tracks of up to some km
constexpr double kMinGridPixels = 8;  // grid lines closer than this take ten times the step
constexpr int kLabelScale = 3;        // pixels per font pixel of the curve numbers
constexpr float kLabelDistance = 18;  // pixels from the road's left edge to a curve number

constexpr Rgb kBackground{28, 36, 30};
constexpr Rgb kGrid{40, 52, 44};
constexpr Rgb kRoad{96, 98, 104};
// The built copies' upward faces, over the road the path alone gives.
constexpr Rgb kBuilt{150, 152, 168};
constexpr Rgb kEdge{236, 236, 236};
constexpr Rgb kCentre{240, 200, 40};
constexpr Rgb kJumpFill{120, 70, 30};
constexpr Rgb kJumpEdge{255, 140, 0};
constexpr Rgb kBoundary{60, 200, 230};
constexpr Rgb kLabel{255, 255, 255};
constexpr Rgb kLabelBox{16, 20, 18};
constexpr Rgb kRespawn{230, 40, 60};
constexpr Rgb kStart{60, 220, 90};
constexpr Rgb kFinish{230, 60, 220};

// One segment seen from above: its centre and road edges in track space (x, z), metres.
struct Slice {
    Vector2 centre;
    Vector2 left;
    Vector2 right;
    int curve = -1;
    bool jump = false;
};

Vector2 TopDown(Vector3 p) { return {p.x, p.z}; }

// Maps track space (x, z) to pixels: x to the right, z upwards. In double, so that the
// differences of far-apart points neither overflow nor lose the picture's precision.
struct Frame {
    double minX = 0, minZ = 0, scale = 1;
    int margin = kMargin;
    int height = 0;
    Vector2 operator()(Vector2 p) const { return Pixel(p.x, p.y); }
    Vector2 Pixel(double x, double z) const {
        return {static_cast<float>(margin + (x - minX) * scale),
                static_cast<float>(height - margin - (z - minZ) * scale)};
    }
};

std::vector<Slice> Slices(Racetrack& track, const std::vector<RacetrackCurve*>& curves) {
    std::vector<Slice> slices;
    for (const auto& seg : track.Segments()) {
        const platform::Matrix4x4 m = seg->GetSegmentToTrack(0);
        Slice s;
        s.centre = TopDown(seg->Position);
        s.left = TopDown(m.MultiplyPoint3x4(Vector3(-(kRoadHalfWidth + seg->Widening.Left), 0, 0)));
        s.right = TopDown(m.MultiplyPoint3x4(Vector3(kRoadHalfWidth + seg->Widening.Right, 0, 0)));
        s.curve = RacetrackUtil::FindIndex(curves, seg->Curve.Get());
        s.jump = seg->Curve && seg->Curve->IsJump;
        slices.push_back(s);
    }
    return slices;
}

// The grid step for the frame's scale: kGridStep, or ten, a hundred... times it on a track
// so large that the lines would crowd together, metres.
double GridStep(const Frame& to) {
    double step = kGridStep;
    for (int i = 0; i < 30 && step * to.scale < kMinGridPixels; ++i) step *= 10;
    return step;
}

// Grid lines every step metres, counted rather than stepped along in float, so that the
// loop ends however far from the origin the track lies.
void DrawGrid(RasterImage& image, const Frame& to, double step) {
    const double w = image.Width(), h = image.Height();
    const double firstX = std::floor(to.minX / step) * step, firstZ = std::floor(to.minZ / step) * step;
    // The picture spans at most this many steps in either direction (with the margins).
    const int lines = static_cast<int>(std::min(std::ceil(std::max(w, h) / (step * to.scale)) + 2, w + h));
    for (int i = 0; i < lines; ++i) {
        const Vector2 p = to.Pixel(firstX + i * step, firstZ + i * step);
        if (p.x >= 0 && p.x <= w) image.DrawLine(p.x, 0, p.x, static_cast<float>(h), 1, kGrid);
        if (p.y >= 0 && p.y <= h) image.DrawLine(0, p.y, static_cast<float>(w), p.y, 1, kGrid);
    }
}

// The faces of the track's built copies that look up (the road's top, the walls' tops,
// the decorations seen from above), in track space from above.
void DrawBuiltCopies(RasterImage& image, Racetrack& track, const Frame& to) {
    const platform::Matrix4x4 trackFromWorld = track.GetTransform().LocalToWorldMatrix().Inverse();
    for (RacetrackCurve* curve : track.Curves()) {
        for (const platform::MeshFilter* f : curve->GetSceneObject().GetComponentsInChildren<platform::MeshFilter>()) {
            if (!f->mesh || !f->GetSceneObject().GetComponentInParent<RacetrackTemplateCopy>()) continue;
            const platform::Matrix4x4 m = trackFromWorld * f->GetTransform().LocalToWorldMatrix();
            std::vector<Vector3> v;
            v.reserve(f->mesh->Vertices().size());
            for (const Vector3& p : f->mesh->Vertices()) v.push_back(m.MultiplyPoint3x4(p));
            const std::vector<int32_t> tris = f->mesh->AllTriangles();
            for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                const Vector3 &a = v[static_cast<size_t>(tris[t])], &b = v[static_cast<size_t>(tris[t + 1])],
                              &c = v[static_cast<size_t>(tris[t + 2])];
                if (Vector3::Cross(b - a, c - a).y <= 0) continue;
                const Vector2 pa = to(TopDown(a)), pb = to(TopDown(b)), pc = to(TopDown(c));
                image.FillTriangle(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y, kBuilt);
            }
        }
    }
}

void DrawLabel(RasterImage& image, Vector2 at, const std::string& text) {
    const int w = RasterImage::DigitsWidth(text, kLabelScale), h = RasterImage::DigitsHeight(kLabelScale);
    const int x = RasterImage::ToPixel(at.x) - w / 2, y = RasterImage::ToPixel(at.y) - h / 2;
    image.FillRect(x - 3, y - 3, x + w + 2, y + h + 2, kLabelBox);
    image.DrawDigits(x, y, text, kLabelScale, kLabel);
}

void DrawAcross(RasterImage& image, const Slice& s, const Frame& to, float thickness, Rgb color) {
    const Vector2 l = to(s.left), r = to(s.right);
    const Vector2 out = (l - r).Normalized() * 8.0f;  // a little beyond both edges
    image.DrawLine(l.x + out.x, l.y + out.y, r.x - out.x, r.y - out.y, thickness, color);
}

// The track has template copies with meshes.
bool HasBuiltCopies(Racetrack& track) {
    for (RacetrackCurve* curve : track.Curves())
        for (const platform::MeshFilter* f : curve->GetSceneObject().GetComponentsInChildren<platform::MeshFilter>())
            if (f->mesh && f->GetSceneObject().GetComponentInParent<RacetrackTemplateCopy>()) return true;
    return false;
}

}  // namespace

RasterImage RenderTrackPreview(Racetrack& track, int longSide, const TrackPreviewBackdrop& backdrop) {
    if (longSide < kMinLongSide || longSide > RasterImage::kMaxSide)
        throw std::invalid_argument(fmt::format("a track preview {} pixels long: it must be {} to {} pixels", longSide,
                                                kMinLongSide, RasterImage::kMaxSide));
    const auto curves = track.Curves();
    const std::vector<Slice> slices = Slices(track, curves);

    // The road's extent; a point that is not finite has no place in the picture.
    Frame to;
    double minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (const Slice& s : slices)
        for (const Vector2 p : {s.left, s.right}) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            minX = std::min<double>(minX, p.x);
            minZ = std::min<double>(minZ, p.y);
            maxX = std::max<double>(maxX, p.x);
            maxZ = std::max<double>(maxZ, p.y);
        }
    if (minX > maxX) minX = maxX = minZ = maxZ = 0;
    to.minX = minX;
    to.minZ = minZ;
    to.margin = std::min(kMargin, longSide / 8);
    const double spanX = std::max(maxX - minX, 1.0), spanZ = std::max(maxZ - minZ, 1.0);
    const int inner = longSide - 2 * to.margin;
    to.scale = inner / std::max(spanX, spanZ);
    const auto side = [&](double span) {
        return static_cast<int>(std::clamp(std::ceil(span * to.scale), 1.0, static_cast<double>(inner))) +
               2 * to.margin;
    };
    const int width = side(spanX);
    to.height = side(spanZ);
    const double gridStep = GridStep(to);
    std::optional<RasterImage> drawn;
    if (backdrop && HasBuiltCopies(track)) {
        // The picture's pixels are the frame's, whole: the view spans them all.
        TrackPreviewView view;
        view.width = width;
        view.height = to.height;
        view.metresWide = width / to.scale;
        view.metresHigh = to.height / to.scale;
        view.centreX = to.minX + (width / 2.0 - to.margin) / to.scale;
        view.centreZ = to.minZ + (to.height / 2.0 - to.margin) / to.scale;
        drawn = backdrop(view);
        if (drawn && (drawn->Width() != width || drawn->Height() != to.height)) drawn.reset();
    }
    RasterImage image = drawn ? std::move(*drawn) : RasterImage(width, to.height, kBackground);
    if (!drawn) {
        DrawGrid(image, to, gridStep);
        // The road surface between consecutive slices, then the built copies over it.
        for (size_t k = 0; k + 1 < slices.size(); ++k) {
            const Vector2 l0 = to(slices[k].left), r0 = to(slices[k].right);
            const Vector2 l1 = to(slices[k + 1].left), r1 = to(slices[k + 1].right);
            const Rgb fill = slices[k].jump ? kJumpFill : kRoad;
            image.FillTriangle(l0.x, l0.y, r0.x, r0.y, r1.x, r1.y, fill);
            image.FillTriangle(l0.x, l0.y, r1.x, r1.y, l1.x, l1.y, fill);
        }
        DrawBuiltCopies(image, track, to);
    }
    // Edges and centre line.
    const bool drawnBackdrop = drawn.has_value();
    for (size_t k = 0; k + 1 < slices.size(); ++k) {
        const Slice &a = slices[k], &b = slices[k + 1];
        const Rgb edge = a.jump ? kJumpEdge : kEdge;
        const Vector2 l0 = to(a.left), l1 = to(b.left), r0 = to(a.right), r1 = to(b.right);
        // Over the drawn copies their own walls and kerbs are the edges.
        if (!drawnBackdrop) {
            image.DrawLine(l0.x, l0.y, l1.x, l1.y, 2, edge);
            image.DrawLine(r0.x, r0.y, r1.x, r1.y, 2, edge);
        }
        if ((k / 8) % 2 == 0) {  // dashes of two metres at the default segment length
            const Vector2 c0 = to(a.centre), c1 = to(b.centre);
            image.DrawLine(c0.x, c0.y, c1.x, c1.y, 1.5f, a.jump ? kJumpEdge : kCentre);
        }
    }

    // Curve boundaries, numbered beside the road's left edge.
    for (size_t k = 0; k + 1 < slices.size(); ++k) {
        if (k > 0 && slices[k].curve == slices[k - 1].curve) continue;
        DrawAcross(image, slices[k], to, 2, kBoundary);
        const Vector2 l = to(slices[k].left), r = to(slices[k].right);
        DrawLabel(image, l + (l - r).Normalized() * kLabelDistance, std::to_string(slices[k].curve));
    }
    DrawAcross(image, slices.front(), to, 4, kStart);
    DrawAcross(image, slices.back(), to, 4, kFinish);

    if (track.CurveInfos)
        for (const auto& info : *track.CurveInfos) {
            if (!info.CanRespawn) continue;
            const Vector2 p = to(TopDown(info.RespawnPosition));
            image.FillDisc(p.x, p.y, 4.5f, kEdge);
            image.FillDisc(p.x, p.y, 3.0f, kRespawn);
        }

    // A scale bar of one grid step in the bottom left corner, labelled in metres.
    const float margin = static_cast<float>(to.margin);
    const float barEnd = static_cast<float>(std::min(margin + gridStep * to.scale, 2.0 * image.Width()));
    const float barY = static_cast<float>(to.height) - margin / 2.0f;
    image.DrawLine(margin, barY, barEnd, barY, 3, kEdge);
    image.DrawDigits(RasterImage::ToPixel(barEnd) + 8, RasterImage::ToPixel(barY) - RasterImage::DigitsHeight(2) / 2,
                     fmt::format("{:.0f}", gridStep), 2, kEdge);
    return image;
}

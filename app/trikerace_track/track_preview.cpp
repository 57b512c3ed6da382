#include "app/trikerace_track/track_preview.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/vector2.h"
#include "track/racetrack.h"
#include "track/racetrack_util.h"

using platform::Vector2;
using platform::Vector3;

namespace {

// Half the width of the standard road template (x from −6 to 6), metres; widening adds to it.
constexpr float kRoadHalfWidth = 6.0f;
constexpr int kMargin = 48;           // pixels around the track
constexpr float kGridStep = 50.0f;    // metres between grid lines
constexpr int kLabelScale = 3;        // pixels per font pixel of the curve numbers
constexpr float kLabelDistance = 18;  // pixels from the road's left edge to a curve number

constexpr Rgb kBackground{28, 36, 30};
constexpr Rgb kGrid{40, 52, 44};
constexpr Rgb kRoad{96, 98, 104};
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

// Maps track space (x, z) to pixels: x to the right, z upwards.
struct Frame {
    float minX = 0, minZ = 0, scale = 1;
    int height = 0;
    Vector2 operator()(Vector2 p) const {
        return {static_cast<float>(kMargin) + (p.x - minX) * scale,
                static_cast<float>(height - kMargin) - (p.y - minZ) * scale};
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

void DrawGrid(RasterImage& image, const Frame& to) {
    const float firstX = std::floor(to.minX / kGridStep) * kGridStep;
    const float firstZ = std::floor(to.minZ / kGridStep) * kGridStep;
    const float w = static_cast<float>(image.Width()), h = static_cast<float>(image.Height());
    for (float x = firstX;; x += kGridStep) {
        const float px = to(Vector2(x, 0)).x;
        if (px > w) break;
        image.DrawLine(px, 0, px, h, 1, kGrid);
    }
    for (float z = firstZ;; z += kGridStep) {
        const float py = to(Vector2(0, z)).y;
        if (py < 0) break;
        image.DrawLine(0, py, w, py, 1, kGrid);
    }
}

void DrawLabel(RasterImage& image, Vector2 at, const std::string& text) {
    const int w = RasterImage::DigitsWidth(text, kLabelScale), h = RasterImage::DigitsHeight(kLabelScale);
    const int x = static_cast<int>(at.x) - w / 2, y = static_cast<int>(at.y) - h / 2;
    image.FillRect(x - 3, y - 3, x + w + 2, y + h + 2, kLabelBox);
    image.DrawDigits(x, y, text, kLabelScale, kLabel);
}

void DrawAcross(RasterImage& image, const Slice& s, const Frame& to, float thickness, Rgb color) {
    const Vector2 l = to(s.left), r = to(s.right);
    const Vector2 out = (l - r).Normalized() * 8.0f;  // a little beyond both edges
    image.DrawLine(l.x + out.x, l.y + out.y, r.x - out.x, r.y - out.y, thickness, color);
}

}  // namespace

RasterImage RenderTrackPreview(Racetrack& track, int longSide) {
    const auto curves = track.Curves();
    const std::vector<Slice> slices = Slices(track, curves);

    Frame to;
    float maxX = -INFINITY, maxZ = -INFINITY;
    to.minX = INFINITY;
    to.minZ = INFINITY;
    for (const Slice& s : slices)
        for (const Vector2 p : {s.left, s.right}) {
            to.minX = std::min(to.minX, p.x);
            to.minZ = std::min(to.minZ, p.y);
            maxX = std::max(maxX, p.x);
            maxZ = std::max(maxZ, p.y);
        }
    const float spanX = std::max(maxX - to.minX, 1.0f), spanZ = std::max(maxZ - to.minZ, 1.0f);
    to.scale = static_cast<float>(longSide - 2 * kMargin) / std::max(spanX, spanZ);
    const int width = static_cast<int>(std::ceil(spanX * to.scale)) + 2 * kMargin;
    to.height = static_cast<int>(std::ceil(spanZ * to.scale)) + 2 * kMargin;
    RasterImage image(width, to.height, kBackground);
    DrawGrid(image, to);

    // The road surface between consecutive slices, then its edges and centre line.
    for (size_t k = 0; k + 1 < slices.size(); ++k) {
        const Vector2 l0 = to(slices[k].left), r0 = to(slices[k].right);
        const Vector2 l1 = to(slices[k + 1].left), r1 = to(slices[k + 1].right);
        const Rgb fill = slices[k].jump ? kJumpFill : kRoad;
        image.FillTriangle(l0.x, l0.y, r0.x, r0.y, r1.x, r1.y, fill);
        image.FillTriangle(l0.x, l0.y, r1.x, r1.y, l1.x, l1.y, fill);
    }
    for (size_t k = 0; k + 1 < slices.size(); ++k) {
        const Slice &a = slices[k], &b = slices[k + 1];
        const Rgb edge = a.jump ? kJumpEdge : kEdge;
        const Vector2 l0 = to(a.left), l1 = to(b.left), r0 = to(a.right), r1 = to(b.right);
        image.DrawLine(l0.x, l0.y, l1.x, l1.y, 2, edge);
        image.DrawLine(r0.x, r0.y, r1.x, r1.y, 2, edge);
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
    const float bar = kGridStep * to.scale;
    const float barY = static_cast<float>(to.height) - kMargin / 2.0f;
    image.DrawLine(kMargin, barY, kMargin + bar, barY, 3, kEdge);
    image.DrawDigits(static_cast<int>(kMargin + bar) + 8, static_cast<int>(barY) - RasterImage::DigitsHeight(2) / 2,
                     std::to_string(static_cast<int>(kGridStep)), 2, kEdge);
    return image;
}

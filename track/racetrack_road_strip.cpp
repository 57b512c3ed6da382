#include "track/racetrack_road_strip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"
#include "track/racetrack_builder.h"
#include "track/racetrack_surface.h"

using platform::Matrix4x4;
using platform::Mesh;
using platform::Vector2;
using platform::Vector3;

namespace {

// The frame of the path at distance z (metres) and the widening there. Every vertex of a
// row comes from this one lookup, so two pieces asking for the same z get the same floats.
struct PathFrame {
    Matrix4x4 segmentToTrack;
    RacetrackWidening widening;
    // Distance into the segment, metres: the z to use for points in segment space.
    float segZ = 0;

    // A point across the road (x, metres to the right of the centre line) and above it
    // (y, metres), in track space.
    Vector3 At(float x, float y) const { return segmentToTrack.MultiplyPoint3x4(Vector3(x, y, segZ)); }
};

PathFrame FrameAt(const RacetrackPath& path, float z) {
    PathFrame frame;
    const RacetrackSegmentPtr seg = path.GetSegmentAndOffset(z, frame.segZ);
    frame.segmentToTrack = seg->GetSegmentToTrack(frame.segZ);
    frame.widening = seg->GetWidening(frame.segZ);
    return frame;
}

// The distances of a piece's rows: equal steps no longer than the row spacing, the last
// row exactly at the piece's end (the next piece's first row).
std::vector<float> RowDistances(const RacetrackRoadStrip::Piece& piece, float rowSpacing) {
    const double span = static_cast<double>(piece.EndZ) - piece.StartZ;
    const double steps = std::max(1.0, std::ceil(span / rowSpacing));
    if (steps >= RacetrackRoadStrip::kMaxRowsPerPiece)
        throw std::invalid_argument(fmt::format(
            "road strip: curves {} to {} would need {} rows at a row spacing of {} m (at most {})",
            piece.StartCurveIndex, piece.EndCurveIndex, steps + 1, rowSpacing, RacetrackRoadStrip::kMaxRowsPerPiece));
    const int n = static_cast<int>(steps);
    std::vector<float> zs(n + 1);
    for (int k = 0; k < n; ++k) zs[k] = static_cast<float>(piece.StartZ + span * k / n);
    zs[n] = piece.EndZ;
    return zs;
}

// Appends a band of quads between two lines of vertices, row by row. The quads face along
// forward × (b − a) (mesh.h's rule), forward being the direction of the path: a road band
// runs from its left line (a) to its right line (b) and faces up.
void AddBand(std::vector<Vector3>& vertices, std::vector<Vector2>& uv, std::vector<int32_t>& triangles,
             const std::vector<Vector3>& a, const std::vector<Vector3>& b, const std::vector<float>& v) {
    const int base = static_cast<int>(vertices.size());
    for (size_t k = 0; k < a.size(); ++k) {
        vertices.push_back(a[k]);
        vertices.push_back(b[k]);
        uv.emplace_back(0.0f, v[k]);
        uv.emplace_back(1.0f, v[k]);
    }
    for (int k = 0; k + 1 < static_cast<int>(a.size()); ++k) {
        const int a0 = base + 2 * k, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
        triangles.insert(triangles.end(), {a0, a1, b0, b0, a1, b1});
    }
}

Mesh MakeMesh(std::string name, std::vector<Vector3> vertices, std::vector<Vector2> uv,
              std::vector<int32_t> triangles) {
    Mesh mesh(std::move(name));
    mesh.SetVertices(std::move(vertices));
    mesh.SetUV(0, std::move(uv));
    mesh.SetTriangles(std::move(triangles), 0);
    mesh.RecalculateNormals();
    return mesh;
}

std::string PieceName(const char* what, const RacetrackRoadStrip::Piece& piece) {
    if (piece.StartCurveIndex == piece.EndCurveIndex) return fmt::format("{} {}", what, piece.StartCurveIndex);
    return fmt::format("{} {}-{}", what, piece.StartCurveIndex, piece.EndCurveIndex);
}

std::shared_ptr<platform::Material> FlatMaterial(const char* name, platform::Color color) {
    auto material = std::make_shared<platform::Material>();
    material->name = name;
    material->color = color;
    return material;
}

// A mesh drawn with the material and collided with as it is (a static triangle mesh).
void AddMesh(platform::SceneObject& object, Mesh mesh, const std::shared_ptr<platform::Material>& material) {
    auto shared = std::make_shared<Mesh>(std::move(mesh));
    object.AddComponent<platform::MeshFilter>().mesh = shared;
    object.AddComponent<platform::MeshRenderer>().materials = {material};
    object.AddComponent<platform::MeshCollider>().sharedMesh = shared;
}

}  // namespace

void RacetrackRoadStrip::CheckOptions(const Options& options) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(options.RowSpacing))
        throw std::invalid_argument(
            fmt::format("road strip: RowSpacing must be above 0 m, got {}", options.RowSpacing));
    if (!positive(options.RoadWidth))
        throw std::invalid_argument(fmt::format("road strip: RoadWidth must be above 0 m, got {}", options.RoadWidth));
    if (options.Columns < 0 || options.Columns > kMaxColumns)
        throw std::invalid_argument(
            fmt::format("road strip: Columns must be 0 (picked) to {}, got {}", kMaxColumns, options.Columns));
    if (options.CurvesPerPiece < 1)
        throw std::invalid_argument(
            fmt::format("road strip: CurvesPerPiece must be at least 1, got {}", options.CurvesPerPiece));
    if (!(std::isfinite(options.WallHeight) && options.WallHeight >= 0))
        throw std::invalid_argument(
            fmt::format("road strip: WallHeight must be 0 (no walls) or more, got {}", options.WallHeight));
    if (options.WallHeight > 0 && !positive(options.WallThickness))
        throw std::invalid_argument(
            fmt::format("road strip: WallThickness must be above 0 m, got {}", options.WallThickness));
}

std::vector<RacetrackRoadStrip::Piece> RacetrackRoadStrip::PlanPieces(Racetrack& track, const Options& options) {
    CheckOptions(options);
    const std::vector<RacetrackCurve*> curves = track.Curves();
    const std::shared_ptr<const RacetrackPath> path = track.Path();
    // The curves' start distances as the respawn information counts them (a curve the
    // path refused covers no distance).
    const std::vector<Racetrack::CurveRuntimeInfo> infos =
        RacetrackBuilder::CalculateRuntimeInfo(curves, *path, track.RespawnZOffset, track.RespawnHeight);
    const int count = static_cast<int>(curves.size());
    const size_t segments = path->Segments.size();
    // The last curve covered distance if the last segment before the closing one is its.
    const bool lastYielded = segments >= 2 && path->Segments[segments - 2]->Curve.Get() == curves.back();

    std::vector<Piece> pieces;
    Piece run;
    bool open = false;
    for (int i = 0; i < count; ++i) {
        const float startZ = infos[i].zOffset;
        const float endZ = i + 1 < count ? infos[i + 1].zOffset : lastYielded ? startZ + curves[i]->Length : startZ;
        const bool road = !curves[i]->IsJump && endZ > startZ;
        if (open && (!road || run.EndCurveIndex - run.StartCurveIndex + 1 >= options.CurvesPerPiece)) {
            pieces.push_back(run);
            open = false;
        }
        if (!road) continue;
        if (!open) {
            run = Piece{i, i, startZ, endZ};
            open = true;
        } else {
            run.EndCurveIndex = i;
            run.EndZ = endZ;
        }
    }
    if (open) pieces.push_back(run);
    return pieces;
}

namespace {

// The road's rows of one piece: its left and right edge per row, and distances into the piece.
struct RoadRows {
    std::vector<PathFrame> frames;
    std::vector<float> left;   // x of the left edge per row, metres (negative)
    std::vector<float> right;  // x of the right edge per row
    std::vector<float> v;
};

RoadRows RowsOf(const RacetrackPath& path, const RacetrackRoadStrip::Piece& piece,
                const RacetrackRoadStrip::Options& options) {
    RoadRows rows;
    const float half = options.RoadWidth * 0.5f;
    for (float z : RowDistances(piece, options.RowSpacing)) {
        const PathFrame frame = FrameAt(path, z);
        rows.left.push_back(-(half + frame.widening.Left));
        rows.right.push_back(half + frame.widening.Right);
        rows.frames.push_back(frame);
        rows.v.push_back(z - piece.StartZ);
    }
    return rows;
}

// The point of column line c (of columns) in row k.
Vector3 GridPoint(const RoadRows& rows, size_t k, int c, int columns) {
    const float l = rows.left[k], r = rows.right[k];
    const float x = c == 0 ? l : c == columns ? r : l + (r - l) * static_cast<float>(c) / static_cast<float>(columns);
    return rows.frames[k].At(x, 0);
}

// The largest angle (degrees) between the two triangles of a quad when the rows are cut
// into columns: 0 on a flat or evenly banked road, growing with the change of bank per row.
float LargestFold(const RoadRows& rows, int columns) {
    float fold = 0;
    for (size_t k = 0; k + 1 < rows.frames.size(); ++k)
        for (int c = 0; c < columns; ++c) {
            const Vector3 a0 = GridPoint(rows, k, c, columns), b0 = GridPoint(rows, k, c + 1, columns);
            const Vector3 a1 = GridPoint(rows, k + 1, c, columns), b1 = GridPoint(rows, k + 1, c + 1, columns);
            fold = std::max(fold, Vector3::Angle(Vector3::Cross(a1 - a0, b0 - a0), Vector3::Cross(a1 - b0, b1 - b0)));
        }
    return fold;
}

// One column when no full-width quad folds by more than kMaxFoldDegrees; else columns about
// as wide as a row is long (kMaxColumns at most). A wide quad folds by about its twist over
// its length, so narrowing it to square brings the fold down to about the change of bank
// per row, which no narrower column would lower further.
int ColumnsFor(const RoadRows& rows, float rowSpacing) {
    if (LargestFold(rows, 1) <= RacetrackRoadStrip::kMaxFoldDegrees) return 1;
    float width = 0;
    for (size_t k = 0; k < rows.frames.size(); ++k) width = std::max(width, rows.right[k] - rows.left[k]);
    return static_cast<int>(
        std::clamp(std::ceil(width / rowSpacing), 2.0f, static_cast<float>(RacetrackRoadStrip::kMaxColumns)));
}

}  // namespace

int RacetrackRoadStrip::RoadColumns(const RacetrackPath& path, const std::vector<Piece>& pieces,
                                    const Options& options) {
    CheckOptions(options);
    if (options.Columns > 0) return options.Columns;
    int columns = 1;
    for (const Piece& piece : pieces)
        columns = std::max(columns, ColumnsFor(RowsOf(path, piece, options), options.RowSpacing));
    return columns;
}

Mesh RacetrackRoadStrip::BuildRoadMesh(const RacetrackPath& path, const Piece& piece, const Options& options) {
    CheckOptions(options);
    const RoadRows rows = RowsOf(path, piece, options);
    const int columns = options.Columns > 0 ? options.Columns : ColumnsFor(rows, options.RowSpacing);
    // Row after row, left to right; the edges are computed at exactly the edge's x, so
    // they meet the walls' feet and the next piece's first row on the same floats.
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    for (size_t k = 0; k < rows.frames.size(); ++k)
        for (int c = 0; c <= columns; ++c) {
            vertices.push_back(GridPoint(rows, k, c, columns));
            uv.emplace_back(static_cast<float>(c) / static_cast<float>(columns), rows.v[k]);
        }
    // Each quad faces along forward × (right − left): up.
    std::vector<int32_t> triangles;
    const int stride = columns + 1;
    for (int k = 0; k + 1 < static_cast<int>(rows.frames.size()); ++k)
        for (int c = 0; c < columns; ++c) {
            const int a0 = k * stride + c, b0 = a0 + 1, a1 = a0 + stride, b1 = a1 + 1;
            triangles.insert(triangles.end(), {a0, a1, b0, b0, a1, b1});
        }
    return MakeMesh(PieceName("Road", piece), std::move(vertices), std::move(uv), std::move(triangles));
}

Mesh RacetrackRoadStrip::BuildWallMesh(const RacetrackPath& path, const Piece& piece, const Options& options) {
    CheckOptions(options);
    const std::vector<float> zs = RowDistances(piece, options.RowSpacing);
    const float half = options.RoadWidth * 0.5f;
    const float h = options.WallHeight, t = options.WallThickness;
    // Per row: the wall's inner and outer edge, at the road and at its top, on both sides.
    std::vector<Vector3> lInBottom, lInTop, lOutTop, lOutBottom, rInBottom, rInTop, rOutTop, rOutBottom;
    std::vector<float> v;
    for (float z : zs) {
        const PathFrame f = FrameAt(path, z);
        const float l = -(half + f.widening.Left), r = half + f.widening.Right;
        lInBottom.push_back(f.At(l, 0));
        lInTop.push_back(f.At(l, h));
        lOutTop.push_back(f.At(l - t, h));
        lOutBottom.push_back(f.At(l - t, 0));
        rInBottom.push_back(f.At(r, 0));
        rInTop.push_back(f.At(r, h));
        rOutTop.push_back(f.At(r + t, h));
        rOutBottom.push_back(f.At(r + t, 0));
        v.push_back(z - piece.StartZ);
    }
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<int32_t> triangles;
    // Left wall: the inner face looks right (towards the road), the top up, the outer face left.
    AddBand(vertices, uv, triangles, lInTop, lInBottom, v);
    AddBand(vertices, uv, triangles, lOutTop, lInTop, v);
    AddBand(vertices, uv, triangles, lOutBottom, lOutTop, v);
    // Right wall, mirrored.
    AddBand(vertices, uv, triangles, rInBottom, rInTop, v);
    AddBand(vertices, uv, triangles, rInTop, rOutTop, v);
    AddBand(vertices, uv, triangles, rOutTop, rOutBottom, v);
    return MakeMesh(PieceName("Walls", piece), std::move(vertices), std::move(uv), std::move(triangles));
}

std::vector<platform::SceneObject*> RacetrackRoadStrip::Build(Racetrack& track, const Options& options) {
    const std::vector<Piece> pieces = PlanPieces(track, options);
    const std::shared_ptr<const RacetrackPath> path = track.Path();
    platform::Transform& trackTransform = track.GetTransform();
    platform::Transform* parent = options.Parent ? options.Parent : &trackTransform;
    const auto roadMaterial = FlatMaterial("Road", options.RoadColor);
    const auto wallMaterial = FlatMaterial("Wall", options.WallColor);

    // Every mesh first: a bad option or an oversized piece throws before anything exists.
    // One column count for every piece, so the rows at the seams match.
    Options resolved = options;
    resolved.Columns = RoadColumns(*path, pieces, options);
    std::vector<std::pair<Mesh, Mesh>> meshes;
    meshes.reserve(pieces.size());
    for (const Piece& piece : pieces)
        meshes.emplace_back(BuildRoadMesh(*path, piece, resolved),
                            options.WallHeight > 0 ? BuildWallMesh(*path, piece, options) : Mesh());

    std::vector<platform::SceneObject*> objects;
    objects.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        Mesh& road = meshes[i].first;
        Mesh& walls = meshes[i].second;
        platform::SceneObject& object = track.GetWorld().CreateObject(PieceName("Road", piece), parent);
        if (parent != &trackTransform)
            object.GetTransform().SetPositionAndRotation(trackTransform.Position(), trackTransform.Rotation());
        object.SetStatic(true);
        AddMesh(object, std::move(road), roadMaterial);
        auto& surface = object.AddComponent<RacetrackSurface>();
        surface.StartCurveIndex = piece.StartCurveIndex;
        surface.EndCurveIndex = piece.EndCurveIndex;

        if (options.WallHeight > 0) {
            platform::SceneObject& wallObject = track.GetWorld().CreateObject("Walls", &object.GetTransform());
            wallObject.SetStatic(true);
            wallObject.SetLayer(platform::LayerFromName("TrackBoundaries"));
            AddMesh(wallObject, std::move(walls), wallMaterial);
        }
        objects.push_back(&object);
    }
    return objects;
}

/*
 * Builds two reports of a loaded track, fixed-width text and a JSON document, from the same three
 * sources: the curve list, the generated path and the track's per-curve runtime data. Both write
 * the settings, the curves, the path summary and the runtime data in that order; the JSON then
 * adds the segments, which point back to curves by index. Neither function keeps state between
 * calls. Both need a path with at least one segment, because they read its last one.
 */
#include "app/trikerace_track/track_report.h"

#include <fmt/format.h>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/fields/fields.h"
#include "platform/fields/quote.h"
#include "track/racetrack.h"
#include "track/racetrack_util.h"

using platform::Vector3;

namespace {

// "(x, y, z)" with the given decimals; values that round to zero print without a minus sign.
std::string Vec(Vector3 v, int decimals = 2) {
    // Half a unit of the last printed decimal. With 2 decimals this is 0.005, so -0.004 becomes 0
    // and prints as 0.00 instead of -0.00, while -0.006 is kept and prints as -0.01.
    const float zero = 0.5f * std::pow(10.0f, static_cast<float>(-decimals));
    const auto clean = [zero](float f) { return std::fabs(f) < zero ? 0.0f : f; };
    // Each inner {} takes its precision from the next argument, so a value must be followed
    // directly by its decimals.
    return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", clean(v.x), decimals, clean(v.y), decimals, clean(v.z), decimals);
}

// Euler angles wrapped into (−180, 180], which read better than [0, 360).
Vector3 SignedAngles(Vector3 a) {
    return {RacetrackUtil::LocalAngle(a.x), RacetrackUtil::LocalAngle(a.y), RacetrackUtil::LocalAngle(a.z)};
}

// JSON whose numbers are single-precision floats: dump() writes each in the shortest text
// that reads back as the same float (0.1f as 0.1, not 0.10000000149011612). Members keep
// the order they are added in.
using FloatJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

FloatJson Vec3(Vector3 v) { return FloatJson::array({v.x, v.y, v.z}); }
// The scalar part w comes last.
FloatJson Quat(platform::Quaternion q) { return FloatJson::array({q.x, q.y, q.z, q.w}); }
FloatJson Widen(const RacetrackWidening& w) {
    FloatJson j = FloatJson::object();
    j["Left"] = w.Left;
    j["Right"] = w.Right;
    return j;
}
template <class E> std::string Name(E value) { return std::string(platform::EnumName(value)); }

}  // namespace

// Each section is built as its own object or array and then moved into the document. FloatJson
// keeps insertion order, so the order of the assignments below is the order of the keys in the
// output; moving a line changes the text that scripts and comparisons see. A float that is NaN or
// infinite is written as null.
std::string TrackReportJson(Racetrack& track, const std::string& file) {
    const auto curves = track.Curves();
    const auto path = track.Path();
    FloatJson doc = FloatJson::object();
    doc["file"] = file;
    doc["track"] = track.Name();

    FloatJson settings = FloatJson::object();
    settings["StartCurveAngles"] = Vec3(track.StartCurveAngles);
    settings["StartCurveWidening"] = Widen(track.StartCurveWidening);
    settings["SegmentLength"] = track.SegmentLength;
    settings["BankAngleInterpolation"] = Name(track.BankAngleInterpolation);
    settings["RespawnHeight"] = track.RespawnHeight;
    settings["RespawnZOffset"] = track.RespawnZOffset;
    settings["MeshOverrun"] = Name(track.MeshOverrun);
    settings["LoopYOffset"] = track.LoopYOffset;
    doc["settings"] = std::move(settings);

    // Keyed by the curve's address, not its name, so two curves with the same name stay distinct.
    // It is filled along with the curve list and must be complete before the segments are written.
    std::map<const RacetrackCurve*, size_t> indexOf;
    FloatJson curveList = FloatJson::array();
    for (size_t i = 0; i < curves.size(); ++i) {
        const RacetrackCurve& c = *curves[i];
        indexOf[&c] = i;
        FloatJson j = FloatJson::object();
        j["index"] = i;
        j["name"] = c.Name();
        j["Type"] = Name(c.Type);
        j["Length"] = c.Length;
        j["Angles"] = Vec3(c.Angles);
        j["Widening"] = Widen(c.Widening);
        j["EndPosition"] = Vec3(c.EndPosition);
        j["StartControlPtDist"] = c.StartControlPtDist;
        j["EndControlPtDist"] = c.EndControlPtDist;
        j["IsJump"] = c.IsJump;
        j["CanRespawn"] = c.CanRespawn;
        j["AlignMeshesToEnd"] = c.AlignMeshesToEnd;
        curveList.push_back(std::move(j));
    }
    doc["curves"] = std::move(curveList);

    FloatJson summary = FloatJson::object();
    summary["segmentCount"] = path->Segments.size();
    // The length the path was generated with, taken from the path's own parameters; the settings
    // above hold the track's field.
    summary["segmentLength"] = path->Params.SegmentLength;
    summary["totalLength"] = path->TotalLength();
    summary["endPosition"] = Vec3(path->Segments.back()->Position);
    summary["endDirection"] = Vec3(path->Segments.back()->Direction);
    doc["path"] = std::move(summary);

    FloatJson infos = FloatJson::array();
    // CurveInfos may be null: the test comes before the size is read, and the report then holds an
    // empty array.
    for (size_t i = 0; track.CurveInfos && i < track.CurveInfos->size(); ++i) {
        const Racetrack::CurveRuntimeInfo& info = (*track.CurveInfos)[i];
        FloatJson j = FloatJson::object();
        j["curve"] = i;
        j["Normal"] = Vec3(info.Normal);
        j["RespawnPosition"] = Vec3(info.RespawnPosition);
        j["RespawnRotation"] = Quat(info.RespawnRotation);
        j["IsJump"] = info.IsJump;
        j["CanRespawn"] = info.CanRespawn;
        j["zOffset"] = info.zOffset;
        infos.push_back(std::move(j));
    }
    doc["runtimeInfo"] = std::move(infos);

    FloatJson segments = FloatJson::array();
    for (size_t i = 0; i < path->Segments.size(); ++i) {
        const RacetrackSegment& s = *path->Segments[i];
        FloatJson j = FloatJson::object();
        j["index"] = i;
        // The curve's place in the curve list; null for the segment of a track without curves.
        const auto curve = indexOf.find(s.Curve.Get());
        // Both branches are wrapped in FloatJson because the conditional operator needs one common
        // type for null and a number.
        j["curve"] = curve == indexOf.end() ? FloatJson(nullptr) : FloatJson(curve->second);
        j["Position"] = Vec3(s.Position);
        j["PositionDelta"] = Vec3(s.PositionDelta);
        j["Direction"] = Vec3(s.Direction);
        j["DirectionDelta"] = Vec3(s.DirectionDelta);
        j["Widening"] = Widen(s.Widening);
        j["WideningDelta"] = Widen(s.WideningDelta);
        j["Length"] = s.Length;
        segments.push_back(std::move(j));
    }
    doc["segments"] = std::move(segments);
    // Names from the file may hold bytes that are not UTF-8: replaced, not refused.
    return doc.dump(2, ' ', false, nlohmann::detail::error_handler_t::replace) + "\n";
}

// Writes the header lines and rows of each table with matching column widths, so a width changed
// in one must be changed in the other. Widths are minimums: a name longer than 16 characters is
// not cut but pushes the rest of its row to the right.
std::string TrackReport(Racetrack& track, const std::string& file) {
    const auto curves = track.Curves();
    const auto path = track.Path();
    std::string out = fmt::format("Track {} in {}\n", platform::Quoted(track.Name()), platform::ShownPath(file));
    out += fmt::format(
        "  segment length {} m, bank interpolation {}, overrun {}, start angles {}, start widening ({}, {})\n",
        path->Params.SegmentLength, platform::PrintField(track.BankAngleInterpolation),
        platform::PrintField(track.MeshOverrun), Vec(track.StartCurveAngles, 1), track.StartCurveWidening.Left,
        track.StartCurveWidening.Right);

    out += fmt::format("\nCurves ({})\n", curves.size());
    out += fmt::format("  {:>3}  {:<16} {:<6} {:>9}  {:<24} {:<14} {:<26} {}\n", "#", "name", "type", "length m",
                       "angles (pitch,yaw,bank)", "widening L/R", "end point (x, y, z) m", "flags");
    for (size_t i = 0; i < curves.size(); ++i) {
        const RacetrackCurve& c = *curves[i];
        // Each flag brings its own leading space, which is why the row format has no space before
        // the last field while the header's has one. A row without flags adds nothing after the
        // end point's padding.
        std::string flags;
        if (c.IsJump) flags += " jump";
        if (!c.CanRespawn) flags += " no-respawn";
        if (c.AlignMeshesToEnd) flags += " align-end";
        // The two widenings are joined into one string first, so the pair is padded as a single
        // column: "1.50 / 1.50" has 11 characters and gets 3 spaces to reach 14.
        out +=
            fmt::format("  {:>3}  {:<16} {:<6} {:>9.2f}  {:<24} {:<14} {:<26}{}\n", i, platform::Sanitized(c.Name()),
                        platform::PrintField(c.Type), c.Length, Vec(c.Angles, 1),
                        fmt::format("{:.2f} / {:.2f}", c.Widening.Left, c.Widening.Right), Vec(c.EndPosition), flags);
    }

    // The heading is the y angle of the last segment's direction, printed as stored and not passed
    // through SignedAngles.
    out += fmt::format("\nPath: {} segments, total length {:.2f} m, ends at {} heading {:.1f} deg\n",
                       path->Segments.size(), path->TotalLength(), Vec(path->Segments.back()->Position),
                       path->Segments.back()->Direction.y);

    out += "\nRuntime info\n";
    out += fmt::format("  {:>3}  {:>9}  {:<26} {:<26} {:<22} {}\n", "#", "zOffset m", "respawn position m",
                       "respawn rotation (deg)", "normal", "flags");
    const auto& infos = track.CurveInfos;
    for (size_t i = 0; infos && i < infos->size(); ++i) {
        const Racetrack::CurveRuntimeInfo& info = (*infos)[i];
        std::string flags;
        if (info.IsJump) flags += " jump";
        if (!info.CanRespawn) flags += " no-respawn";
        // The rotation is shown as signed Euler angles, so a yaw of 350 reads as -10.0; the JSON
        // keeps the four quaternion components instead.
        out += fmt::format("  {:>3}  {:>9.2f}  {:<26} {:<26} {:<22}{}\n", i, info.zOffset, Vec(info.RespawnPosition),
                           Vec(SignedAngles(info.RespawnRotation.EulerAngles()), 1), Vec(info.Normal, 3), flags);
    }
    return out;
}

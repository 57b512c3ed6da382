#include "app/trikerace_track/track_report.h"

#include <fmt/format.h>
#include <cmath>

#include "platform/fields/fields.h"
#include "platform/fields/quote.h"
#include "track/racetrack.h"
#include "track/racetrack_util.h"

using platform::Vector3;

namespace {

// "(x, y, z)" with the given decimals; values that round to zero print without a minus sign.
std::string Vec(Vector3 v, int decimals = 2) {
    const float zero = 0.5f * std::pow(10.0f, static_cast<float>(-decimals));
    const auto clean = [zero](float f) { return std::fabs(f) < zero ? 0.0f : f; };
    return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", clean(v.x), decimals, clean(v.y), decimals, clean(v.z), decimals);
}

// Euler angles wrapped into (−180, 180], which read better than [0, 360).
Vector3 SignedAngles(Vector3 a) {
    return {RacetrackUtil::LocalAngle(a.x), RacetrackUtil::LocalAngle(a.y), RacetrackUtil::LocalAngle(a.z)};
}

}  // namespace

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
        std::string flags;
        if (c.IsJump) flags += " jump";
        if (!c.CanRespawn) flags += " no-respawn";
        if (c.AlignMeshesToEnd) flags += " align-end";
        out +=
            fmt::format("  {:>3}  {:<16} {:<6} {:>9.2f}  {:<24} {:<14} {:<26}{}\n", i, platform::Sanitized(c.Name()),
                        platform::PrintField(c.Type), c.Length, Vec(c.Angles, 1),
                        fmt::format("{:.2f} / {:.2f}", c.Widening.Left, c.Widening.Right), Vec(c.EndPosition), flags);
    }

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
        out += fmt::format("  {:>3}  {:>9.2f}  {:<26} {:<26} {:<22}{}\n", i, info.zOffset, Vec(info.RespawnPosition),
                           Vec(SignedAngles(info.RespawnRotation.EulerAngles()), 1), Vec(info.Normal, 3), flags);
    }
    return out;
}

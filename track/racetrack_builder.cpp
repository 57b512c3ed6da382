#include "track/racetrack_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "track/racetrack_host_services.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

// A whole number as an int, saturated to the int range; NaN gives 0.
int SaturatedInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

void RacetrackBuilder::CalculateRuntimeInfo(Racetrack& track) {
    RacetrackHostServices::Instance().ObjectChanging(track);
    track.CurveInfos = CalculateRuntimeInfo(track.Curves(), *track.Path(), track.RespawnZOffset, track.RespawnHeight);
}

std::vector<Racetrack::CurveRuntimeInfo> RacetrackBuilder::CalculateRuntimeInfo(
    const std::vector<RacetrackCurve*>& curves, const RacetrackPath& path, float respawnZOffset, float respawnHeight) {
    const float s = path.Params.SegmentLength;
    const double respawnSteps = std::ceil(static_cast<double>(respawnZOffset / s));
    std::vector<Racetrack::CurveRuntimeInfo> infos;
    infos.reserve(curves.size());
    // A curve the path refused (an arc of no length, one past the segment budget or out of
    // the coordinate range, an unknown type) has no segment and covers no distance. The
    // closing segment belongs to the last curve whatever that yielded, so it is left out.
    std::unordered_set<const RacetrackCurve*> yielded;
    for (size_t k = 0; k + 1 < path.Segments.size(); ++k) yielded.insert(path.Segments[k]->Curve.Get());
    float z = 0;
    for (const RacetrackCurve* curve : curves) {
        const float length = yielded.count(curve) ? curve->Length : 0.0f;
        const int start = path.SegmentIndexAtZ(z);
        const int end = path.SegmentIndexAtZ(z + length);
        const int mid = static_cast<int>((static_cast<int64_t>(start) + end) / 2);

        Racetrack::CurveRuntimeInfo info;
        info.IsJump = curve->IsJump;
        info.CanRespawn = curve->CanRespawn;
        info.zOffset = z;
        info.Normal = path.GetSegment(mid)->GetSegmentToTrack(0).MultiplyVector(Vector3::Up());
        const int r = std::min(SaturatedInt(start + respawnSteps), mid);
        const platform::Matrix4x4 m = path.GetSegment(r)->GetSegmentToTrack(0);
        info.RespawnPosition = m.MultiplyPoint3x4(Vector3(0, respawnHeight, 0));
        info.RespawnRotation = Quaternion::LookRotation(m.MultiplyVector(Vector3::Forward()).Normalized(),
                                                        m.MultiplyVector(Vector3::Up()).Normalized());
        infos.push_back(info);
        z += length;
    }
    return infos;
}

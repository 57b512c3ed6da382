#include "track/racetrack_path.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/quaternion.h"
#include "platform/fields/quote.h"
#include "track/bezier.h"
#include "track/curve_1d_utils.h"
#include "track/racetrack_limits.h"
#include "track/racetrack_util.h"

using platform::Log;
using platform::Quaternion;
using platform::Vector3;

namespace {

// The curve sampling step of a Bezier curve's distance lookup (about 10,000 samples).
constexpr float kBezierLookupStep = 0.0001f;
// The segment length used when a track's own is unusable.
constexpr float kFallbackSegmentLength = 0.25f;
constexpr size_t kMaxSegmentsPerTrack = RacetrackLimits::kMaxSegmentsPerTrack;
constexpr float kMaxCoordinate = RacetrackLimits::kMaxCoordinate;

// A Bezier curve yields at most one segment per sample of its distance lookup (and the
// entry at its start), so the length written back to it stays readable.
static_assert(RacetrackLimits::kSegmentLength.max * (1.0 / kBezierLookupStep + 2.0) <=
              RacetrackLimits::kCurveLength.max);

// Within kMaxCoordinate of the origin on every axis (false for NaN).
bool WithinRange(Vector3 p) {
    return std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate && std::fabs(p.z) <= kMaxCoordinate;
}

RacetrackPathParams CheckedParams(RacetrackPathParams params) {
    if (!(params.SegmentLength > 0.0f) || !std::isfinite(params.SegmentLength)) {
        Log::Error(fmt::format("Racetrack SegmentLength must be a number greater than 0, got {}; the path uses {}",
                               params.SegmentLength, kFallbackSegmentLength));
        params.SegmentLength = kFallbackSegmentLength;
    }
    return params;
}

// The running state of one walk over the curves; the names follow the generator's
// description (pos, dir, segPosDelta, widening, dirDelta, posDelta, extensionDelta).
class SegmentGenerator {
public:
    SegmentGenerator(const std::vector<RacetrackCurve*>& curves, const RacetrackPathParams& params)
        : _curves(curves),
          _params(params),
          _s(params.SegmentLength),
          _dir(params.StartCurveAngles),
          _widening(params.StartCurveWidening),
          _posDelta(0, 0, params.SegmentLength) {}

    std::vector<std::shared_ptr<RacetrackSegment>> Run() {
        for (size_t i = 0; i < _curves.size(); ++i) {
            RacetrackCurve& curve = *_curves[i];
            const Vector3 endDir(curve.Angles.x, _dir.y + curve.Angles.y, curve.Angles.z);
            const auto zCurve =
                Curve1DUtils::GetCurve1D({BankOf(static_cast<int>(i) - 2), BankOf(static_cast<int>(i) - 1),
                                          curve.Angles.z, BankOf(static_cast<int>(i) + 1)},
                                         _params.BankAngleInterpolation);
            if (curve.Type == RacetrackCurveType::Arc) Arc(curve, *zCurve);
            else if (curve.Type == RacetrackCurveType::Bezier) BezierCurve(curve, endDir, *zCurve);
            else
                Log::Error(fmt::format("Curve ({}) has the unknown type {}: it yields no segments",
                                       platform::Sanitized(curve.Name()), static_cast<int>(curve.Type)));
        }
        // The closing segment, from the final state.
        Emit(_curves.empty() ? nullptr : _curves.back(), _dirDelta);
        return std::move(_segments);
    }

private:
    // The bank of curve k; neighbours before the first or after the last curve take the start bank.
    float BankOf(int k) const {
        if (k < 0 || k >= static_cast<int>(_curves.size())) return _params.StartCurveAngles.z;
        return _curves[static_cast<size_t>(k)]->Angles.z;
    }

    void Emit(RacetrackCurve* curve, Vector3 directionDelta) {
        auto seg = std::make_shared<RacetrackSegment>();
        seg->Position = _pos;
        seg->PositionDelta = _segPosDelta;
        seg->Direction = _dir;
        seg->DirectionDelta = directionDelta;
        seg->Widening = _widening;
        seg->WideningDelta = _extensionDelta;
        seg->Length = _s;
        seg->Curve = curve;
        _segments.push_back(std::move(seg));
    }

    void Arc(RacetrackCurve& curve, const ICurve1D& zCurve) {
        const float length = curve.Length;
        // An arc of no length has no finite angle steps; one that is absurdly long would
        // never end. Either is bad scene data: refuse the curve, keep the rest of the track.
        if (!(length > 0.0f) || !(length / _s <= static_cast<float>(SegmentsLeft()))) {
            LogBadArc(curve);
            curve.EndPosition = _pos;
            _dir.z = curve.Angles.z;
            return;
        }
        const State before = SavedState();
        // The pitch moves the short way to the end pitch, the yaw by Angles.y, both spread evenly.
        _dirDelta = Vector3(RacetrackUtil::LocalAngle(curve.Angles.x - _dir.x), curve.Angles.y, 0) / length * _s;
        _extensionDelta = (curve.Widening - _widening) / length * _s;
        for (float d = 0; d < length; d += _s) {
            // Far along, d grows by less than a segment length per step: the budget holds all the same.
            if (SegmentsLeft() == 0) {
                Restore(before);
                LogBadArc(curve);
                break;
            }
            _segPosDelta = Quaternion::Euler(_dir) * _posDelta;
            _dir.z = zCurve.GetPt(d / length);
            Emit(&curve, _dirDelta);
            _pos += _segPosDelta;
            _dir += _dirDelta;
            _widening += _extensionDelta;
            // Far out, floats no longer resolve a segment and the end point cannot be stored.
            if (!WithinRange(_pos)) {
                LogOutOfRange(curve, "an arc", _pos);
                Restore(before);
                break;
            }
        }
        curve.EndPosition = _pos;
        _dir.z = curve.Angles.z;
    }

    void BezierCurve(RacetrackCurve& curve, Vector3 endDir, const ICurve1D& zCurve) {
        const Vector3 startFwd = Quaternion::Euler(_dir) * Vector3::Forward();
        const Vector3 endFwd = Quaternion::Euler(endDir) * Vector3::Forward();
        const float dist = (curve.EndPosition - _pos).Magnitude();
        const Bezier bezier(_pos, _pos + startFwd * (dist * curve.StartControlPtDist),
                            curve.EndPosition - endFwd * (dist * curve.EndControlPtDist), curve.EndPosition);
        const std::vector<float> lookup = bezier.BuildDistanceLookup(kBezierLookupStep, _s);
        if (lookup.size() > SegmentsLeft()) {
            Log::Error(
                fmt::format("Curve ({}) is a Bezier curve of {} segments, more than the {} the track has left "
                            "of its {}: the curve is skipped and yields no segments",
                            platform::Sanitized(curve.Name()), lookup.size(), SegmentsLeft(), kMaxSegmentsPerTrack));
            SkipBezier(curve, endDir);
            return;
        }
        // Every point a segment starts at, and the end point the next curve starts from.
        std::vector<float> points = lookup;
        points.push_back(1.0f);
        for (const float t : points) {
            const Vector3 p = bezier.GetPt(t);
            if (!WithinRange(p)) {
                LogOutOfRange(curve, "a Bezier curve", p);
                SkipBezier(curve, endDir);
                return;
            }
        }
        if (lookup.size() == 1)
            Log::Warning(
                fmt::format("Curve ({}) is a Bezier curve shorter than one segment ({} m): it yields a "
                            "single segment",
                            platform::Sanitized(curve.Name()), _s));
        curve.Length = _s * static_cast<float>(lookup.size());
        _extensionDelta = (curve.Widening - _widening) / curve.Length * _s;
        for (const float t : lookup) {
            _pos = bezier.GetPt(t);
            _segPosDelta = bezier.GetTangent(t) * _s;
            _dir.y = std::atan2(_segPosDelta.x, _segPosDelta.z) * 57.29578f;
            _dir.x = std::atan2(_segPosDelta.y,
                                std::sqrt(_segPosDelta.x * _segPosDelta.x + _segPosDelta.z * _segPosDelta.z)) *
                     -57.29578f;
            _dir.z = zCurve.GetPt(t);
            Emit(&curve, Vector3::Zero());
            _widening += _extensionDelta;
        }
        _dir = endDir;
        _pos = bezier.GetPt(1.0f);
    }

    // A refused Bezier curve yields no segments, so its length is 0; the next curve starts
    // at its end point, as after any curve, when that point can be reached at all.
    void SkipBezier(RacetrackCurve& curve, Vector3 endDir) {
        curve.Length = 0;
        if (WithinRange(curve.EndPosition)) _pos = curve.EndPosition;
        _dir = endDir;
    }

    // What a curve refused part way restores: the walk's state before the curve.
    struct State {
        size_t segmentCount = 0;
        Vector3 pos;
        Vector3 dir;
        Vector3 segPosDelta;
        RacetrackWidening widening;
        Vector3 dirDelta;
        RacetrackWidening extensionDelta;
    };
    State SavedState() const {
        return {_segments.size(), _pos, _dir, _segPosDelta, _widening, _dirDelta, _extensionDelta};
    }
    void Restore(const State& state) {
        _segments.resize(state.segmentCount);
        _pos = state.pos;
        _dir = state.dir;
        _segPosDelta = state.segPosDelta;
        _widening = state.widening;
        _dirDelta = state.dirDelta;
        _extensionDelta = state.extensionDelta;
    }

    void LogBadArc(const RacetrackCurve& curve) const {
        Log::Error(
            fmt::format("Curve ({}) is an arc with Length {}, which must be greater than 0 and fit in the {} "
                        "segments the track has left of its {}: the curve is skipped and yields no segments",
                        platform::Sanitized(curve.Name()), curve.Length, SegmentsLeft(), kMaxSegmentsPerTrack));
    }

    static void LogOutOfRange(const RacetrackCurve& curve, const char* kind, Vector3 p) {
        Log::Error(
            fmt::format("Curve ({}) is {} that reaches ({}, {}, {}), farther than {} m from the track's "
                        "origin on an axis: the curve is skipped and yields no segments",
                        platform::Sanitized(curve.Name()), kind, p.x, p.y, p.z, kMaxCoordinate));
    }

    size_t SegmentsLeft() const { return kMaxSegmentsPerTrack - std::min(_segments.size(), kMaxSegmentsPerTrack); }

    const std::vector<RacetrackCurve*>& _curves;
    const RacetrackPathParams& _params;
    const float _s;  // segment length, metres
    std::vector<std::shared_ptr<RacetrackSegment>> _segments;

    Vector3 _pos;
    Vector3 _dir;
    Vector3 _segPosDelta;
    RacetrackWidening _widening;
    Vector3 _dirDelta;
    const Vector3 _posDelta;
    RacetrackWidening _extensionDelta;
};

}  // namespace

RacetrackPath::RacetrackPath(const std::vector<RacetrackCurve*>& curves, const RacetrackPathParams& params)
    : Params(CheckedParams(params)), Segments(BuildSegments(curves, Params)) {}

std::vector<RacetrackSegmentPtr> RacetrackPath::BuildSegments(const std::vector<RacetrackCurve*>& curves,
                                                              const RacetrackPathParams& params) {
    std::vector<std::shared_ptr<RacetrackSegment>> segments = SegmentGenerator(curves, params).Run();
    // Every segment but the closing one steps exactly onto the next, the angles the short way round.
    for (size_t k = 0; k + 1 < segments.size(); ++k) {
        RacetrackSegment& seg = *segments[k];
        const RacetrackSegment& next = *segments[k + 1];
        seg.PositionDelta = next.Position - seg.Position;
        const Vector3 d = next.Direction - seg.Direction;
        seg.DirectionDelta =
            Vector3(RacetrackUtil::LocalAngle(d.x), RacetrackUtil::LocalAngle(d.y), RacetrackUtil::LocalAngle(d.z));
    }
    return {segments.begin(), segments.end()};
}

float RacetrackPath::TotalLength() const { return Params.SegmentLength * static_cast<float>(Segments.size()); }

RacetrackSegmentPtr RacetrackPath::GetSegment(int i) const {
    const int n = static_cast<int>(Segments.size());
    if (i < 0) return Segments.front();
    if (i < n) return Segments[static_cast<size_t>(i)];
    auto seg = std::make_shared<RacetrackSegment>();
    if (Params.Overrun == RacetrackMeshOverrunOption::Loop) {
        // The closing segment coincides with the start of a closed circuit: the period is n − 1.
        if (n == 1)
            throw std::out_of_range(
                fmt::format("Racetrack path segment index {} is past the end of a path of one "
                            "segment, which has no loop to wrap round",
                            i));
        *seg = *Segments[static_cast<size_t>(i % (n - 1))];
        seg->Position += Vector3(0, Params.LoopYOffset, 0);
        seg->Curve = Segments.back()->Curve;
    } else if (Params.Overrun == RacetrackMeshOverrunOption::Extrapolate) {
        // Straight on along the last segment's direction.
        const RacetrackSegment& last = *Segments.back();
        const int64_t stepsPast = static_cast<int64_t>(i) + 1 - n;
        *seg = last;
        seg->Position = last.Position + last.GetSegmentToTrack(0).MultiplyVector(
                                            Vector3(0, 0, last.Length * static_cast<float>(stepsPast)));
        seg->DirectionDelta = Vector3::Zero();
        seg->WideningDelta = RacetrackWidening::zero();
    } else {
        throw std::out_of_range(
            fmt::format("Racetrack path segment index {} is past the end and the overrun mode {} "
                        "is unknown",
                        i, static_cast<int>(Params.Overrun)));
    }
    return seg;
}

int RacetrackPath::SegmentIndexAtZ(float z) const {
    const float k = std::floor(z / Params.SegmentLength);
    if (std::isnan(k)) return 0;
    if (k <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (k >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(k);
}

RacetrackSegmentPtr RacetrackPath::GetSegmentAtZ(float z) const { return GetSegment(SegmentIndexAtZ(z)); }

RacetrackSegmentPtr RacetrackPath::GetSegmentAndOffset(float z, float& zOffset) const {
    const int k = SegmentIndexAtZ(z);
    zOffset = z - Params.SegmentLength * static_cast<float>(k);
    return GetSegment(k);
}

void RacetrackPath::GetSegmentTransform(const RacetrackSegment& seg, platform::Transform& dstTransform) const {
    const platform::Matrix4x4 m = seg.GetSegmentToTrack(0);
    const Vector3 p = m.MultiplyPoint3x4(Vector3::Zero());
    const Vector3 fwd = m.MultiplyVector(Vector3::Forward());
    const Vector3 worldPosition = Params.Transform.MultiplyPoint3x4(p);
    const Vector3 worldForward = Params.Transform.MultiplyVector(Vector3(fwd.x, 0, fwd.z));
    dstTransform.SetPositionAndRotation(worldPosition, Quaternion::LookRotation(worldForward, Vector3::Up()));
}

#include "track/racetrack.h"

#include <fmt/format.h>
#include <cstdint>
#include <stdexcept>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "track/racetrack_builder.h"
#include "track/racetrack_host_services.h"
#include "track/racetrack_util.h"

TRIKE_COMPONENT(Racetrack);

namespace {

platform::Ref<Racetrack>& InstanceRef() {
    static platform::Ref<Racetrack> instance;
    return instance;
}

// A fresh path identifier. Only equality matters, so a process-wide counter serves and
// leaves the shared random generator (and with it every replayed race) untouched.
std::string NewPathId() {
    static uint64_t next = 0;
    return fmt::format("path-{}", ++next);
}

}  // namespace

Racetrack::Racetrack() : _pathRequiredID(NewPathId()) {}

void Racetrack::Awake() {
    InstanceRef() = this;
    RacetrackBuilder::CalculateRuntimeInfo(*this);
}

void Racetrack::OnDestroy() {
    if (InstanceRef().Get() == this) InstanceRef().Reset();
}

Racetrack* Racetrack::Instance() { return InstanceRef().Get(); }

std::vector<RacetrackCurve*> Racetrack::Curves() {
    if (!(GetWorld().IsPlaying() && _curvesCached)) {
        _cachedCurves.clear();
        for (const platform::Transform* child : GetTransform().Children())
            if (RacetrackCurve* curve = child->GetSceneObject().GetComponent<RacetrackCurve>())
                _cachedCurves.emplace_back(curve);
        _curvesCached = true;
    }
    // Curve objects destroyed since the list was read drop out rather than dangle.
    std::vector<RacetrackCurve*> curves;
    curves.reserve(_cachedCurves.size());
    for (const auto& ref : _cachedCurves)
        if (RacetrackCurve* curve = ref.Get()) curves.push_back(curve);
    return curves;
}

std::shared_ptr<const RacetrackPath> Racetrack::Path() {
    if (_path && _pathRequiredID == _pathActualID) return _path;
    _path = std::make_shared<const RacetrackPath>(Curves(), GetRacetrackPathParams());
    _pathActualID = _pathRequiredID;
    return _path;
}

void Racetrack::InvalidatePath() {
    RacetrackHostServices::Instance().ObjectChanging(*this);
    _pathRequiredID = NewPathId();
}

RacetrackPathParams Racetrack::GetRacetrackPathParams() const {
    RacetrackPathParams params;
    params.Transform = GetTransform().LocalToWorldMatrix();
    params.SegmentLength = SegmentLength;
    params.BankAngleInterpolation = BankAngleInterpolation;
    params.StartCurveAngles = StartCurveAngles;
    params.StartCurveWidening = StartCurveWidening;
    params.Overrun = MeshOverrun;
    params.LoopYOffset = LoopYOffset;
    return params;
}

RacetrackCurve& Racetrack::CreateCurveObject(int index) {
    // Created empty and reported first, then parented and named: a host that records
    // changes (for undo) sees the creation before every change made to the new object.
    IRacetrackHostServices& host = RacetrackHostServices::Instance();
    platform::SceneObject& object = GetSceneObject().GetWorld().CreateObject("");
    host.ObjectCreated(object);
    host.SetTransformParent(object.GetTransform(), &GetTransform());
    host.ObjectChanging(object);
    object.SetName("Curve");
    object.SetStatic(GetSceneObject().IsStatic());
    RacetrackCurve& curve = object.AddComponent<RacetrackCurve>();
    curve.Index = index;
    return curve;
}

RacetrackCurve& Racetrack::AddCurve() {
    const std::vector<RacetrackCurve*> curves = Curves();
    RacetrackCurve* lastCurve = curves.empty() ? nullptr : curves.back();
    RacetrackCurve& curve = CreateCurveObject(static_cast<int>(curves.size()));
    ConfigureNewCurve(lastCurve, curve);
    InvalidatePath();
    return curve;
}

RacetrackCurve& Racetrack::InsertCurve(int index) {
    const std::vector<RacetrackCurve*> curves = Curves();
    const int count = static_cast<int>(curves.size());
    if (index < 0 || index >= count)
        throw std::out_of_range(
            fmt::format("InsertCurve: index {} is outside the curve list of {} ({} curves)", index, Name(), count));
    RacetrackCurve& previous = *curves[static_cast<size_t>(index)];
    RacetrackCurve& curve = CreateCurveObject(index + 1);
    platform::Transform& t = curve.GetTransform();
    RacetrackHostServices::Instance().SetTransformParent(t, t.Parent());
    // Right after previous among the siblings (the same place as index + 1 when every child is a curve).
    t.SetSiblingIndex(previous.GetTransform().GetSiblingIndex() + 1);
    ConfigureNewCurve(&previous, curve);
    for (int k = index + 1; k < count; ++k) curves[static_cast<size_t>(k)]->Index = k + 1;
    InvalidatePath();
    return curve;
}

void Racetrack::ConfigureNewCurve(RacetrackCurve* lastCurve, RacetrackCurve& curve) {
    if (!lastCurve) return;
    curve.Length = lastCurve->Length;
    curve.Angles = lastCurve->Angles;
    curve.Widening = lastCurve->Widening;
    curve.IsJump = lastCurve->IsJump;
    curve.CanRespawn = lastCurve->CanRespawn;
    if (lastCurve->Type == RacetrackCurveType::Bezier) {
        // Start the new Bezier curve's end point 50 m straight on: generating a path with
        // the curve as a straight arc writes that point into its EndPosition.
        curve.Type = RacetrackCurveType::Arc;
        curve.Angles.y = 0;
        curve.Length = 50;
        const RacetrackPath throwAway(Curves(), GetRacetrackPathParams());
    }
    curve.Type = lastCurve->Type;
}

RacetrackCurve* Racetrack::CreateCircuit() {
    std::vector<RacetrackCurve*> curves = Curves();
    if (curves.empty()) throw std::runtime_error("Must have at least 1 curve to create a circuit");
    RacetrackCurve* added = nullptr;
    if (MeshOverrun != RacetrackMeshOverrunOption::Loop) {
        RacetrackHostServices::Instance().ObjectChanging(*this);
        MeshOverrun = RacetrackMeshOverrunOption::Loop;
        added = &CreateCurveObject(static_cast<int>(curves.size()));
        curves = Curves();
    }
    const RacetrackCurve& first = *curves.front();
    RacetrackCurve& last = *curves.back();
    last.Type = RacetrackCurveType::Bezier;
    last.EndPosition = first.GetTransform().LocalPosition();
    // The yaw at a curve's end is the start yaw plus every turn up to it: cancelling the
    // sum of all turns makes the circuit end with the start heading.
    float turns = 0;
    for (const RacetrackCurve* curve : curves) turns += curve->Angles.y;
    last.Angles =
        platform::Vector3(StartCurveAngles.x, RacetrackUtil::LocalAngle(last.Angles.y - turns), StartCurveAngles.z);
    last.Widening = StartCurveWidening;
    InvalidatePath();
    return added;
}

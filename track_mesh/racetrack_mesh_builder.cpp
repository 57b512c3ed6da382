/*
 * Lays mesh templates along the curves of a track and keeps the resulting copies in step with it.
 * Planning comes first: a planner walks the curves in order and yields one parameter set per copy,
 * with its path section, scale, spacing state and face removal. A full build then deletes the old
 * copies and makes the planned ones, while an update hashes the plans, reuses the existing copies
 * that match, makes those that are lacking and destroys the rest. Curves are positioned and
 * numbered before planning, since the curve indices stored on surfaces are read back through the
 * path's segments.
 */
#include "track_mesh/racetrack_mesh_builder.h"

#include <fmt/format.h>
#include <cmath>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "track/hasher.h"
#include "track/racetrack_host_services.h"
#include "track/racetrack_surface.h"
#include "track_mesh/racetrack_template_components.h"

namespace {

// Installs the runtime host services for a build and puts the previous ones back when
// it goes out of scope, also when a step throws.
class RuntimeHostServicesScope {
public:
    // The member initialiser reads the current services before the body replaces them. In the
    // other order the destructor would put the runtime services back instead of the earlier ones.
    RuntimeHostServicesScope() : _previous(RacetrackHostServices::Instance()) {
        RacetrackHostServices::SetInstance(RuntimeRacetrackHostServices::Instance());
    }
    ~RuntimeHostServicesScope() { RacetrackHostServices::SetInstance(_previous); }
    // A copy of the scope would restore the previous services at its own end, while the first
    // scope was still in use.
    RuntimeHostServicesScope(const RuntimeHostServicesScope&) = delete;
    RuntimeHostServicesScope& operator=(const RuntimeHostServicesScope&) = delete;

private:
    // Held by reference, so the services in place before the scope must outlive it.
    IRacetrackHostServices& _previous;
};

// The template a curve names, or nullptr when it names none. An object named as a
// template without a RacetrackMeshTemplate cannot be laid along the track.
const RacetrackMeshTemplate* TemplateOf(const RacetrackCurve& curve) {
    const platform::SceneObject* object = curve.Template.Get();
    if (!object) return nullptr;
    const auto* t = object->GetComponent<RacetrackMeshTemplate>();
    if (!t)
        throw std::runtime_error("curve " + platform::Quoted(curve.Name()) + " names " +
                                 platform::Quoted(object->Name()) +
                                 " as its template, which has no RacetrackMeshTemplate");
    return t;
}

// The measurements of a template, refused when the planner could not advance with it.
std::shared_ptr<const RacetrackMeshInfoCache::TemplateInfo> MeasuredTemplate(const RacetrackMeshTemplate& t,
                                                                             RacetrackMeshInfoCache& cache) {
    std::shared_ptr<const RacetrackMeshInfoCache::TemplateInfo> info = cache.GetTemplateInfo(&t);
    // The negated comparison also refuses NaN, and isfinite refuses infinity, which passes the
    // first test.
    if (!info || !(info->Length > 0) || !std::isfinite(info->Length))
        throw std::runtime_error("template " + platform::Quoted(t.Name()) +
                                 " has length 0 (no continuous mesh with vertices to measure) and cannot be laid "
                                 "along the track");
    return info;
}

// d + length, refused when it does not move d (a length too small for d's magnitude).
float Advance(float d, float length, const RacetrackMeshTemplate& t) {
    // Near 20000 m neighbouring floats lie about 0.002 m apart, so adding a length of 0.0005 m
    // gives 20000 again and is refused. Without this the planning loops would not end.
    const float next = d + length;
    if (!(next > d))
        throw std::runtime_error(fmt::format("template {} is too short ({} m) to advance past {} m along the track",
                                             platform::Quoted(t.Name()), length, d));
    return next;
}

}  // namespace

// The planner's state between two copies: the loops of the plan written as a state
// machine, so that each copy is planned when it is asked for.
class RacetrackTemplateCopyPlans::Planner {
public:
    Planner(const RacetrackTemplateCopyPlans& plans)
        : _curves(plans._curves),
          _path(plans._path),
          _meshCache(*plans._meshCache),
          _removeInternalFaces(plans._removeInternalFaces) {}

    // The next plan, or null at the end.
    std::shared_ptr<RacetrackTemplateCopyParams> Next();

private:
    // Makes t the current template and activates its spacing groups at meshZOffset.
    void Switch(const RacetrackMeshTemplate& t) {
        // Template and measurements change together, because copy lengths are taken from
        // _templateInfo while errors and plans name _template. The spacing groups are activated at
        // _meshZOffset, where the first copy of the new template starts.
        _template = &t;
        _templateInfo = MeasuredTemplate(t, _meshCache);
        RacetrackMeshBuilder::ActivateTemplateSpacingGroups(t, _spacingGroups, _meshZOffset,
                                                            _path->Params.SegmentLength);
    }
    bool IsJump(int index) const { return _curves[static_cast<size_t>(index)]->IsJump; }
    bool NamesTemplate(int index) const { return _curves[static_cast<size_t>(index)]->Template.Get() != nullptr; }
    // Plans the group of curves laid out together from _curveIndex on.
    void StartGroup();
    // Sets up the curve at _curveIndex within the group.
    void StartCurve();
    std::shared_ptr<RacetrackTemplateCopyParams> MakeCopy();
    // After a copy was read: the next copy's start and every active group past its end.
    void AdvanceAfterCopy();

    // A reference to the list reached through the plans object, which must therefore stay alive
    // and unchanged while a planner is in use.
    const std::vector<RacetrackCurve*>& _curves;
    std::shared_ptr<const RacetrackPath> _path;
    RacetrackMeshInfoCache& _meshCache;
    bool _removeInternalFaces = false;

    // Path z where the next copy starts, before scaling. Inside an aligned group it runs on in
    // whole template lengths, and _zScale is applied only to the values written into a plan.
    float _meshZOffset = 0;
    int _curveIndex = 0;
    // Stays in force over curves that name no template. It is null until the first one is named,
    // and curves before that get no copies.
    const RacetrackMeshTemplate* _template = nullptr;
    std::shared_ptr<const RacetrackMeshInfoCache::TemplateInfo> _templateInfo;
    RacetrackSpacingGroupStates _spacingGroups{};
    // The running curve boundary: path z of the end of the curves passed so far.
    float _zc = 0;

    // One past the last curve of the current group.
    int _endCurveIndex = 0;
    float _zScale = 1;
    bool _isAligned = false;
    // The fixed point of the scaling: _meshZOffset as it was when the group started.
    float _startMeshZOffset = 0;
    bool _curveStartFaceVis = false;
    bool _curveEndFaceVis = false;
    float _nextCurveZOffset = 0;
    // Scaled end of the copy planned last, kept so that AdvanceAfterCopy can move the spacing
    // groups past it.
    float _scaledEndZ = 0;

    // The two flags are the planner's place in the nested loops: groups of curves, curves in a
    // group, copies in a curve. _inCurve is set only while _inGroup is.
    bool _inGroup = false;
    bool _inCurve = false;
    bool _firstCopyOfCurve = true;
    // Set when a plan has been handed out but the state has not yet moved past it.
    bool _copyPending = false;
};

// Moves past the copy returned last, then loops until a copy is due or the curves run out. A pass
// that returns nothing ends a curve, starts one, skips one or starts a group, so the loop comes to
// an end.
std::shared_ptr<RacetrackTemplateCopyParams> RacetrackTemplateCopyPlans::Planner::Next() {
    if (_copyPending) AdvanceAfterCopy();
    const int count = static_cast<int>(_curves.size());
    for (;;) {
        if (_inCurve) {
            // A curve already covered by the copy before it gets none of its own. With a 30 m
            // template and unaligned curves of 50 m and 5 m, the copies start at 0 and 30 and
            // reach 60, past the second curve's end at 55.
            if (_meshZOffset < _nextCurveZOffset) return MakeCopy();
            _inCurve = false;
            ++_curveIndex;
        }
        if (_inGroup) {
            if (_curveIndex < _endCurveIndex) {
                StartCurve();
                continue;
            }
            _inGroup = false;
            // The unscaled offset has overshot the curves' end, for example 120 against 100, while
            // the scaled copies stop at 100. What follows must start from 100.
            if (_isAligned) _meshZOffset = _zc;
        }
        if (_curveIndex >= count) return nullptr;

        const RacetrackCurve& curve = *_curves[static_cast<size_t>(_curveIndex)];
        // Comes before the jump test, so a template named by a jump curve is in force for the
        // curves after it.
        if (const RacetrackMeshTemplate* t = TemplateOf(curve); t && t != _template) Switch(*t);
        if (curve.IsJump || !_template) {
            // No copy covers this curve; what follows starts afresh at its end.
            ++_curveIndex;
            _zc += curve.Length;
            _meshZOffset = _zc;
            // Inactive groups need no reset here, since ActivateTemplateSpacingGroups gives a
            // group its offset when it becomes active.
            for (RacetrackSpacingGroupState& state : _spacingGroups)
                if (state.IsActive) state.ZOffset = _zc;
            continue;
        }
        StartGroup();
    }
}

// Rehearses the layout of the group on local copies of the state to learn how far whole templates
// reach. Next and AdvanceAfterCopy later repeat the same additions, so the real copies end where
// this walk did. A group runs up to a curve that aligns its meshes to its end, the curve before a
// jump, or the last curve.
void RacetrackTemplateCopyPlans::Planner::StartGroup() {
    const int count = static_cast<int>(_curves.size());
    _endCurveIndex = _curveIndex;
    const RacetrackMeshTemplate* t = _template;
    std::shared_ptr<const RacetrackMeshInfoCache::TemplateInfo> ti = _templateInfo;
    float d = _meshZOffset;
    float e = _zc;
    for (;;) {
        const RacetrackCurve& c = *_curves[static_cast<size_t>(_endCurveIndex)];
        if (const RacetrackMeshTemplate* named = TemplateOf(c); named && named != t) {
            t = named;
            ti = MeasuredTemplate(*named, _meshCache);
        }
        e += c.Length;
        while (d < e) d = Advance(d, ti->Length, *t);
        ++_endCurveIndex;
        // The index has just been raised, so the curve added last is at _endCurveIndex - 1. The
        // count test must come first, as it keeps IsJump inside the list.
        if (_endCurveIndex >= count || _curves[static_cast<size_t>(_endCurveIndex - 1)]->AlignMeshesToEnd ||
            IsJump(_endCurveIndex))
            break;
    }
    _isAligned = _curves[static_cast<size_t>(_endCurveIndex - 1)]->AlignMeshesToEnd;
    // Shrinks the copies so that the last one ends on the curves' end. For 100 m of curves and a
    // 30 m template, d reaches 120 and the scale is 100 / 120, so four copies of 25 m fill the
    // group.
    _zScale = _isAligned ? (e - _zc) / (d - _meshZOffset) : 1.0f;
    _startMeshZOffset = _meshZOffset;
    _inGroup = true;
}

// Moves _zc on to the end of this curve before any of its copies is planned, so _zc and
// _nextCurveZOffset both mean the end of the current curve while it is being laid.
void RacetrackTemplateCopyPlans::Planner::StartCurve() {
    const int count = static_cast<int>(_curves.size());
    const RacetrackCurve& curve = *_curves[static_cast<size_t>(_curveIndex)];
    // The curve before is found by its place in the list, which PositionCurves also
    // writes into Index; a stale Index cannot send the lookup outside the list.
    _curveStartFaceVis = _curveIndex == 0 || NamesTemplate(_curveIndex) || IsJump(_curveIndex - 1);
    // The test for the last curve comes first and keeps the lookups of the next curve inside the
    // list. A next curve that names a template counts as a break even when it names the same one.
    _curveEndFaceVis = _curveIndex == count - 1 || NamesTemplate(_curveIndex + 1) || IsJump(_curveIndex + 1);
    if (const RacetrackMeshTemplate* t = TemplateOf(curve); t && t != _template) Switch(*t);
    _zc += curve.Length;
    _nextCurveZOffset = _zc;
    _inCurve = true;
    _firstCopyOfCurve = true;
}

std::shared_ptr<RacetrackTemplateCopyParams> RacetrackTemplateCopyPlans::Planner::MakeCopy() {
    RacetrackCurve& curve = *_curves[static_cast<size_t>(_curveIndex)];
    // Refused here too: a loop that cannot advance would plan copies for ever.
    Advance(_meshZOffset, _templateInfo->Length, *_template);
    const float u = _meshZOffset + _templateInfo->Length;
    // Distances are scaled about the group's start. With a start of 0 and a scale of 100 / 120, an
    // unscaled end of 60 becomes 50.
    _scaledEndZ = _startMeshZOffset + (u - _startMeshZOffset) * _zScale;

    bool removeStart = false;
    bool removeEnd = false;
    // Ends between two copies of the same curve are hidden and lose their faces; the curve's own
    // two ends follow the visibility found in StartCurve. A copy is the curve's last when its
    // unscaled end reaches the curve's end: for an end at 100 and 30 m copies, that is the one
    // from 90 to 120.
    if (_removeInternalFaces) {
        removeStart = _firstCopyOfCurve ? !_curveStartFaceVis : true;
        removeEnd = u >= _nextCurveZOffset ? !_curveEndFaceVis : true;
    }
    // An explicit Yes or No on the curve wins over the computed value, also when removal is
    // switched off for the track.
    auto resolve = [](RemoveInternalFacesOption option, bool computed) {
        switch (option) {
            case RemoveInternalFacesOption::Yes: return true;
            case RemoveInternalFacesOption::No: return false;
            default: return computed;
        }
    };
    removeStart = resolve(curve.RemoveStartInternalFaces, removeStart);
    removeEnd = resolve(curve.RemoveEndInternalFaces, removeEnd);

    auto p = std::make_shared<RacetrackTemplateCopyParams>();
    p->Curve = &curve;
    // The planner holds the template as const, while the plan's field takes a non-const pointer.
    p->Template = const_cast<RacetrackMeshTemplate*>(_template);
    p->TemplateInfo = _templateInfo;
    p->PathSection.Path = _path;
    // The same formula as for EndZ, applied to an offset that AdvanceAfterCopy raised by the same
    // length. One copy therefore starts at the z where the one before it in the group ended.
    p->PathSection.StartZ = _startMeshZOffset + (_meshZOffset - _startMeshZOffset) * _zScale;
    p->PathSection.EndZ = _scaledEndZ;
    p->ZScale = _zScale;
    // Cloned because the planner moves its own states on after this copy, and the plan must keep
    // the positions as they were at its start.
    for (size_t i = 0; i < _spacingGroups.size(); ++i) p->SpacingGroupStates[i] = _spacingGroups[i].Clone();
    p->RemoveStartFaces = removeStart;
    p->RemoveEndFaces = removeEnd;

    _firstCopyOfCurve = false;
    _copyPending = true;
    return p;
}

// Runs at the next call of Next and before any change of template, so _templateInfo still measures
// the copy that was handed out.
void RacetrackTemplateCopyPlans::Planner::AdvanceAfterCopy() {
    _copyPending = false;
    _meshZOffset += _templateInfo->Length;
    for (RacetrackSpacingGroupState& state : _spacingGroups) {
        if (!state.IsActive || !(state.ZOffset + state.SpacingBefore < _scaledEndZ)) continue;
        // The spacing is at least one segment long, so each step moves on; the check ends
        // the loop where a float this far along the path would not.
        while (state.ZOffset + state.SpacingBefore < _scaledEndZ) {
            const float next = state.ZOffset + state.Spacing();
            if (!(next > state.ZOffset)) break;
            state.ZOffset = next;
        }
    }
}

// Plans the first copy at once, so begin() can already throw for a bad template. The planner is
// dropped as soon as the plans run out.
RacetrackTemplateCopyPlans::Iterator::Iterator(std::shared_ptr<Planner> planner) : _planner(std::move(planner)) {
    _current = _planner->Next();
    if (!_current) _planner.reset();
}

// Must not be called once the plans have run out, because the planner is gone by then.
RacetrackTemplateCopyPlans::Iterator& RacetrackTemplateCopyPlans::Iterator::operator++() {
    _current = _planner->Next();
    if (!_current) _planner.reset();
    return *this;
}

RacetrackTemplateCopyPlans::Iterator RacetrackTemplateCopyPlans::begin() const {
    return Iterator(std::make_shared<Planner>(*this));
}

// Runs the planner to its end, so an error in any curve's template is thrown before the caller has
// changed a copy.
std::vector<std::shared_ptr<RacetrackTemplateCopyParams>> RacetrackTemplateCopyPlans::ToList() const {
    std::vector<std::shared_ptr<RacetrackTemplateCopyParams>> list;
    for (const auto& p : *this) list.push_back(p);
    return list;
}

namespace {

// The spacing groups on o's subtree, o first, depth first, on objects whose own active
// flag is set down from o: a template loaded from a file lives in a scene that never runs,
// so its objects are never active in the hierarchy.
void CollectActiveSpacingGroups(const platform::SceneObject& o, std::vector<const RacetrackSpacingGroup*>& out) {
    // An inactive object hides its whole subtree, including groups on children that are active
    // themselves.
    if (!o.ActiveSelf()) return;
    for (const RacetrackSpacingGroup* g : o.GetComponents<RacetrackSpacingGroup>()) out.push_back(g);
    for (const platform::Transform* child : o.GetTransform().Children())
        CollectActiveSpacingGroups(child->GetSceneObject(), out);
}

std::vector<const RacetrackSpacingGroup*> ActiveSpacingGroups(const platform::SceneObject& root) {
    std::vector<const RacetrackSpacingGroup*> groups;
    CollectActiveSpacingGroups(root, groups);
    return groups;
}

}  // namespace

// Planning happens as the result is iterated, so a template error appears there and not in this
// call.
RacetrackTemplateCopyPlans RacetrackMeshBuilder::GetTemplateCopyParams(const std::vector<RacetrackCurve*>& curves,
                                                                       const std::shared_ptr<const RacetrackPath>& path,
                                                                       RacetrackMeshInfoCache& meshCache,
                                                                       bool removeInternalFaces) {
    return RacetrackTemplateCopyPlans(curves, path, meshCache, removeInternalFaces);
}

// Groups active before and after a change of template keep their ZOffset, so their spacing runs on
// across it. If group 0 was active and the new template at 40 m uses groups 0 and 1, group 0 keeps
// its offset and group 1 starts at 40. Where two components share an index, the later one sets the
// spacing.
void RacetrackMeshBuilder::ActivateTemplateSpacingGroups(const RacetrackMeshTemplate& t,
                                                         RacetrackSpacingGroupStates& spacingGroups, float meshZOffset,
                                                         float segmentLength) {
    std::array<bool, RacetrackTemplateCopyParams::MaxSpacingGroups> wasActive{};
    for (size_t i = 0; i < spacingGroups.size(); ++i) {
        wasActive[i] = spacingGroups[i].IsActive;
        spacingGroups[i].IsActive = false;
    }
    for (const RacetrackSpacingGroup* group : ActiveSpacingGroups(t.GetSceneObject())) {
        if (group->Index < 0 || group->Index >= RacetrackTemplateCopyParams::MaxSpacingGroups) continue;
        // A group spaced more closely than one segment stays inactive. AdvanceAfterCopy relies on
        // this to move on with each step.
        if (group->Spacing() < segmentLength) continue;
        RacetrackSpacingGroupState& state = spacingGroups[static_cast<size_t>(group->Index)];
        state.IsActive = true;
        state.SpacingBefore = group->SpacingBefore;
        state.SpacingAfter = group->SpacingAfter;
        if (!wasActive[static_cast<size_t>(group->Index)]) state.ZOffset = meshZOffset;
    }
}

// Puts each curve's object at the path segment where the curve starts, z being the sum of the
// lengths before it. The host is told of a change before the write, once for the transform and
// once for the curve.
void RacetrackMeshBuilder::PositionCurves(const std::vector<RacetrackCurve*>& curves, const RacetrackPath& path) {
    IRacetrackHostServices& host = RacetrackHostServices::Instance();
    float z = 0;
    for (size_t i = 0; i < curves.size(); ++i) {
        RacetrackCurve& curve = *curves[i];
        const RacetrackSegmentPtr seg = path.GetSegment(path.SegmentIndexAtZ(z));
        host.ObjectChanging(curve.GetTransform());
        path.GetSegmentTransform(*seg, curve.GetTransform());
        host.ObjectChanging(curve);
        // GetCurveRange reads this index back, so the numbering must be done before surfaces are
        // given their curve ranges.
        curve.Index = static_cast<int>(i);
        z += curve.Length;
    }
}

namespace {

// Every copy under the curves' objects (active descendants), curve by curve.
std::vector<RacetrackTemplateCopy*> ExistingCopies(const std::vector<RacetrackCurve*>& curves) {
    std::vector<RacetrackTemplateCopy*> copies;
    for (const RacetrackCurve* curve : curves)
        for (RacetrackTemplateCopy* copy : curve->GetSceneObject().GetComponentsInChildren<RacetrackTemplateCopy>())
            copies.push_back(copy);
    return copies;
}

void Report(const RacetrackMeshBuilder::Progress& progress, size_t done, size_t total) {
    // An empty progress callback is allowed and is skipped.
    if (progress) progress(static_cast<int>(done), static_cast<int>(total));
}

void LogSegmentGridWarnings(const std::vector<RacetrackCurve*>& curves, const RacetrackPath& path) {
    for (const std::string& warning : RacetrackMeshBuilder::SegmentGridWarnings(curves, path.Params.SegmentLength))
        platform::Log::Warning(warning);
}

}  // namespace

// Handles are collected for all copies before the first is destroyed. The result is the number
// found, including copies nested in others.
int RacetrackMeshBuilder::DeleteTemplateCopies(const std::vector<RacetrackCurve*>& curves) {
    const std::vector<RacetrackTemplateCopy*> copies = ExistingCopies(curves);
    std::vector<platform::Ref<platform::SceneObject>> objects;
    objects.reserve(copies.size());
    for (RacetrackTemplateCopy* copy : copies) objects.emplace_back(copy->GetSceneObject());
    // By handle: a copy nested in another goes with it and is not destroyed twice.
    for (const auto& object : objects)
        if (platform::SceneObject* o = object.Get()) RacetrackHostServices::Instance().DestroyObject(*o);
    return static_cast<int>(copies.size());
}

platform::SceneObject& RacetrackMeshBuilder::CreateMeshTemplateCopy(const RacetrackTemplateCopyParams& p,
                                                                    RacetrackMeshInfoCache& meshCache,
                                                                    bool generateSecondaryUVs,
                                                                    const platform::Matrix4x4& worldFromTrack) {
    // Separate hashers keep the two hashes independent, as Update compares them separately to tell
    // whether the spaced items alone have to be remade.
    Hasher hash;
    Hasher spacingGroupsHash;
    return CreateMeshTemplateCopy(p, meshCache, generateSecondaryUVs, worldFromTrack, p.CalcHash(hash),
                                  p.CalcSpacingGroupsHash(spacingGroupsHash));
}

// Gives the indices of the curves under the section's two ends, with 0 for a segment that has no
// curve. A section ending at 100, where a curve also ends, is looked up just below 100 and so
// yields that curve and not the next.
RacetrackMeshBuilder::CurveRange RacetrackMeshBuilder::GetCurveRange(const RacetrackPathSection& section) {
    CurveRange range;
    const RacetrackCurve* start = section.Path->GetSegmentAtZ(section.StartZ)->Curve.Get();
    const RacetrackCurve* end = section.Path->GetSegmentAtZ(EndCurveLookupZ(section.EndZ))->Curve.Get();
    range.StartIndex = start ? start->Index : 0;
    range.EndIndex = end ? end->Index : 0;
    return range;
}

std::vector<std::string> RacetrackMeshBuilder::SegmentGridWarnings(const std::vector<RacetrackCurve*>& curves,
                                                                   float segmentLength) {
    std::vector<std::string> warnings;
    if (!(segmentLength > 0)) return warnings;
    for (const RacetrackCurve* curve : curves) {
        if (curve->Type != RacetrackCurveType::Arc) continue;
        const double steps = static_cast<double>(curve->Length) / segmentLength;
        // The tolerance is in steps and absorbs float rounding: 10 m over 0.1 m segments gives
        // about 99.9999985 and passes. A length of 10.1 m over 0.25 m segments gives 40.4 and is
        // reported.
        if (std::fabs(steps - std::round(steps)) <= 1e-4) continue;
        warnings.push_back(fmt::format(
            "curve {} (index {}): its length {} m is not a multiple of the segment length {} m; its copies are "
            "planned by the length, its path by whole segments",
            platform::Quoted(curve->Name()), curve->Index, curve->Length, segmentLength));
    }
    return warnings;
}

RacetrackBuildCounts RacetrackMeshBuilder::Build(Racetrack& track, bool generateSecondaryUVs,
                                                 const Progress& progress) {
    return Build(track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(), track.RemoveInternalFaces,
                 generateSecondaryUVs, RacetrackMeshInfoCache::Instance(), progress);
}

RacetrackBuildCounts RacetrackMeshBuilder::Build(const std::vector<RacetrackCurve*>& curves,
                                                 const std::shared_ptr<const RacetrackPath>& path,
                                                 const platform::Matrix4x4& worldFromTrack, bool removeInternalFaces,
                                                 bool generateSecondaryUVs, RacetrackMeshInfoCache& meshCache,
                                                 const Progress& progress) {
    // Declared first so that it is destroyed last, after all the work below has used the runtime
    // services.
    const RuntimeHostServicesScope services;
    LogSegmentGridWarnings(curves, *path);
    PositionCurves(curves, *path);
    // The whole plan first: a plan that fails leaves the old copies in place.
    const auto plans = GetTemplateCopyParams(curves, path, meshCache, removeInternalFaces).ToList();
    RacetrackBuildCounts counts;
    counts.Removed = DeleteTemplateCopies(curves);
    Report(progress, 0, plans.size());
    for (size_t i = 0; i < plans.size(); ++i) {
        CreateMeshTemplateCopy(*plans[i], meshCache, generateSecondaryUVs, worldFromTrack);
        ++counts.Created;
        Report(progress, i + 1, plans.size());
    }
    return counts;
}

RacetrackBuildCounts RacetrackMeshBuilder::Update(Racetrack& track, const Progress& progress) {
    RacetrackHostServices::SetInstance(RuntimeRacetrackHostServices::Instance());
    std::string msg;
    const RacetrackBuildCounts counts =
        Update(track.Curves(), track.Path(), track.GetTransform().LocalToWorldMatrix(), track.RemoveInternalFaces,
               RacetrackMeshInfoCache::Instance(), msg, progress);
    track.SetLastUpdateMsg(msg);
    return counts;
}

RacetrackBuildCounts RacetrackMeshBuilder::Update(const std::vector<RacetrackCurve*>& curves,
                                                  const std::shared_ptr<const RacetrackPath>& path,
                                                  const platform::Matrix4x4& worldFromTrack, bool removeInternalFaces,
                                                  RacetrackMeshInfoCache& meshCache, std::string& msg,
                                                  const Progress& progress) {
    const RuntimeHostServicesScope services;
    LogSegmentGridWarnings(curves, *path);
    PositionCurves(curves, *path);
    const auto plans = GetTemplateCopyParams(curves, path, meshCache, removeInternalFaces).ToList();
    // Handles, because destroying an object during the update can take other copies in this list
    // with it; those then read as null and are passed over.
    std::vector<platform::Ref<RacetrackTemplateCopy>> existing;
    for (RacetrackTemplateCopy* copy : ExistingCopies(curves)) existing.emplace_back(copy);

    IRacetrackHostServices& host = RacetrackHostServices::Instance();
    RacetrackBuildCounts counts;
    Report(progress, 0, plans.size());
    for (size_t i = 0; i < plans.size(); ++i) {
        const RacetrackTemplateCopyParams& p = *plans[i];
        Hasher paramHasher;
        Hasher spacingHasher;
        const int32_t hash = p.CalcHash(paramHasher);
        const int32_t spacingGroupsHash = p.CalcSpacingGroupsHash(spacingHasher);

        // The first copy of the same template and plan hash whose spaced items match too,
        // else the first of the same template and plan hash.
        auto match = existing.end();
        // The search goes on after a partial match. If two copies share the plan hash but have
        // spacing hashes 1 and 2, a plan with spacing hash 2 takes the second and leaves the first
        // for a plan that fits it.
        for (auto it = existing.begin(); it != existing.end(); ++it) {
            const RacetrackTemplateCopy* copy = it->Get();
            if (!copy || copy->Template.Get() != p.Template.Get() || copy->ParamHash != hash) continue;
            if (copy->SpacingGroupsHash == spacingGroupsHash) {
                match = it;
                break;
            }
            if (match == existing.end()) match = it;
        }

        if (match == existing.end()) {
            // Passes on the hashes computed above, which the new copy stores for the next update
            // to match.
            RacetrackMeshWarp::CreateMeshTemplateCopy(p, meshCache, false, worldFromTrack, hash, spacingGroupsHash);
            ++counts.Created;
        } else {
            RacetrackTemplateCopy& copy = *match->Get();
            platform::SceneObject& object = copy.GetSceneObject();
            host.ObjectChanging(object);
            // The matched copy may hang under another curve than the plan's. The pose is written
            // after the change of parent, so it replaces whatever that change did to the
            // transform.
            host.SetTransformParent(object.GetTransform(), &p.Curve->GetTransform());
            p.PathSection.Path->GetSegmentTransform(*p.PathSection.Path->GetSegmentAtZ(p.PathSection.StartZ),
                                                    object.GetTransform());
            // A copy can match while its curves have been renumbered, for instance after a curve
            // was inserted before them, so the indices on its surfaces are written afresh.
            const std::vector<RacetrackSurface*> surfaces = object.GetComponentsInChildren<RacetrackSurface>();
            if (!surfaces.empty()) {
                const CurveRange range = GetCurveRange(p.PathSection);
                for (RacetrackSurface* surface : surfaces) {
                    host.ObjectChanging(*surface);
                    surface->StartCurveIndex = range.StartIndex;
                    surface->EndCurveIndex = range.EndIndex;
                }
            }
            if (copy.SpacingGroupsHash == spacingGroupsHash) {
                ++counts.Reused;
            } else {
                // Collected as handles before any is destroyed, since a spaced item inside another
                // goes with it.
                std::vector<platform::Ref<platform::SceneObject>> spaced;
                for (RacetrackSpacedCopy* item : object.GetComponentsInChildren<RacetrackSpacedCopy>())
                    spaced.emplace_back(item->GetSceneObject());
                for (const auto& item : spaced)
                    if (platform::SceneObject* o = item.Get()) host.DestroyObject(*o);
                CreateMeshTemplateCopySpacedItems(object, p, worldFromTrack);
                host.ObjectChanging(copy);
                // Written after the items are made. If making them throws, the old hash stays and
                // the copy does not pass as up to date.
                copy.SpacingGroupsHash = spacingGroupsHash;
                ++counts.SpacedItemsOnly;
            }
            // A copy serves one plan only. Those still in the list after the loop fit no plan and
            // are destroyed below.
            existing.erase(match);
        }
        Report(progress, i + 1, plans.size());
    }
    for (const auto& stale : existing) {
        if (RacetrackTemplateCopy* copy = stale.Get()) {
            host.DestroyObject(copy->GetSceneObject());
            ++counts.Removed;
        }
    }
    // The number of removed copies is not in the message; it reaches the caller through the
    // returned counts.
    msg = fmt::format("{0} template copies created, {1} unmodified, {2} spaced items only", counts.Created,
                      counts.Reused, counts.SpacedItemsOnly);
    return counts;
}

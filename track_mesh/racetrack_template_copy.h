// The records that carry one planned template copy from the planner to the mesh
// generator, and the components that mark what the builder generated: the root of each
// template copy (RacetrackTemplateCopy, with the hashes that let an update reuse it) and
// each spaced item (RacetrackSpacedCopy).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "track/racetrack_curve.h"
#include "track/racetrack_path_section.h"
#include "track_mesh/racetrack_mesh_info_cache.h"
#include "track_mesh/racetrack_mesh_template.h"

class Hasher;

/// The running position of one spacing group while the planner walks the path.
struct RacetrackSpacingGroupState {
    bool IsActive = false;
    /// Path z (metres) of the start of the group's current slot.
    float ZOffset = 0;
    /// Metres.
    float SpacingBefore = 0;
    /// Metres.
    float SpacingAfter = 0;

    float Spacing() const { return SpacingBefore + SpacingAfter; }
    /// A state with the same four values (states are plain values: a copy is a clone).
    RacetrackSpacingGroupState Clone() const { return *this; }
};

/// The plan for one template copy.
class RacetrackTemplateCopyParams {
public:
    /// Number of spacing groups a template may use (the same as Racetrack's).
    static constexpr int MaxSpacingGroups = 16;

    /// The curve in which the copy starts and under which it is placed.
    platform::Ref<RacetrackCurve> Curve;
    platform::Ref<RacetrackMeshTemplate> Template;
    std::shared_ptr<const RacetrackMeshInfoCache::TemplateInfo> TemplateInfo;
    /// The path and the copy's StartZ and EndZ along it, metres.
    RacetrackPathSection PathSection;
    /// A snapshot of every group's state, owned by this record alone.
    std::array<RacetrackSpacingGroupState, MaxSpacingGroups> SpacingGroupStates{};
    /// Drop the end caps at the copy's start (or end): it joins a neighbour there.
    bool RemoveStartFaces = false;
    bool RemoveEndFaces = false;
    /// Path length per template length.
    float ZScale = 1;

    /// Folds RoundedFloat(ZScale), Bool(RemoveStartFaces), Bool(RemoveEndFaces), then the
    /// path section's hash into hash; returns its value. It changes when the copy's mesh would.
    int32_t CalcHash(Hasher& hash) const;
    /// For each of the 16 states in order: if active, Float(SpacingBefore),
    /// Float(SpacingAfter), RoundedFloat(ZOffset − StartZ); if not, Int(0). Returns the value.
    int32_t CalcSpacingGroupsHash(Hasher& hash) const;
};

/// On the root object of every generated template copy.
class RacetrackTemplateCopy : public platform::Behaviour {
public:
    /// The template the copy was made from.
    platform::Ref<RacetrackMeshTemplate> Template;
    /// RacetrackTemplateCopyParams::CalcHash of the plan it was made from.
    int ParamHash = 0;
    /// RacetrackTemplateCopyParams::CalcSpacingGroupsHash of that plan.
    int SpacingGroupsHash = 0;

    template <class V> void Fields(V& v) {
        v("Template", Template);
        v("ParamHash", ParamHash);
        v("SpacingGroupsHash", SpacingGroupsHash);
    }
};

/// On every generated spaced item.
class RacetrackSpacedCopy : public platform::Behaviour {
public:
    /// The spacing group that placed it.
    int SpacingGroupIndex = 0;

    template <class V> void Fields(V& v) { v("SpacingGroupIndex", SpacingGroupIndex); }
};

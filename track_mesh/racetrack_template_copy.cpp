/*
 * Two separate hashes describe a plan, one for its mesh and one for its spaced items, so a spacing
 * change leaves the mesh hash alone.
 */
#include "track_mesh/racetrack_template_copy.h"

#include "platform/scene/registry.h"
#include "track/hasher.h"

TRIKE_COMPONENT(RacetrackTemplateCopy);
TRIKE_COMPONENT(RacetrackSpacedCopy);

int32_t RacetrackTemplateCopyParams::CalcHash(Hasher& hash) const {
    hash.RoundedFloat(ZScale).Bool(RemoveStartFaces).Bool(RemoveEndFaces);
    PathSection.CalcHash(hash);
    return hash.Hash();
}

int32_t RacetrackTemplateCopyParams::CalcSpacingGroupsHash(Hasher& hash) const {
    for (const RacetrackSpacingGroupState& state : SpacingGroupStates) {
        // The offset is relative: ZOffset 105 with StartZ 100 hashes 5, as 205 with 200 does.
        if (state.IsActive)
            hash.Float(state.SpacingBefore).Float(state.SpacingAfter).RoundedFloat(state.ZOffset - PathSection.StartZ);
        else hash.Int(0);
    }
    return hash.Hash();
}

/*
 * Registers the marker components and duplicates a spacing group's settings.
 */
#include "track_mesh/racetrack_template_components.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(RacetrackContinuous);
TRIKE_COMPONENT(RacetrackSpaced);
TRIKE_COMPONENT(RacetrackSpacingGroup);
TRIKE_COMPONENT(RacetrackUVGenerator);

std::unique_ptr<RacetrackSpacingGroup> RacetrackSpacingGroup::Clone() const {
    // Copied field by field, so a setting added to the class must be added here too.
    auto copy = std::make_unique<RacetrackSpacingGroup>();
    copy->Index = Index;
    copy->SpacingBefore = SpacingBefore;
    copy->SpacingAfter = SpacingAfter;
    return copy;
}

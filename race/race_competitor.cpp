#include "race/race_competitor.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(RaceCompetitor);

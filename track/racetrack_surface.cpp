/*
 * Registers the component that tells which curves a road collider covers.
 */
#include "track/racetrack_surface.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(RacetrackSurface);

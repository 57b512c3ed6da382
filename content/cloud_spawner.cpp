/*
 * Registers the marker component; there is no logic to run.
 */
#include "content/cloud_spawner.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(CloudSpawner);

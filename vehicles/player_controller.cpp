#include "vehicles/player_controller.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(PlayerController);

#include "ui/in_game_ui.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(InGameUI);

#include "ui/movement_tutorial_screen.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(MovementTutorialScreen);

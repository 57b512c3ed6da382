#include "game/main_controller.h"
#include "tests/support/test_world.h"

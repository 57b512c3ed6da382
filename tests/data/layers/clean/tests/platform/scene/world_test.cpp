#include "tests/support/test_world.h"
#include "world_helper.h"

#pragma once

/* An example in a comment is not an include:
#include "game/main_controller.h"
*/

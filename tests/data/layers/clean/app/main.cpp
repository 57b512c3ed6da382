#include "game/main_controller.h"
#include "platform/app/frame_loop.h"

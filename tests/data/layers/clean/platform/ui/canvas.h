#pragma once

// Reaches core through scene.
#include "platform/core/vector3.h"
#include "platform/scene/world.h"

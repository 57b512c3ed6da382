#pragma once

#include "platform/scene/world.h"

#pragma once

#include "platform/core/vector3.h"

#pragma once

#include "platform/ui/canvas.h"

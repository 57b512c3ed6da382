#pragma once

#include "game/save_me_ex.h"

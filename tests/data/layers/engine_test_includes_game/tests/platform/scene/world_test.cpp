#include "game/globals.h"

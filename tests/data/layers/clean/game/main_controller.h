#pragma once

#include "track/racetrack.h"
